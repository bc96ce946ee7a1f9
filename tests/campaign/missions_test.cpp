// Missions and their prizes over many seeds: types eased for new players, capture missions
// without prizes, the boss prizes of each act, reward ranges by size, the prize classes of
// each hero, the spell window of redrawn prizes, the redraw of a road map's prizes, and the
// battle a node hands over.
#include "campaign/missions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "campaign/campaign_fixture.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/spell.h"
#include "rules/unit.h"

namespace kv {
namespace {

using test::CampaignData;

// The class is stored as a double inside a variant, so a record holding another alternative throws
// std::bad_variant_access and fails the test instead of yielding a wrong class.
int cls(const PrizeRecord& p) {
    return static_cast<int>(std::get<double>(p.prize_id));
}
// Valid for gold and experience, whose value is a number. Unit, spell and tile prizes carry a code
// string, which makes this std::get throw, so check cls() first.
int amount(const PrizeRecord& p) {
    return static_cast<int>(std::get<double>(p.value));
}
// The counterpart of amount() for prizes whose value is a code string.
std::string code(const PrizeRecord& p) {
    return std::get<std::string>(p.value);
}

// A mission of a given type: drawn until the type comes up.
Mission mission_of_type(const std::string& type, const std::string& code, const std::string& size,
                        const MissionInputs& in, Rng& rng) {
    // The bound turns a type these inputs can't produce into a failure rather than an endless
    // loop. Each try advances the caller's generator, so later draws depend on how many tries were
    // needed. At the rarest ordinary share, 1 in 6, missing 1000 times in a row is practically
    // impossible.
    for (int i = 0; i < 1000; ++i) {
        Mission m = create_mission(code, size, 0, in, rng);
        if (m.mission_type == type) return m;
    }
    // The ASSERT macros need a void function, so the failure is recorded as non-fatal and the
    // caller goes on with an empty mission.
    ADD_FAILURE() << "no mission of type " << type;
    return {};
}

// ---- types

TEST(MissionType, EasedByBattlesCompletedAndTheNewbieMeter) {
    struct Case {
        int battles, newbie;
        std::set<std::string> types;
    };
    // The sum of both numbers picks the set: 0 to 2 gives only C, 3 to 5 adds D, 6 and 7 give D
    // and H, and from 8 all three come up. {5, 2} and {6, 1} both sum to 7 and so must agree.
    const Case cases[] = {
        {0, 0, {"C"}},           {0, 2, {"C"}},
        {2, 0, {"C"}},           {3, 0, {"D", "C"}},
        {0, 5, {"D", "C"}},      {6, 0, {"D", "H"}},
        {6, 1, {"D", "H"}},      {5, 2, {"D", "H"}},
        {8, 0, {"C", "D", "H"}}, {100, 7, {"C", "D", "H"}},
    };
    for (const Case& c : cases) {
        std::map<std::string, int> seen;
        // Each seed contributes one draw from a fresh generator, so the counts show the spread
        // over seeds, not over one long sequence.
        for (int seed = 1; seed <= 3000; ++seed) {
            Rng rng(static_cast<std::uint64_t>(seed));
            ++seen[draw_mission_type("M", c.newbie, c.battles, rng)];
        }
        std::set<std::string> got;
        // Collected before seen[...] is used below, because operator[] on a map adds missing keys.
        for (const auto& [t, n] : seen) got.insert(t);
        EXPECT_EQ(got, c.types) << c.battles << " + " << c.newbie;
        if (c.battles >= 8) {
            // C : D : H = 3 : 2 : 1.
            EXPECT_NEAR(seen["C"] / 3000.0, 0.5, 0.04);
            // With 3000 draws the standard deviation of a share is at most about 0.009, so a
            // margin of 0.04 is more than four deviations wide.
            EXPECT_NEAR(seen["D"] / 3000.0, 1.0 / 3, 0.04);
            EXPECT_NEAR(seen["H"] / 3000.0, 1.0 / 6, 0.04);
        }
    }
    // Size "B" settles the type by itself: with a sum of 0 another size would give "C".
    Rng rng(1);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(draw_mission_type("B", 0, 0, rng), "B");
}

// ---- capture missions, boss missions, ranges

TEST_F(CampaignData, ACaptureMissionHasNoPrizesAndTwoToFourChestsThroughEveryRedraw) {
    const MissionInputs in = hero_inputs(1);
    // Chests depend on the size alone here, and the redraw below must not hand a capture mission
    // any prizes.
    const std::map<std::string, int> chests{{"S", 2}, {"M", 3}, {"L", 4}};
    Rng rng(11);
    for (const auto& [size, n] : chests) {
        for (int i = 0; i < 40; ++i) {
            const Mission m = mission_of_type("H", "F2", size, in, rng);
            EXPECT_TRUE(m.prize.empty());
            EXPECT_EQ(m.chests, n) << size;
            // The redraw works on a whole road map, so the mission is wrapped in a map of one
            // node.
            std::vector<CampaignNode> map(1);
            map[0].mission = m;
            campaign_adjust_prizes(map, in, rng);
            EXPECT_TRUE(map[0].mission.prize.empty());
        }
    }
}

TEST_F(CampaignData, TheBossPrizesOfEachAct) {
    for (int act = 1; act <= 3; ++act) {
        const MissionInputs in = hero_inputs(1, 20, act);
        for (int seed = 1; seed <= 200; ++seed) {
            Rng rng(static_cast<std::uint64_t>(seed));
            // The act serves as the tier digit of the code, which the mission must repeat as its
            // difficulty, for example "I2" gives "2".
            const Mission m = create_mission("I" + std::to_string(act), "B", 0, in, rng);
            EXPECT_EQ(m.mission_type, "B");
            EXPECT_EQ(m.size, "B");
            EXPECT_EQ(m.difficulty, std::to_string(act));
            EXPECT_EQ(m.chests, 2);
            // Acts 1 and 3 pay a single experience prize and nothing else; only act 2 draws items.
            if (act == 1 || act == 3) {
                ASSERT_EQ(m.prize.size(), 1u);
                EXPECT_EQ(cls(m.prize[0]), prize_expa);
                EXPECT_EQ(amount(m.prize[0]), act == 1 ? 250 : 1000);
            } else {
                // Gold, two items (a tile counts twice), no experience.
                ASSERT_GE(m.prize.size(), 3u);
                ASSERT_LE(m.prize.size(), 5u);
                EXPECT_EQ(cls(m.prize[0]), prize_gold);
                EXPECT_EQ(amount(m.prize[0]), 200);
                int items = 0;
                // The header counts items while the body moves i, since a tile spans two records.
                // For gold, tile, tile, unit, i goes 1, 3, 4 and items ends at 2.
                for (std::size_t i = 1; i < m.prize.size(); ++items) {
                    const PrizeRecord& p = m.prize[i];
                    EXPECT_NE(cls(p), prize_expa);
                    if (cls(p) == prize_gold) EXPECT_EQ(amount(p), 100);
                    if (cls(p) == prize_expa) EXPECT_EQ(amount(p), 500);
                    i += cls(p) == prize_tile ? 2 : 1;
                }
                EXPECT_EQ(items, 2);
            }
            for (const PrizeRecord& p : m.prize) {
                EXPECT_EQ(p.container_id, "reward");
                EXPECT_EQ(p.shown, 0);
            }
        }
    }
}

TEST_F(CampaignData, RewardRangesBySize) {
    // The first four bounds are for the gold and experience every mission with prizes pays; the
    // item bounds are for gold or experience drawn as an item in between, whose experience may go
    // higher.
    struct Range {
        std::string size;
        int gold_lo, gold_hi, xp_lo, xp_hi, item_gold_lo, item_gold_hi, item_xp_lo, item_xp_hi;
    };
    const Range ranges[] = {
        {"S", 30, 40, 40, 50, 30, 40, 40, 60},
        {"M", 40, 50, 55, 75, 40, 50, 60, 90},
        {"L", 50, 70, 80, 100, 50, 70, 80, 120},
    };
    MissionInputs in = hero_inputs(7);  // favours gold: item gold prizes come up often
    for (const Range& r : ranges) {
        std::set<int> golds, xps;
        int two_items = 0, missions = 0;
        for (int seed = 1; seed <= 1500; ++seed) {
            Rng rng(static_cast<std::uint64_t>(seed));
            const Mission m = create_mission("H2", r.size, 10, in, rng);
            // Capture missions have an empty prize list, so front() and back() below would be
            // undefined. They also stay out of the count the two-item share is taken from.
            if (m.mission_type == "H") continue;
            ++missions;
            ASSERT_GE(m.prize.size(), 3u);
            EXPECT_EQ(cls(m.prize.front()), prize_gold);
            EXPECT_EQ(cls(m.prize.back()), prize_expa);
            golds.insert(amount(m.prize.front()));
            xps.insert(amount(m.prize.back()));
            // Starts as the number of records between the leading gold and the closing experience;
            // the loop then takes one off for each tile.
            std::size_t items = m.prize.size() - 2;
            for (std::size_t i = 1; i + 1 < m.prize.size(); ++i) {
                const PrizeRecord& p = m.prize[i];
                // Drops the second record of a tile from the count and steps over it. Five records
                // of gold, tile, tile, unit, experience start with items at 3 and end at 2.
                if (cls(p) == prize_tile) --items, ++i;
                if (cls(p) == prize_gold) {
                    EXPECT_GE(amount(p), r.item_gold_lo);
                    EXPECT_LE(amount(p), r.item_gold_hi);
                    EXPECT_EQ(amount(p) % 5, 0);
                }
                if (cls(p) == prize_expa) {
                    EXPECT_GE(amount(p), r.item_xp_lo);
                    EXPECT_LE(amount(p), r.item_xp_hi);
                    EXPECT_EQ(amount(p) % 5, 0);
                }
            }
            ASSERT_GE(items, 1u);
            // Only size "L" may hold a second item.
            ASSERT_LE(items, r.size == "L" ? 2u : 1u);
            two_items += items == 2;
        }
        // Amounts move in steps of five, so gold for "S" must be exactly 30, 35 and 40. Comparing
        // whole sets catches both a stray amount and one that is never reached.
        std::set<int> want_gold, want_xp;
        for (int v = r.gold_lo; v <= r.gold_hi; v += 5) want_gold.insert(v);
        for (int v = r.xp_lo; v <= r.xp_hi; v += 5) want_xp.insert(v);
        EXPECT_EQ(golds, want_gold) << r.size;
        EXPECT_EQ(xps, want_xp) << r.size;
        if (r.size == "L") EXPECT_NEAR(two_items / double(missions), 1.0 / 6, 0.04);
    }
}

// ---- classes

TEST_F(CampaignData, PrizeClassesPerHero) {
    struct Case {
        int hero, lives;
        double life_share;  // expected share of class 6
    };
    // Hero 1 favours units: candidates (0, 2, 0, 1).
    const Case cases[] = {{1, 1, 0.4}, {1, 2, 0.2}, {1, 3, 0}, {8, 1, 0}, {11, 1, 0.4}, {11, 5, 0}};
    for (const Case& c : cases) {
        MissionInputs in = hero_inputs(c.hero);
        in.zoloto_total = c.lives;
        std::map<int, int> seen;
        const int n = 20000;
        // One generator runs through all draws of a case, and the seed differs between cases, for
        // example 12 for hero 1 with two lives.
        Rng rng(static_cast<std::uint64_t>(c.hero * 10 + c.lives));
        for (int i = 0; i < n; ++i) ++seen[draw_prize_class(in, rng)];
        EXPECT_NEAR(seen[prize_life] / double(n), c.life_share, 0.015)
            << "hero " << c.hero << ", lives " << c.lives;
        if (c.hero == 11) EXPECT_EQ(seen[prize_unit], 0);
        if (c.hero == 8) EXPECT_EQ(seen[prize_life], 0);
        // The lookups above may have added classes 0 and 6 with a count of zero; both are on the
        // allowed list, so those entries do no harm.
        for (const auto& [k, v] : seen) {
            EXPECT_TRUE(k == 0 || k == 1 || k == 2 || k == 6 || k == in.pref_prize) << k;
        }
    }
    // The favoured class counts twice: hero 1's units are half of all classes.
    MissionInputs in = hero_inputs(1);
    // Five lives rule out life prizes, leaving four candidates of which two are units: 2 / 4 =
    // 0.5.
    in.zoloto_total = 5;
    int units = 0;
    Rng rng(3);
    for (int i = 0; i < 20000; ++i) units += draw_prize_class(in, rng) == prize_unit;
    EXPECT_NEAR(units / 20000.0, 0.5, 0.015);
}

TEST_F(CampaignData, ATilePrizeIsTwoEqualEntries) {
    MissionInputs in = hero_inputs(1);
    // Favouring tiles makes them come up often enough for the count at the end to prove that the
    // pair checks really ran.
    in.pref_prize = prize_tile;
    int tiles = 0;
    for (int seed = 1; seed <= 400; ++seed) {
        Rng rng(static_cast<std::uint64_t>(seed));
        const Mission m = create_mission("I1", "S", 10, in, rng);
        for (std::size_t i = 0; i < m.prize.size(); ++i) {
            if (cls(m.prize[i]) != prize_tile) continue;
            // Must stop the test here, since the next check reads the following record.
            ASSERT_LT(i + 1, m.prize.size());
            EXPECT_EQ(m.prize[i + 1], m.prize[i]);
            EXPECT_NE(std::string("PFSML").find(code(m.prize[i])), std::string::npos);
            ++tiles;
            // Steps over the second copy; otherwise it would be taken for the start of another
            // pair.
            ++i;
        }
    }
    EXPECT_GT(tiles, 100);
}

// Hero 8 draws from every unlockable kind, so every window holds some.
TEST_F(CampaignData, UnitPrizesFollowTheWindowOfTheFinalDifficulty) {
    const MissionInputs in = hero_inputs(8);
    // Bounds on exp_for_kill, indexed by final difficulty minus one: difficulty 1 allows 1 to 2,
    // difficulty 3 allows 2 to 4, difficulty 5 allows 4 to 5.
    const int lo[] = {1, 1, 2, 3, 4}, hi[] = {2, 3, 4, 5, 5};
    for (int fd = 1; fd <= 5; ++fd) {
        int in_window = 0;
        for (int seed = 1; seed <= 300; ++seed) {
            Rng rng(static_cast<std::uint64_t>(seed));
            const auto v = draw_prize_value(prize_unit, "M", fd, false, in, rng);
            ASSERT_TRUE(v);
            const auto u = unit_type(std::get<std::string>(*v));
            ASSERT_TRUE(u);
            // Boss units must not be given away as prizes at any difficulty.
            EXPECT_EQ(u->boss, 0);
            in_window += u->exp_for_kill >= lo[fd - 1] && u->exp_for_kill <= hi[fd - 1];
        }
        // Leaves room for up to five of the 300 draws to fall outside the window.
        EXPECT_GE(in_window, 295) << fd;
    }
}

// Spells of cost 4 and 5 only: the window at final difficulty 5 is 4..99 when a mission is
// made and 5..99 when its prizes are drawn again, its top lowered to the mana cap + 1.
class SpellWindow : public ::testing::Test {
  protected:
    // Shared by SetUp, drawn() and the test bodies: a list changed in a test affects every later
    // drawn() call of that test.
    MissionInputs in;
    void SetUp() override {
        // Each character is one spell code, so these lists hold two spells.
        in.spells_unlocked = "ab";
        in.spells_all_unlockable = "ab";
        in.spells_inventory = in.spells_available = "";
        in.spell_cost = [](const std::string& c) -> std::optional<int> {
            return c == "a" ? 4 : c == "b" ? 5 : 99;
        };
    }
    // Gathers every spell that comes up over 300 seeds, so the result stands for what the window
    // offers rather than for one draw. The mana cap stays set in the shared inputs afterwards.
    std::set<std::string> drawn(bool redraw, int mana_limit) {
        in.mana_limit = mana_limit;
        std::set<std::string> out;
        for (int seed = 1; seed <= 300; ++seed) {
            Rng rng(static_cast<std::uint64_t>(seed));
            out.insert(
                std::get<std::string>(*draw_prize_value(prize_spell, "L", 5, redraw, in, rng)));
        }
        return out;
    }
};

TEST_F(SpellWindow, ARedrawAtFinalDifficultyFiveNoLongerOffersCostFour) {
    // A mana cap of 6 lowers the top to 7: the window is 4..7 for a new mission, which fits both
    // spells, and 5..7 for a redraw, which leaves out "a" at cost 4.
    EXPECT_EQ(drawn(false, 6), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(drawn(true, 6), (std::set<std::string>{"b"}));
    // Mana cap 3: 4..4 when made; empty when redrawn, so after 100 tries any unlockable spell.
    EXPECT_EQ(drawn(false, 3), (std::set<std::string>{"a"}));
    EXPECT_EQ(drawn(true, 3), (std::set<std::string>{"a", "b"}));
}

TEST_F(SpellWindow, OwnedSpellsAreNotOfferedWhileAnotherFits) {
    // Inventory and available spells both count as owned, so filling one list at a time shows that
    // each is honoured.
    in.spells_inventory = "b";
    EXPECT_EQ(drawn(false, 6), (std::set<std::string>{"a"}));
    // Every spell owned: the fallback takes one of all unlockable spells, owned or not.
    in.spells_available = "a";
    // The inventory still holds "b" from above, so together with "a" nothing unowned is left to
    // draw.
    EXPECT_EQ(drawn(false, 6), (std::set<std::string>{"a", "b"}));
}

// A hero whose lists a damaged save emptied still gets prizes from every unlockable kind; with
// nothing at all to draw from, the prize is left out rather than made of an empty code.
TEST(PrizePools, EmptyListsFallBackToEveryUnlockableKind) {
    MissionInputs in;
    // Only the lists of all unlockable kinds are filled; the hero's own unlocked lists stay as
    // constructed, which is what forces the fallback.
    in.units_all_unlockable = "xy";
    in.spells_all_unlockable = "pq";
    // A value of 1 lies inside the unit window of final difficulty 1, so the window itself rejects
    // neither unit.
    in.unit_exp = [](const std::string&) -> std::optional<int> { return 1; };
    in.spell_cost = [](const std::string&) -> std::optional<int> { return 1; };
    std::set<std::string> units, spells;
    for (int seed = 1; seed <= 200; ++seed) {
        Rng rng(static_cast<std::uint64_t>(seed));
        units.insert(std::get<std::string>(*draw_prize_value(prize_unit, "S", 1, false, in, rng)));
        spells.insert(
            std::get<std::string>(*draw_prize_value(prize_spell, "S", 1, false, in, rng)));
    }
    EXPECT_EQ(units, (std::set<std::string>{"x", "y"}));
    EXPECT_EQ(spells, (std::set<std::string>{"p", "q"}));

    MissionInputs none;
    Rng rng(1);
    EXPECT_FALSE(draw_prize_value(prize_unit, "S", 1, false, none, rng));
    EXPECT_FALSE(draw_prize_value(prize_spell, "S", 1, false, none, rng));
    EXPECT_FALSE(draw_prize_value(3, "S", 1, false, none, rng));  // no such class
    // A favoured class counts twice among the candidates, which makes the undrawable unit class
    // likely, and hero 8 gets no life prizes that could take the item's place.
    none.pref_prize = prize_unit;
    none.hero_active = 8;
    const std::vector<PrizeRecord> p = draw_mission_prizes("C", "S", 1, false, none, rng);
    ASSERT_EQ(p.size(), 2u);  // gold and experience; the unit is left out
    for (const PrizeRecord& r : p) EXPECT_NE(cls(r), prize_unit);
}

TEST(FinalDifficulty, TierPlusSize) {
    // The size adds 0 for "S" and "B", 1 for "M" and 2 for "L" to the tier, which is held within 1
    // to 3. Tier "9" with "M" therefore gives 3 + 1 = 4.
    EXPECT_EQ(final_difficulty("1", "S"), 1);
    EXPECT_EQ(final_difficulty("2", "M"), 3);
    EXPECT_EQ(final_difficulty("3", "L"), 5);
    EXPECT_EQ(final_difficulty("3", "B"), 3);
    EXPECT_EQ(final_difficulty("", "L"), 3);   // no tier: 1
    EXPECT_EQ(final_difficulty("9", "M"), 4);  // beyond the tiers: 3
}

// ---- the road map's redraw

TEST_F(CampaignData, RedrawingReplacesOnlyThePrizesOfNodesNotDone) {
    const MissionInputs in = hero_inputs(2, 20, 2);
    Rng rng(5);
    std::vector<CampaignNode> map;
    auto node = [&](const std::string& type, const std::string& size, int done) {
        CampaignNode n;
        // The id is the node's index, so it has to be taken before the push.
        n.mission_id = static_cast<int>(map.size());
        n.done = done;
        // A boss is made directly, as size "B" always yields type "B"; other types are drawn until
        // they come up.
        n.mission = type == "B" ? create_mission("N2", "B", 0, in, rng)
                                : mission_of_type(type == "S" ? "C" : type, "N2", size, in, rng);
        // Type "S" is not among the drawn types, so a "C" mission is relabelled after its prizes
        // were made.
        if (type == "S") n.mission.mission_type = "S";  // a shop keeps its drawn size
        map.push_back(n);
    };
    // The checks below address nodes by this order: 0 done, 1 open, 2 capture, 3 shop, 4 boss.
    node("C", "M", 1);
    node("D", "S", 0);
    node("H", "L", 0);
    node("S", "L", 0);
    node("B", "B", 0);
    const std::vector<CampaignNode> before = map;
    std::vector<PrizeRecord> held = before[1].mission.prize;
    campaign_adjust_prizes(map, in, rng);
    EXPECT_EQ(map[0], before[0]);  // done
    EXPECT_EQ(map[2], before[2]);  // capture
    // Prizes are cleared on copies, so comparing whole nodes covers all their other compared
    // fields, whether or not the node was redrawn.
    for (std::size_t i = 0; i < map.size(); ++i) {
        CampaignNode a = map[i], b = before[i];
        a.mission.prize.clear();
        b.mission.prize.clear();
        EXPECT_EQ(a, b) << "node " << i << " changed beyond its prizes";
    }
    // The shop and the boss follow the rules of their size and type.
    EXPECT_EQ(cls(map[3].mission.prize.front()), prize_gold);
    // 50 is the lowest gold of size "L", the size this shop was made with.
    EXPECT_GE(amount(map[3].mission.prize.front()), 50);
    ASSERT_FALSE(map[4].mission.prize.empty());
    EXPECT_EQ(amount(map[4].mission.prize.front()), 200);
    // Over many redraws the lists do change.
    int changed = 0;
    // Each round compares with the list from before the first redraw. A redraw may repeat it by
    // chance, so more than half of the rounds must differ rather than all.
    for (int i = 0; i < 20; ++i) {
        campaign_adjust_prizes(map, in, rng);
        changed += map[1].mission.prize != held;
    }
    EXPECT_GT(changed, 10);
}

TEST_F(CampaignData, TheProgramWideDrawsReadTheRun) {
    // Both are references to program-wide state, so the writes below are what
    // mission_inputs_from_run() and the create_mission() overload without inputs will read.
    KatkaSave& k = katka();
    GlobalSave& g = global_progress();
    k.hero_active = 8;
    k.zoloto_total = 1;
    k.pref_prize = prize_spell;
    k.campaign_faction = "h";
    k.campaign_diffic = 3;
    g.battles_completed_total = 30;
    // The unlocked lists are indexed by hero number, hence entry 8 for the active hero 8.
    g.units_unlocked[8] = "a";
    g.spells_unlocked[8] = "t";
    const MissionInputs in = mission_inputs_from_run();
    EXPECT_EQ(in.hero_active, 8);
    EXPECT_EQ(in.units_unlocked, "a");
    EXPECT_EQ(in.spells_unlocked, "t");
    EXPECT_EQ(in.campaign_faction, "h");
    EXPECT_EQ(in.tile_types_full_list, "PFSML");
    // The lookups must answer from the catalogue itself, and give no value for a code it doesn't
    // hold.
    EXPECT_EQ(in.unit_exp("a"), unit_type("a")->exp_for_kill);
    EXPECT_EQ(in.spell_cost("t"), spell_type("t")->manacost);
    EXPECT_FALSE(in.unit_exp("\x01"));
    // The "h" boss of the act: its fixed composition, and act 3's experience.
    const Mission m = create_mission("h3", "B", 0);
    // The boss composition is fixed, so it can be compared whole although this overload lets the
    // test choose no seed.
    EXPECT_EQ(m.enemy, "αβγδεαβγδεαβγδεαβγδεαβγδαβγ");
    ASSERT_EQ(m.prize.size(), 1u);
    EXPECT_EQ(amount(m.prize[0]), 1000);
    // A hero number the lists do not hold reads entry 0.
    k.hero_active = 40;
    g.units_unlocked[0] = "fF";
    EXPECT_EQ(mission_inputs_from_run().units_unlocked, "fF");
}

// ---- the battle of a node

TEST(NodeBattle, ConvoyAtStakeBySizeAndType) {
    struct Case {
        const char *type, *size;
        int lives, want;
    };
    // The stake is the lives held, capped at 2 for "S", 3 for "M" and 4 for "L"; an unknown size
    // caps at 3. So "L" with 2 lives stakes 2. A capture mission stakes none, a boss all of them,
    // and negative lives count as 0.
    const Case cases[] = {{"C", "S", 5, 2}, {"C", "M", 5, 3}, {"D", "L", 5, 4}, {"C", "L", 2, 2},
                          {"H", "L", 5, 0}, {"B", "B", 7, 7}, {"C", "X", 9, 3}, {"C", "S", -1, 0}};
    for (const Case& c : cases) {
        Mission m;
        m.mission_type = c.type;
        m.size = c.size;
        EXPECT_EQ(convoy_at_stake(m, c.lives), c.want) << c.type << c.size << c.lives;
    }
}

TEST(NodeBattle, TheNodesMissionReachesTheBattleWhole) {
    KatkaSave k;
    k.zoloto_total = 3;
    CampaignNode n;
    n.mission.enemy = "ффф";
    n.mission.terrain = "RNDS44432";
    n.mission.mission_type = "D";
    n.mission.size = "S";
    n.mission.difficulty = "2";
    // Differs from the two chests a capture mission of size "S" gets, so the value must come from
    // the node and not be worked out anew.
    n.mission.chests = 1;
    n.mission.prize = {{"reward", 4.0, 35.0, 0},
                       {"reward", 0.0, std::string("ж"), 0},
                       {"reward", 6.0, std::string(), 0}};
    k.campaign = {n};
    const std::optional<MissionArgs> a = battle_mission_for_node(k, 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->map, "RNDS44432");
    EXPECT_EQ(a->enemies, "ффф");
    EXPECT_EQ(a->mission_type, "D");
    EXPECT_EQ(a->difficulty, 2);
    // Three lives are held, but size "S" caps the stake at 2.
    EXPECT_EQ(a->convoy, 2);
    EXPECT_EQ(a->chests, 1);
    ASSERT_EQ(a->prizes.size(), 3u);
    // The numeric class 4.0 becomes the text "4", without a decimal part.
    EXPECT_EQ(a->prizes[0].prize_id, "4");
    EXPECT_EQ(a->prizes[0].value, 35);
    EXPECT_EQ(a->prizes[1].prize_id, "0");
    // A one-character code is passed on as its code point held in a double: "ж" is U+0436, so
    // 1078.
    EXPECT_EQ(a->prizes[1].value, static_cast<double>(U'ж'));
    EXPECT_EQ(a->prizes[2].prize_id, "6");
    // The map has one node, so index 1 is just past its end; it and a negative index give no
    // battle.
    EXPECT_FALSE(battle_mission_for_node(k, 1));
    EXPECT_FALSE(battle_mission_for_node(k, -1));
}

}  // namespace
}  // namespace kv
