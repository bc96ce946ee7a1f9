#pragma once
// The mission card at the top right of the battle during the player's phases: the mission's
// type and goal, the turn with the mission's limit, each convoy member's or chest's state
// and a note; in the tutorial battle the tutorial's text pages instead.
#include <functional>
#include <string>
#include <string_view>

#include "battle_ui/cards/details_card.h"
#include "platform/video/colour.h"

namespace kv {

class o_game;

// The mission's type name and goal text (the campaign's mission_types and mission_goals). The
// defaults look the type's keys up: "C" convoy, "D" defense, "H" capture, "B" boss, and the
// shop letters; the campaign may put its own in.
struct MissionTexts {
    std::function<std::string(std::string_view type)> mission_types;
    std::function<std::string(std::string_view type)> mission_goals;
};
MissionTexts& mission_texts();
std::string default_mission_type_text(std::string_view type);
std::string default_mission_goal_text(std::string_view type);

// Whether the tutorial window exists with pages not yet shown (filled by the tutorial pages;
// empty: no window).
using TutorPagesPending = std::function<bool(o_game&)>;
void set_tutor_pages_pending(TutorPagesPending f);

// The limit after the turn number: "/" and rows - 1 for a defence, "/" and rows / 2 for a
// capture, nothing for convoy and boss missions.
std::string mission_turn_limit(char mission_type, int grid_height);
// The turn line ("" before the first turn).
std::string mission_turn_line(char mission_type, int grid_height, int game_turn);
// The card's height outside the tutorial for a goal text `goal_h` pixels high.
double mission_card_height(char mission_type, bool turn_line, double goal_h, bool chests, double g);
// Spacing of the convoy figures: min(44, 85 / (n - 1)), 44 for a single one.
double convoy_figure_spacing(int n);

// The tutorial page of a step: its label and text keys; false for a step without a page.
struct TutorPage {
    std::string label;  // "1/10" ... or the key "done"
    bool label_is_key = false;
    std::vector<std::string> keys;  // already with the device suffixes
};
bool tutor_page_for(int step, TutorPage& page);

// The text scale of a tutorial page: from 1.05 x g - 0.05 down in steps of 0.05 until the
// card (text height at that scale + 80 x g) is less high than room; never below 0.4.
// `height_at(scale)` measures the page's text.
double tutor_text_scale(double g, double room, const std::function<double(double)>& height_at);
inline constexpr double kTutorTextScaleFloor = 0.4;

class o_gui_mission_details : public o_gui_details_card {
  public:
    std::string txt;          // the tutorial page's text
    std::string txt_tut_num;  // its label
    std::string turn_txt;
    int chests_to_show = 0;
    Colour c_background = c_white;
    Colour c_frame = c_white;
    double card_height = 0;
    double card_width = 0;
    double text_scale = 1;  // the tutorial page's, fitted every frame

    void on_create() override;
    void on_end_step() override;
    void on_draw_gui() override;
    void dump_fields(DumpFields& out) const override;

  private:
    void draw_mission(double g);
    void draw_tutorial(double g);
    int page_step_ = -1;
};

}  // namespace kv
