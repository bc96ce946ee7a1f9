#pragma once
// The battle's end in the run: when a battle of the run enters its results phase, its outcome
// is settled into the run and the progress (lives, prizes, kill experience, tallies,
// encyclopedia), and the run either ends (banked once) or moves on to the next node or act,
// with the saves. The between-battle screens read the outcome from here.
#include <string>
#include <vector>

#include "battle/results/results.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {

class o_game;

// The run values the battle's results work on, taken from the run, the progress and the
// catalogue's code lists, and put back afterwards.
RunTally run_tally_from(const KatkaSave& k, const GlobalSave& g);
void run_tally_into(const RunTally& t, KatkaSave& k, GlobalSave& g);

// The road-map node of the battle: `mission_id_to` of the run (a node missing from the map
// reads as an ordinary battle of the mission's size letter "M", difficulty 1).
ResultNode battle_result_node(const KatkaSave& k, bool tutorial);

// Settles the finished battle `b` into the program-wide run and progress: everything the
// results phase does before the mission report. Runs once per battle (the results phase
// calls it through battle_results_default(), see install_battle_end).
const BattleResults& campaign_battle_end(const BattleState& b);

// The last settled battle (empty before the first): the mission report's prize slots, the
// victory, and what comes next ("run_over", "node_done", "next_act", "choose_again",
// "tutorial_done").
const BattleResults& campaign_last_battle_results();

// The prize slots of the last settled battle, program-wide: the mission report marks each
// slot `shown` once it has revealed it.
std::vector<PrizeSlot>& battle_prizes();

// The screen the mission report's continue leads to after a battle of the run: "Results"
// when the run is over, "Skills" when a skill can be bought with the run's experience, else
// "Hand". After the tutorial: "" (a new run is made instead).
std::string campaign_screen_after_battle();

// Puts campaign_battle_end into the battle's results phase. Idempotent.
void install_battle_end();

}  // namespace kv
