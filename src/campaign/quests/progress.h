#pragma once
// The end of a run's life: its experience goes to the hero, every quest that counts for it
// advances from the run's tallies, completed quests hand out their rewards, the store's
// achievements follow, and everything is saved so the run can no longer be resumed.
#include <string>

#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {

// A hero reward's number (a number, or digits in a text); -1 for anything else.
int quest_reward_hero_number(const NumOrText& v);
// A unit or spell reward's code; "" for a number.
std::string quest_reward_code(const NumOrText& v);

// Banks the run `k` into the progress `g` (experience, quests, rewards, achievements through
// the store client while it is ready) and sets the run's earned experience to 0. Saves
// nothing. Returns the hero's experience before the run.
int quests_bank_run(GlobalSave& g, KatkaSave& k);

// The program-wide form: banks katka() into global_progress(), then saves so that the run is
// banked once: the run's flag is cleared in the settings before the progress is written, so a
// crash between the saves can lose this run's progress but never bank it twice.
void quests_update_after_run();
// The banking alone, nothing saved: the battle's end writes the files itself, in the order that
// lets a resumed battle tell whether its result is already banked.
void quests_update_after_run_unsaved();

// The active hero's experience before the last banked run (the results screen's bar); its
// experience as it stands when no run of this hero was banked in this session.
int quests_prev_exp();

}  // namespace kv
