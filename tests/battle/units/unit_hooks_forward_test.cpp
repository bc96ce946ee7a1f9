#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/controller/battle_state.h"
#include "battle/controller/replan.h"
#include "battle/fixtures/hook_log.h"

namespace kv {
namespace {

using test::every_hook_call;
using test::HookLog;

// The rules keep their three hooks; every other hook reaches the interface's hooks once.
TEST(RulesUnitHooks, PassEveryOtherHookOnToTheInterface) {
    BattleState st;
    BattleUnits bu;
    bu.state = &st;
    BattleRules rules(bu);
    HookLog log;
    install_boost_services(rules, &log);
    BattleUnit u;
    u.battle = &bu;
    o_cell c;
    const std::set<std::string> kept = {"refresh_all_boosts", "boost_apply_in_auto",
                                        "compute_spawn_tune_mode"};
    for (const auto& h : every_hook_call()) {
        log.calls.clear();
        h.call(bu.hook(), u, c, st);
        if (kept.count(h.name)) {
            EXPECT_TRUE(log.calls.empty()) << h.name;
        } else {
            EXPECT_EQ(log.calls, std::vector<std::string>{h.name}) << h.name;
        }
    }
}

// A hook's answer comes back from the interface; without one it is the default's.
TEST(RulesUnitHooks, AnswersComeFromTheInterfaceOrTheDefaults) {
    BattleState st;
    BattleUnits bu;
    bu.state = &st;
    BattleRules rules(bu);
    BattleUnit u;
    u.battle = &bu;
    HookLog log;
    EXPECT_TRUE(RulesUnitHooks(rules, &log).unit_hovered(u));
    EXPECT_FALSE(RulesUnitHooks(rules, nullptr).unit_hovered(u));
    EXPECT_TRUE(RulesUnitHooks(rules, nullptr).create_dangerdot(u).is_none());
}

}  // namespace
}  // namespace kv
