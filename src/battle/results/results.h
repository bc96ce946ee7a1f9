#pragma once
// The end of a battle: lives lost, victory, the mission's prizes, the convoy's and the chests'
// prize slots, kill experience, the run's tallies and encyclopedia unlocks, achievements, and
// the campaign's next step. Run once, on entering the results phase.
#include <functional>
#include <string>
#include <vector>

#include "battle/controller/battle_state.h"

namespace kv {

class Rng;
class o_game;

// One slot of the mission report. Unit, tile and spell prizes name their kind's code; gold
// and experience an amount; a life neither.
struct PrizeSlot {
    std::string container_id;  // "reward", "telega" or "chest"
    std::string prize_id;      // "0" unit, "1" tile, "2" spell, "4" gold, "5" xp, "6" life, "empty"
    std::string code;          // the kind's code for 0 to 2
    int amount = 0;            // gold or experience
    int shown = 0;
    friend bool operator==(const PrizeSlot&, const PrizeSlot&) = default;
};

// The road-map node of the battle.
struct ResultNode {
    bool last = false;   // the act's boss node
    char size = 'M';     // "S", "M", "L" or "B"
    int difficulty = 1;  // 1 to 3
    bool tutorial = false;
};

// The run's values the results read and change. The campaign copies them in before and out
// after; the defaults are a fresh run of hero 1.
struct RunTally {
    int hero_active = 1;
    int zoloto_total = 3;
    int money = 0, expa = 0;
    int pref_prize = 4;
    int mana_limit = 6;
    int campaign_diffic = 1;  // act 1 to 3
    std::string campaign_faction = "I";
    std::string psb;  // boss factions already beaten
    int mission_id_from = -1, mission_id_to = -1;
    int game_over = 0;
    std::string units_inventory, tiles_inventory, spells_inventory;
    std::string start_unitpool, start_tilepool;
    std::string spells_available;
    std::string units_unlocked, units_unlocked_high_priority, units_all_unlockable;
    std::string spells_unlocked, spells_unlocked_high_priority, spells_all_unlockable;
    std::string tile_types_full_list = "PFSML";
    // Tallies of the run for the quests.
    int earned_gold = 0, earned_xp = 0;
    std::string killed, enemy_killed, bosses_killed, casted;
    // Progress.
    int battles_completed_total = 0, bossfights_completed_total = 0;
    std::string units_unlocked_korvapedia, spells_unlocked_korvapedia;
};

// What the results ask of the campaign and of the saves. Each call does nothing by default
// (the campaign fills these when it comes), so a battle settles on its own.
class CampaignSteps {
  public:
    virtual ~CampaignSteps() = default;
    virtual void quests_update_after_run(RunTally& run) {}
    virtual void mark_node_done(RunTally& run, int mission_id) {}
    virtual void campaign_adjust_prizes(RunTally& run) {}
    virtual void create_shop_trades(RunTally& run, char mission_type) {}
    // The next act's boss faction; by default the current one.
    virtual std::string choose_boss(RunTally& run) { return run.campaign_faction; }
    virtual void create_campaign(RunTally& run, const std::string& faction, int act, int stages,
                                 int lines) {}
    virtual void save_global() {}
    virtual void save_katka() {}
    virtual void save_settings() {}
};

struct BattleResults {
    bool victory = false;
    int lives_lost = 0;
    int kill_exp = 0;
    std::vector<PrizeSlot> prizes;
    bool run_over = false;
    std::string next;  // "run_over", "node_done", "next_act", "choose_again" or "tutorial_done"
};

// Victory as the results judge it: a capture mission is always won, any other mission when
// at least one of its convoy members left the board at the tower.
bool battle_won(const BattleState& b);
// The convoy members of the mission that were killed.
int battle_lives_lost(const BattleState& b);

// Settles a finished battle into the run. `b` is read only (its final hand goes to the run's
// hand); draws come from `rng`.
BattleResults settle_battle(const BattleState& b, const ResultNode& node, RunTally& run,
                            CampaignSteps& campaign, Rng& rng);

// The chest level (1 to 5) of a node: its difficulty, plus 1 for "M", plus 2 for "L".
int chest_level(const ResultNode& node);
// One chest's drawn prize (granted into the run).
PrizeSlot draw_chest_prize(const ResultNode& node, RunTally& run, Rng& rng);

// What the results phase runs for a controller without its own on_battle_results: empty
// until the campaign puts the run's settlement there at start.
std::function<void(o_game&)>& battle_results_default();

}  // namespace kv
