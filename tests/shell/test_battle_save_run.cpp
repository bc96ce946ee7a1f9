// The run's side of a resumed battle.
#include <gtest/gtest.h>

#include "shell/battle_save_run.h"
#include "shell/save_katka.h"

namespace kv::test {

// Sets run rules that differ from every default; used by the resume tests.
void set_unusual_run_rules() {
    KatkaSave& k = katka();
    k.deploy_distance = 3;
    k.can_change_cells_under_enemy = 1;
    k.mana_for_enemy_kill = 2;
    k.sparks_per_turn = 2;
    k.sparks_for_unitchange = 1;
    k.zoloto_possible_types = "G";
}

void reset_run_rules() {
    katka() = KatkaSave{};
}

TEST(BattleRunRules, ComeFromTheRun) {
    set_unusual_run_rules();
    const BattleRunRules r = battle_run_rules();
    EXPECT_EQ(r.run.deploy_distance, 3);
    EXPECT_EQ(r.run.can_change_cells_under_enemy, 1);
    EXPECT_EQ(r.run.mana_for_enemy_kill, 2);
    EXPECT_EQ(r.run.zoloto_possible_types, "G");
    EXPECT_EQ(r.run.sparks_per_turn, 2);
    EXPECT_EQ(r.run.sparks_for_unitchange, 1);
    reset_run_rules();
}

}  // namespace kv::test
