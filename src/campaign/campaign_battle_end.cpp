/*
 * Settles a finished battle into the campaign run (`katka()`) and the progress that outlives it
 * (`global_progress()`). `campaign_battle_end` copies both records into a `RunTally`, passes it to
 * `settle_battle` with a `RunSteps`, then writes the tally back and stamps the battle's number.
 * The campaign functions behind `RunSteps` work on the records, not on the tally, so those that
 * touch tallied values are wrapped in a copy in and a copy out. The outcome stays in `g_last`,
 * which the functions at the end read to offer prizes and pick the next screen.
 */
#include "campaign/campaign_battle_end.h"

#include <algorithm>
#include <optional>

#include "battle/controller/battle_setup.h"
#include "battle/controller/o_game.h"
#include "campaign/campaign_map.h"
#include "campaign/heroes/skill_purchase.h"
#include "campaign/missions.h"
#include "campaign/quests/progress.h"
#include "campaign/shop_trades.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "shell/app_state.h"
#include "shell/saves/battle_save.h"
#include "shell/saves/settings_file.h"

namespace kv {
namespace {

// Default-constructed until the first battle ends; each later battle overwrites it in place, so
// references handed out earlier then show the new results.
BattleResults g_last;

// Heroes count from 1. Any other number, such as 0, -1 or `hero_slots` itself, gives slot 0, which
// is a valid index to read but is skipped on writing.
std::size_t hero_slot(int hero) {
    return hero >= 1 && hero < hero_slots ? static_cast<std::size_t>(hero) : 0;
}

// The campaign's steps of the results, on the program-wide run: each puts the results'
// values into the run first and takes back what the step changed.
//
// The files are written progress first, then the run, then the settings, each carrying the
// battle's number. A progress file that already counted this battle (the game was closed
// between the progress and the run before, and the battle was played again) keeps its counts:
// the battle is counted there once.
class RunSteps : public CampaignSteps {
  public:
    // `run` is held by reference, so the saves see the tally as the steps have left it; it must
    // outlive this object.
    RunSteps(bool tutorial, const RunTally& run, int serial)
        : tutorial_(tutorial), run_(run), serial_(serial) {
        // The whole progress is copied here, before any step can change it, so this object has to
        // be built before `settle_battle` runs. Serial 0 means no number and matches nothing.
        if (serial_ != 0 && global_progress().last_counted_battle == serial_) {
            counted_ = global_progress();
            log_info("battle end: battle " + std::to_string(serial_) +
                     " is already counted in the progress; only the run takes this result");
        }
    }

    void quests_update_after_run(RunTally& run) override {
        into(run);
        kv::quests_update_after_run_unsaved();
        from(run);
    }
    // Writes straight to the run, because the tally does not carry the campaign's nodes. An id
    // outside the campaign is ignored.
    void mark_node_done(RunTally& run, int id) override {
        KatkaSave& k = katka();
        if (id >= 0 && static_cast<std::size_t>(id) < k.campaign.size()) {
            k.campaign[static_cast<std::size_t>(id)].done = 1;
        }
    }
    void campaign_adjust_prizes(RunTally& run) override {
        into(run);
        kv::campaign_adjust_prizes();
        from(run);
    }
    void create_shop_trades(RunTally& run, char mission_type) override {
        into(run);
        kv::create_shop_trades(std::string(1, mission_type));
        from(run);
    }
    std::string choose_boss(RunTally& run) override {
        into(run);
        std::string f = kv::choose_boss();
        from(run);
        return f;
    }
    void create_campaign(RunTally& run, const std::string& faction, int act, int stages,
                         int shops) override {
        into(run);
        kv::create_campaign(faction, act, stages, shops);
        from(run);
    }
    // The saves write the results as they stand.
    void save_global() override {
        // The order matters: `into` overwrites the progress with the tally's counts, and
        // `mark_banked` then puts back the kept copy if this battle was already counted.
        into(run_);
        mark_banked();
        kv::save_global();
    }
    void save_katka() override {
        into(run_);
        mark_banked();
        kv::save_katka();
    }
    void save_settings() override {
        into(run_);
        mark_banked();
        // Written last, after the progress and the run hold the result.
        app().battle_on = 0;
        // The run goes on after a battle, unless it was banked or was the tutorial.
        if (tutorial_) {
            // A tutorial leaves no run to continue, whether it was won or lost.
            AppState& a = app();
            a.tutorial_started = 0;
            a.tutorial_finished = 1;
            globals().tutor_scenario_step = 0;
            globals().katka_save_exists = 0;
        } else {
            // Read from the tally, since `mark_banked` may just have put an older `game_over` back
            // into the progress.
            globals().katka_save_exists = run_.game_over ? 0 : 1;
        }
        kv::save_settings();
    }

    // Before a step and after it; the results keep the tally in between.
    void into(const RunTally& run) { run_tally_into(run, katka(), global_progress()); }
    // Rebuilds the tally from scratch, so a change made in the tally alone is lost unless `into`
    // ran first.
    void from(RunTally& run) { run = run_tally_from(katka(), global_progress()); }

    // The battle's number into both records; a progress that counted it already stays as it was.
    void mark_banked() {
        // Replaces the whole progress, not just the battle counts. The run below is stamped in
        // either case, as it takes the result both times.
        if (counted_) global_progress() = *counted_;
        global_progress().last_counted_battle = serial_;
        katka().last_banked_battle = serial_;
    }

  private:
    bool tutorial_;
    const RunTally& run_;
    int serial_;
    std::optional<GlobalSave> counted_;
};

}  // namespace

// `hero_active`, `pref_prize`, `mana_limit` and the two `all_unlockable` lists travel one way:
// `run_tally_into` does not write them back.
RunTally run_tally_from(const KatkaSave& k, const GlobalSave& g) {
    RunTally t;
    const std::size_t h = hero_slot(k.hero_active);
    t.hero_active = k.hero_active;
    t.zoloto_total = k.zoloto_total;
    t.money = k.money;
    t.expa = k.expa;
    t.pref_prize = k.pref_prize;
    t.mana_limit = k.mana_limit;
    t.campaign_diffic = k.campaign_diffic;
    t.campaign_faction = k.campaign_faction;
    t.psb = g.psb;
    t.mission_id_from = k.mission_id_from;
    t.mission_id_to = k.mission_id_to;
    t.game_over = g.game_over;
    t.units_inventory = k.units_inventory;
    t.tiles_inventory = k.tiles_inventory;
    t.spells_inventory = k.spells_inventory;
    t.start_unitpool = k.start_unitpool;
    t.start_tilepool = k.start_tilepool;
    t.spells_available = k.spells_available;
    t.units_unlocked = g.units_unlocked[h];
    t.units_unlocked_high_priority = g.units_unlocked_high_priority[h];
    t.spells_unlocked = g.spells_unlocked[h];
    t.spells_unlocked_high_priority = g.spells_unlocked_high_priority[h];
    t.units_all_unlockable = constants().units_all_unlockable;
    t.spells_all_unlockable = constants().spells_all_unlockable;
    t.earned_gold = k.quests_this_katka_earned_gold;
    t.earned_xp = k.quests_this_katka_earned_xp;
    t.killed = k.quests_this_katka_killed;
    t.enemy_killed = k.quests_this_katka_enemy_killed;
    t.bosses_killed = k.quests_this_katka_bosses_killed;
    t.casted = k.quests_this_katka_casted;
    t.battles_completed_total = g.battles_completed_total;
    t.bossfights_completed_total = g.bossfights_completed_total;
    t.units_unlocked_korvapedia = g.units_unlocked_korvapedia;
    t.spells_unlocked_korvapedia = g.spells_unlocked_korvapedia;
    return t;
}

void run_tally_into(const RunTally& t, KatkaSave& k, GlobalSave& g) {
    // The slot comes from the record, not from the tally, so `hero_active` must not change between
    // the two copies, or one hero's unlocks land in another's lists.
    const std::size_t h = hero_slot(k.hero_active);
    k.zoloto_total = t.zoloto_total;
    k.money = t.money;
    k.expa = t.expa;
    k.campaign_diffic = t.campaign_diffic;
    k.campaign_faction = t.campaign_faction;
    g.psb = t.psb;
    k.mission_id_from = t.mission_id_from;
    k.mission_id_to = t.mission_id_to;
    g.game_over = t.game_over;
    k.units_inventory = t.units_inventory;
    k.tiles_inventory = t.tiles_inventory;
    k.spells_inventory = t.spells_inventory;
    k.start_unitpool = t.start_unitpool;
    k.start_tilepool = t.start_tilepool;
    k.spells_available = t.spells_available;
    // Entry 0 stands for a hero number out of range; it is nobody's list.
    if (h != 0) {
        g.units_unlocked[h] = t.units_unlocked;
        g.units_unlocked_high_priority[h] = t.units_unlocked_high_priority;
        g.spells_unlocked[h] = t.spells_unlocked;
        g.spells_unlocked_high_priority[h] = t.spells_unlocked_high_priority;
    }
    k.quests_this_katka_earned_gold = t.earned_gold;
    k.quests_this_katka_earned_xp = t.earned_xp;
    k.quests_this_katka_killed = t.killed;
    k.quests_this_katka_enemy_killed = t.enemy_killed;
    k.quests_this_katka_bosses_killed = t.bosses_killed;
    k.quests_this_katka_casted = t.casted;
    g.battles_completed_total = t.battles_completed_total;
    g.bossfights_completed_total = t.bossfights_completed_total;
    g.units_unlocked_korvapedia = t.units_unlocked_korvapedia;
    g.spells_unlocked_korvapedia = t.spells_unlocked_korvapedia;
}

// With `mission_id_to` outside the campaign, only `tutorial` is set and the rest keeps its
// defaults.
ResultNode battle_result_node(const KatkaSave& k, bool tutorial) {
    ResultNode n;
    n.tutorial = tutorial;
    if (k.mission_id_to < 0 || static_cast<std::size_t>(k.mission_id_to) >= k.campaign.size()) {
        return n;
    }
    const CampaignNode& c = k.campaign[static_cast<std::size_t>(k.mission_id_to)];
    n.last = c.last != 0;
    // A size that is empty or longer than one character leaves the default.
    if (c.mission.size.size() == 1) n.size = c.mission.size[0];
    // Keeps the tier within 1 to 3: a tier of 0 becomes 1, a tier of 5 becomes 3.
    n.difficulty = std::clamp(mission_tier(c.mission.difficulty), 1, 3);
    return n;
}

const BattleResults& campaign_battle_end(const BattleState& b) {
    const bool tutorial = b.tutor_scenario_step != 0;
    const ResultNode node = battle_result_node(katka(), tutorial);
    // A battle that carries no number gets a fresh one, so that its result can be recognised
    // later.
    const int serial = b.battle_serial != 0 ? b.battle_serial : next_battle_serial();
    RunTally run = run_tally_from(katka(), global_progress());
    RunSteps steps(tutorial, run, serial);
    globals().paused_in_battle = 0;
    g_last = settle_battle(b, node, run, steps, rng_rules());
    // Brings the records level with whatever changed in the tally after the last step. This
    // overwrites the progress again, hence the second `mark_banked`.
    run_tally_into(run, katka(), global_progress());
    steps.mark_banked();
    log_info("battle end: " + std::string(g_last.victory ? "won" : "lost") + ", " +
             std::to_string(g_last.lives_lost) + " lives lost, next " + g_last.next);
    return g_last;
}

const BattleResults& campaign_last_battle_results() {
    return g_last;
}

// Returned for changing: edits go straight into the last results and last until the next battle
// ends.
std::vector<PrizeSlot>& battle_prizes() {
    return g_last.prizes;
}

// The tutorial is checked first, so it yields no screen name even if the run is over. Either sign
// of a finished run is enough for "Results", as the progress may hold an older `game_over` than
// the battle's own results.
std::string campaign_screen_after_battle() {
    if (g_last.next == "tutorial_done") return "";
    if (g_last.run_over || global_progress().game_over) return "Results";
    return skill_ready_to_buy(katka()) ? "Skills" : "Hand";
}

// Has to run before a battle ends for its result to reach the campaign.
void install_battle_end() {
    battle_results_default() = [](o_game& g) { campaign_battle_end(g.st); };
}

}  // namespace kv
