#pragma once
// The tutorial's help window: a range of pages (a text, on some a picture) that grows out of
// the mission card over a dark curtain, with its previous, next and close buttons. It closes
// only once every page of its range has been reached; closed it shrinks back into the
// mission card, whose click opens it again.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/instance.h"
#include "platform/video/colour.h"

namespace kv {

class o_game;
class Scene;

inline constexpr int kTutorPageCount = 27;

// The text keys of a page (0 to 26), with the device suffixes already applied: "_sd" on the
// handheld and "_andr" on phones where the page has them. Empty for a page out of range.
std::vector<std::string> tutor_page_keys(int page, bool steamdeck, bool mobile);
// The page's picture, "" for none.
std::string tutor_page_picture(int page);
// The page's text: its keys' texts joined by an empty line.
std::string tutor_page_text(int page);

// Which pages of the range are shown and how far the player has read.
struct TutorPages {
    int min = 0, max = 0;
    int current = 0;    // the page shown
    int available = 1;  // pages in the range
    int shown = 1;      // pages reached so far, counted from the first

    static TutorPages range(int first, int last);
    bool all_seen() const { return shown >= available; }
    bool can_back() const { return current > min; }
    bool can_forward() const { return current < max; }
    void back();
    void forward();
    // What the count of reached pages becomes with the current page; never lower.
    void note_current();
};

// What a press away from the window does while it is open: nothing when the pointer is on the
// window or a button, closing once every page was reached, else the next-page button glows.
enum class TutorClickAway { on_window, closes, glows };
TutorClickAway tutor_click_away(bool pointer_on_window, const TutorPages& pages);

// The size of a page in screen pixels (g the GUI scale; a page without a picture has a 0 x 0
// one): the picture's width + 50 but at least 600, times g; the text's height plus the
// picture's height + 150 times g, but at least 250.
double tutor_page_width(double g, double picture_w);
double tutor_page_height(double g, double picture_h, double text_h);

// The picture's share of its full size (times g) that keeps the page's frame on a screen
// `screen_h` high: 1 when it fits, less for a long text on a small screen, never below the
// floor.
inline constexpr double kTutorPictureFitFloor = 0.35;
double tutor_picture_fit(double g, double picture_h, double text_h, double screen_h);

// Where the closed window sits: inside the mission card (its drawn size), or, with no card, in
// a card-sized place at the top right. Scales are the frame's (330 units square).
struct TutorPlace {
    double x = 0, y = 0, xscale = 1, yscale = 1;
};
inline constexpr double kTutorFrameSide = 330;
TutorPlace tutor_card_place(double screen_w, double g, bool card_exists, double card_w,
                            double card_h);

class o_tutor_splash : public Instance {
  public:
    int tut_screen_min = 0, tut_screen_max = 0;  // set before creation ends
    TutorPages pages;
    std::array<std::string, kTutorPageCount> tut_texts;
    std::array<std::string, kTutorPageCount> tut_screens;
    double width = 600, height = 250;
    double picture_scale = 1;  // of the current page's picture, times the GUI scale
    double target_x = 0, target_y = 0, target_image_xscale = 1, target_image_yscale = 1;
    double target_alpha = 0;
    int mouse_over = 0;
    int fr = 0;
    std::array<InstanceId, 3> buttons;  // left, right, close

    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_gui_end() override;
    void on_destroy() override;
    void dump_fields(DumpFields& out) const override;

    // The frame's drawn size now.
    double drawn_width() const { return kTutorFrameSide * image_xscale; }
    double drawn_height() const { return kTutorFrameSide * image_yscale * 1.1; }
    bool covers(double px, double py) const;
    bool open() const;
    // The click-away rule for a press away from the window and its buttons.
    void press_away();

  private:
    void refresh_texts();
    void fit_page(double g, double screen_h);
    bool pointer_on_buttons() const;
};

class o_tutor_button : public Instance {
  public:
    std::string button_func;  // "left", "right" or "close"
    InstanceId splash;
    int inactive = 1;
    int halo = 0;
    int mouse_over = 0;
    Colour blend_fg = c_white, blend_frm = c_white;

    void on_step() override;
    void on_draw() override {}
    void on_draw_gui_end() override;
    void on_alarm(int which) override;
    void dump_fields(DumpFields& out) const override;

    bool covers(double px, double py) const;
};

// The battle controller's side: a window for the pages first to last at the screen's centre
// (the old one goes), and its destruction at a change of the tutorial step.
void open_tutor_splash(Scene& scene, int first, int last);
void destroy_tutor_splash(Scene& scene);
// Registers the window's art (idempotent).
void tutor_art_register();

}  // namespace kv
