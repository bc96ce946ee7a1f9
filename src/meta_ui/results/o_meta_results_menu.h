#pragma once
// The hub's "Results" screen that closes a run: the enemies that died in it one by one, then
// the hero's experience bar filling with what the run earned, level by level, then the cards
// of the quests the run advanced, each gain filling in turn. It comes after the run has been
// banked; nothing on it changes the saved state after its creation.
#include <string>
#include <vector>

#include "meta_ui/quests/o_meta_quests.h"
#include "platform/engine/instance.h"
#include "platform/video/particles.h"
#include "shell/saves/records.h"

namespace kv {

// ---- the rules of the reveal, on plain values

// One experience tick: a fifth of what is left, rounded down, at least 1 (0 when nothing is
// left).
int results_exp_tick(int exp_for_add);
// The level a hero with `expa` reaches on `levels`: the largest index from 1 whose threshold
// is reached (at least 1), as a new run of that hero counts it.
int results_hero_level(const std::vector<MetaLevel>& levels, int expa);

// The bar's band and what of it is filled.
struct ExpBar {
    int hero_meta_level = 1;
    int cur_lvl_for_expbar = 1;  // the level the bar leads to, or the last once reached
    bool max_level = false;
    int expbar_min = 0, expbar_max = 0;
    double prev_width = 0, cur_width = 0;  // fractions of the band, together at most 1
};
ExpBar prepare_exp_scale(const std::vector<MetaLevel>& levels, int prev_exp, int meta_expa);

// The distance between two icons of the kills row.
double results_kill_spacing(double area_width, int frags);

// ---- the screen

class o_meta_results_menu : public Instance, public QuestPanelOwner {
  public:
    void on_create() override;
    void on_step() override;
    void on_alarm(int which) override;
    void on_draw() override;
    void on_destroy() override;
    void dump_fields(DumpFields& out) const override;

    int anim_state = 0;
    int frags = 0;
    std::vector<std::string> frags_sprites;
    std::vector<int> frags_bosses;
    int prev_exp = 0;
    int exp_for_add = 0;
    ExpBar bar;
    std::string exp_txt;
    bool cards_turn = false;  // the quest cards have been started

    ParticleSystem sparks{1500};

    // Where the kills row and the experience bar stand.
    double kills_y() const;
    double bar_y() const;
    double bar_x() const { return 100; }
    double bar_length() const { return panel.area_width - 180; }

  private:
    void place_panel();
    void refresh_bar();
    void start_cards();
};

// The level number at the bar's end. Stands in until the hero level pictograms exist.
void draw_results_level_mark(int level, double x, double y, double scale);

}  // namespace kv
