#pragma once
// The three action icons of the hand panel's actions area (tile change "C", deploy and take-back
// "D", unit swap "U"): whether each action can be taken now, is being chosen, is previewed on a
// cell, has been taken (and whether a repeat can be paid), and, while the turn is about to end,
// the spark an untaken free action will earn. Also the centre hint, the top caption and the
// creation of these with the hand panel.
#include <string>

#include "platform/engine/instance.h"
#include "platform/video/colour.h"
#include "platform/video/particles.h"

namespace kv {

class Scene;
class o_game;

// The state of an icon from what the battle shows this frame (algorithm's tests in order).
struct IconIn {
    char letter = 'C';
    int phase = 0;
    bool possible = false, used = false, in_use = false;
    std::string hover_icon;      // the controller's: the letter the previewed action belongs to
    bool mouse_over = false;     // the pointer was on the icon at its last test
    bool tutor_open = false;     // a help page is open
    bool no_modes = true;        // none of the five action modes is on
    bool cell_selected = false;  // a cell previews an action
    bool ending_turn = false;    // the end-turn button is under the pointer, or Enter is held
};
std::string icon_state(const IconIn& in);

// The look of a state.
struct IconLook {
    Colour bg, frm, fg;
    double scale_mul = 1;
};
IconLook icon_look(const std::string& state, double pulsation);

class o_gui_magic_icon : public Instance {
  public:
    char hover_icon = 'C';
    int frame_picture = 2;  // its picture in the shared sheet
    std::string state = "active idle";
    int mouse_over = 0, text_visible = 0;
    std::string hint, hint1_text, hint2_text, hint_enhex_text;
    Colour blend_bg = c_white, blend_frm = c_white, blend_fg = c_white;
    double scale_mul = 1;
    double image_xscale_base = 0.2;
    InstanceId spark;  // its reminder spark (an o_energy_spark standing still), or none
    ParticleSystem parts{800};

    void on_create() override;
    void on_destroy() override;
    void on_step() override;
    void on_alarm(int which) override;
    void on_draw() override {}
    void on_draw_gui() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

  protected:
    // The three flags of this icon: used this turn, in use, possible.
    virtual bool used(const o_game& g) const = 0;
    virtual bool in_use(const o_game& g) const = 0;
    virtual bool possible(const o_game& g) const = 0;
    virtual double column(Scene& s) const = 0;
    virtual std::string idle_key() const = 0;
    virtual std::string done_key() const = 0;

  private:
    void gui_magic_menus_step(o_game& g);
    void hex_particles(int points, double size_div, int chance_out, int chance_in);
};

class o_gui_magic1c_icon : public o_gui_magic_icon {
  public:
    o_gui_magic1c_icon();
    void on_draw_gui_end() override;

  protected:
    bool used(const o_game& g) const override;
    bool in_use(const o_game& g) const override;
    bool possible(const o_game& g) const override;
    double column(Scene& s) const override;
    std::string idle_key() const override;
    std::string done_key() const override;
};

class o_gui_magic1d_icon : public o_gui_magic_icon {
  public:
    o_gui_magic1d_icon();

  protected:
    bool used(const o_game& g) const override;
    bool in_use(const o_game& g) const override;
    bool possible(const o_game& g) const override;
    double column(Scene& s) const override;
    std::string idle_key() const override;
    std::string done_key() const override;
};

class o_gui_magic1u_icon : public o_gui_magic_icon {
  public:
    o_gui_magic1u_icon();

  protected:
    bool used(const o_game& g) const override;
    bool in_use(const o_game& g) const override;
    bool possible(const o_game& g) const override;
    double column(Scene& s) const override;
    std::string idle_key() const override;
    std::string done_key() const override;
};

// The icon of a letter's state ("" without that icon).
std::string action_icon_state(Scene& scene, char letter);
// The icons' burst when their action is committed (not for a repeat paid with sparks).
void action_icon_burst(Scene& scene, char letter);
// At the end of the turn the controller takes the icons' preview sparks over.
void action_icons_release_sparks(Scene& scene);

// The top caption: the deploys left during the opening deployment.
class o_gui_text_caption : public Instance {
  public:
    std::string text, font;
    double width = 0, txt_height = 0, xscale = 1, yscale = 1;
    void on_step() override;
    void on_draw() override {}
    void on_draw_gui() override;
    void dump_fields(DumpFields& out) const override;

  private:
    std::string measured_;  // the text width and txt_height were measured for
};

// The panel's icons and caption, made with it and gone with it.
void create_action_icons(Scene& scene);
void destroy_action_icons(Scene& scene);

// The framed one-line hint at the top centre (bottom centre in phase 5): mode 0 plain, 1 with
// the energy mark, 2 with two spark marks.
void draw_hint_on_center(const std::string& text, int mode = 0);

}  // namespace kv
