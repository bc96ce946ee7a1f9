#pragma once
// The mission report o_gui_mission_report: the window that closes every battle of the game. It
// stands over the finished board and reveals, step by step, the outcome, the mission's prizes,
// every convoy member and chest of the battle with what it yielded, and the kills with their
// experience; its continue button o_cont_button removes the battle and opens the next screen
// between battles, or after the tutorial a new run. It only shows: the battle's end has
// already put every reward into the run.
#include <optional>
#include <string>
#include <vector>

#include "battle/results/results.h"
#include "platform/engine/instance.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"

namespace kv {

struct KatkaSave;
class o_game;

// ---- the rules of the report

// The numbers of prize slots by container; P is the slots that are not the mission's own
// (the convoy members and the chests).
struct ReportCounts {
    int prize_count = 0;
    int reward_count = 0, telega_count = 0, chest_count = 0;
    int prizes_wo_rewards = 0;  // P
};
ReportCounts report_counts(const std::vector<PrizeSlot>& prizes);

// Frames from reveal step s (just reached) to the next one, with P containers and F kills;
// 0 once everything is in view (the timer stops).
int report_delay_after(int s, int P, int F);
// The step that shows everything at once (a press skips to it).
inline int report_final_step(int P, int F) {
    return 2 * P + F + 1;
}

// 0 for a capture mission, else 1 when a convoy member was escorted out.
int report_victory(char mission_type, const std::vector<std::string>& convoy_status);
// The title's text key.
std::string report_title_key(bool tutor, int victory, char mission_type);

// Where continue leads: "New" after the tutorial (a new run is made), "Results!" once the run
// is over, "Skills" when a skill node can be bought with the run's experience, else "Hand".
std::string report_continue_target(bool tutor, bool game_over, const KatkaSave& k);

// After the tutorial battle: a new run of the active hero with its first act, saved with the
// progress, and the new-run screen on its way.
void report_start_new_run();

// Creates the report over the finished battle `g` (nothing when one is already there).
class o_gui_mission_report;
o_gui_mission_report* create_mission_report(o_game& g, bool tutor);

// ---- objects

class o_gui_mission_report : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_end_step() override;
    void on_alarm(int which) override;
    void on_draw_gui() override;
    void on_destroy() override;
    void dump_fields(DumpFields& out) const override;

    // ---- creation field
    int tutor = 0;

    // ---- set at creation
    InstanceId game;
    int victory = 0;
    char mission_type = 'C';
    std::string txt;
    ReportCounts counts;
    int frags = 0;                    // F
    std::vector<std::string> killed;  // the killed kinds' codes, in kill order
    std::vector<std::string> convoy_status, convoy_codes, chest_status;

    int anim_state = 0;
    int exp_total = 0;
    InstanceId cont_button;
    std::vector<InstanceId> icons;
    // A step is still pending when the report is skipped: it comes once more, then the timer
    // stops.
    bool skipped = false;

    // ---- layout, recomputed every frame (GUI space)
    double gs = 1;  // the GUI scale
    double panel_w = 0, panel_h = 0, left = 0, top = 0;
    double y_title = 0, y_rewards = 0, y_div1 = 0, y_containers = 0, y_contents = 0, y_div2 = 0,
           y_kills = 0, y_label = 0;
    double reward_step = 0, container_step = 0, kill_step = 0;

    void layout();
    void place_rows();
    // Relative to `top`, in units of the GUI scale.
    double offset_of(double y) const { return (y - top) / gs; }
    int container_count() const { return counts.prizes_wo_rewards; }
};

class o_prize_dummy : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_draw_gui() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

    int item_class = 0;  // `class`: 0 unit, 1 tile, 2 spell, 4 gold, 5 experience, 6 a life
    std::optional<Unit> unit;
    std::optional<Tile> tile;
    std::optional<Spell> spell;
    int amount = 0;
    int i = 0;
    int row = 1;  // 1 the mission's prizes, 2 the contents of convoy members and chests
    double y_offset = 0;
    InstanceId report;

    int mouse_over = 0, fixed = 0, selected_for_show = 0;
    double scale_mul = 0.25;
    double gs = 1;  // the report's GUI scale

    double drawn_scale() const;
    bool covers(double px, double py) const;
};

class o_cont_button : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_end_step() override;
    void on_draw_gui() override;
    void dump_fields(DumpFields& out) const override;

    double x_offset = 0, y_offset = 0;
    int tutor = 0;
    InstanceId report;
    int mouse_over = 0;
    // Set by the press: where to go, read before anything is removed; the battle goes at
    // the end of the frame.
    std::string target;

    bool covers(double px, double py) const;
};

}  // namespace kv
