// The act map generator over many seeds: the shape of every act (stages, shops, the boss and
// its predecessors, rows, offsets, links, no dead end), difficulty and size by act and stage,
// new players' missions, the shop decks, the boss battlefield, the boss draw and its cycle,
// and the program-wide act.
#include "campaign/campaign_map.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "campaign/campaign_fixture.h"
#include "campaign/campaign_install.h"
#include "campaign/mission_strings.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "rules/globals.h"
#include "shell/menus/main_menu.h"
#include "shell/menus/promiser_screen.h"
#include "shell/text/locale.h"

namespace kv {
namespace {

using test::CampaignData;

// Returns pointers into the given act, so the act must outlive the result and must not be resized
// meanwhile. The nodes keep the act's order, which act_fault relies on when it reads the shops of
// stage 9 by position.
std::vector<const CampaignNode*> on_stage(const std::vector<CampaignNode>& act, int stage) {
    std::vector<const CampaignNode*> out;
    for (const CampaignNode& n : act) {
        if (n.stage == stage) out.push_back(&n);
    }
    return out;
}

bool is_shop(const std::string& t) {
    return t == "S" || t == "M" || t == "U" || t == "Y";
}

// Every property an act must have, checked on one act; a message names the first fault.
std::string act_fault(const std::vector<CampaignNode>& act) {
    auto fail = [](int id, const std::string& what) {
        return "node " + std::to_string(id) + ": " + what;
    };
    // This has to come before everything else, because act.back() further down is undefined on an
    // empty vector.
    if (act.empty()) return "no nodes";
    int bosses = 0;
    for (std::size_t i = 0; i < act.size(); ++i) {
        const CampaignNode& n = act[i];
        const int id = static_cast<int>(i);
        // Ids must equal positions in the vector: the predecessor checks below use an id directly
        // as an index.
        if (n.mission_id != id) return fail(id, "mission_id");
        if (n.stage < 1 || n.stage > 10) return fail(id, "stage");
        // Together with the single node required on stage 10, this order makes the boss the last
        // element of the act.
        if (i > 0 && n.stage < act[i - 1].stage) return fail(id, "stages out of order");
        // The comparison is strict, so two nodes of one stage can't share a row. Rows start afresh
        // on each stage.
        if (i > 0 && n.stage == act[i - 1].stage && n.line <= act[i - 1].line)
            return fail(id, "rows out of order");
        // Rows lie on a half-step grid. Row 2.5 doubles to 5 with remainder 0 and passes; row 2.25
        // doubles to 4.5 with remainder 0.5 and fails.
        if (n.line < 0.5 || n.line > 5.5 || std::fmod(n.line * 2, 1.0) != 0)
            return fail(id, "row " + std::to_string(n.line));
        if (n.done != 0) return fail(id, "done");
        // A link of -1 means no predecessor. The range tests come first in the condition, so a
        // wild id is reported and never used as an index.
        for (const int p : {n.id_prev1, n.id_prev2, n.id_prev3}) {
            if (p == -1) continue;
            if (p < 0 || p >= static_cast<int>(act.size()) ||
                act[static_cast<std::size_t>(p)].stage != n.stage - 1)
                return fail(id, "predecessor " + std::to_string(p) + " not on the stage before");
        }
        // With the check above, a first link on every node past stage 1 means that each node can
        // be traced back, stage by stage, to the start of the road.
        if (n.stage > 1 && n.id_prev1 < 0) return fail(id, "no first predecessor");
        if (n.stage == 1 && (n.id_prev1 != -1 || n.id_prev2 != -1 || n.id_prev3 != -1))
            return fail(id, "a predecessor on stage 1");
        if (n.id_prev2 >= 0 && n.id_prev2 == n.id_prev1) return fail(id, "id_prev2 = id_prev1");
        if (n.last) {
            ++bosses;
            if (n.stage != 10) return fail(id, "boss off the last stage");
            if (n.x_offset != 30 || n.y_offset != 0) return fail(id, "boss offsets");
            if (n.mission.mission_type != "B") return fail(id, "boss type");
        } else {
            if (n.x_offset < -15 || n.x_offset > 15 || n.y_offset < -20 || n.y_offset > 20)
                return fail(id, "offsets");
            // These are the stages that shop_stages(10, 3) gives, so this checker fits only acts
            // generated with ten stages and three shop stages.
            const bool shop_stage = n.stage == 3 || n.stage == 6 || n.stage == 9;
            // Comparing the two booleans catches both mistakes at once: a battle on a shop stage
            // and a trader anywhere else.
            if (shop_stage != is_shop(n.mission.mission_type))
                return fail(
                    id, "type " + n.mission.mission_type + " on stage " + std::to_string(n.stage));
            if (n.stage < 10) {
                // Links point backwards only, so finding a way forward means searching the act for
                // a node that names this one. Stage 10 is exempt since nothing follows it.
                bool named = false;
                for (const CampaignNode& m : act)
                    named = named || m.id_prev1 == id || m.id_prev2 == id || m.id_prev3 == id;
                if (!named) return fail(id, "dead end");
            }
        }
    }
    if (bosses != 1) return "bosses: " + std::to_string(bosses);
    for (int s = 1; s <= 10; ++s) {
        const auto st = on_stage(act, s);
        // A want of 0 means the count is not fixed: stages 2, 4, 5, 7 and 8 may hold one to four
        // nodes, which the next check covers.
        const std::size_t want = s == 10 ? 1 : (s == 1 || s == 3 || s == 6 || s == 9) ? 3 : 0;
        if (want && st.size() != want) return "stage " + std::to_string(s) + " count";
        if (st.size() < 1 || st.size() > 4) return "stage " + std::to_string(s) + " count";
        if (s == 3 || s == 6 || s == 9) {
            // The set drops repeats, so three nodes must be three different traders to reach size
            // 3.
            std::set<std::string> traders;
            for (const CampaignNode* n : st) traders.insert(n->mission.mission_type);
            if (traders.size() != 3) return "stage " + std::to_string(s) + " repeats a trader";
        }
    }
    const CampaignNode& boss = act.back();
    // The count check above has already shown that stage 9 holds three nodes, so positions 0 to 2
    // exist. They come in row order, hence the boss's first link must be the shop on the lowest
    // row.
    const auto nine = on_stage(act, 9);
    if (boss.id_prev1 != nine[0]->mission_id || boss.id_prev2 != nine[1]->mission_id ||
        boss.id_prev3 != nine[2]->mission_id)
        return "the boss's predecessors are not the three shops of stage 9";
    return "";
}

// ---- structure

TEST(ShopStages, CeilOfTheShareLessOne) {
    // Ten stages over three shops give a share of 3.33; its multiples 3.33, 6.67 and 10 round up
    // to 4, 7 and 10, and less one they are 3, 6 and 9. For twelve stages and four shops the share
    // is 3, giving 2, 5, 8 and 11.
    EXPECT_EQ(shop_stages(10, 3), (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(shop_stages(10, 1), (std::vector<int>{9}));
    EXPECT_EQ(shop_stages(12, 4), (std::vector<int>{2, 5, 8, 11}));
    EXPECT_TRUE(shop_stages(10, 0).empty());
}

TEST_F(CampaignData, TenThousandActsKeepEveryInvariant) {
    const auto start = std::chrono::steady_clock::now();
    const std::string factions = "IiHhFOoDNnU";
    int several = 0;                      // acts where one node is the third predecessor of several
    std::map<int, MissionInputs> heroes;  // one catalogue cache per hero
    for (int a = 0; a < 10000; ++a) {
        Rng rng(static_cast<std::uint64_t>(a + 1));
        const int act = 1 + a % 3;
        const int hero = 1 + a % 11;
        if (!heroes.count(hero)) heroes[hero] = hero_inputs(hero);
        // The working inputs are a separate object, so the battles, act and faction set below
        // never alter the entry kept for this hero.
        MissionInputs in = heroes[hero];
        // Dividing by 3 first holds the battle count still while the act runs through 1, 2 and 3:
        // turns 0, 1 and 2 all have 0 battles, turns 3, 4 and 5 have 1. The count covers 0 to 24,
        // newcomers and experienced players alike.
        in.battles_completed_total = (a / 3) % 25;
        in.campaign_diffic = act;
        const std::string faction(1, factions[static_cast<std::size_t>(a) % factions.size()]);
        in.campaign_faction = faction;
        const std::vector<CampaignNode> nodes = generate_act(faction, act, 10, 3, in, rng);
        const std::string fault = act_fault(nodes);
        // The test stops at the first bad act. The number printed is a, and the act can be
        // generated again from seed a + 1 with the inputs derived from the same a.
        ASSERT_EQ(fault, "") << "act " << a;
        // Counts how many nodes name the same third predecessor. The boss is left out because its
        // third link is fixed to a shop of stage 9.
        std::map<int, int> thirds;
        for (const CampaignNode& n : nodes)
            if (n.id_prev3 >= 0 && !n.last) ++thirds[n.id_prev3];
        // An act counts once however many such nodes it has, which is why the loop ends at the
        // first one.
        for (const auto& [k, v] : thirds) {
            if (v > 1) {
                ++several;
                break;
            }
        }
    }
    // Kept as they are: the links back make one node lead to several in about half the acts.
    EXPECT_GT(several, 3000);
    EXPECT_LT(several, 7000);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The time is only written to the test report; no limit is asserted, so a slow machine can't
    // fail the test.
    RecordProperty("seconds", std::to_string(seconds));
    RecordProperty("acts_with_a_shared_third_predecessor", std::to_string(several));
}

// A stage of one node after a stage of one node leaves nothing but the first predecessor: the
// extra link never repeats it.
TEST(ActStructure, TheSecondPredecessorIsNeverTheFirst) {
    for (int seed = 1; seed <= 3000; ++seed) {
        Rng rng(static_cast<std::uint64_t>(seed));
        for (const CampaignNode& n : build_act_structure(10, 3, rng)) {
            // Nodes without a second link are skipped. On stage 1 both links are -1 and would
            // compare as equal.
            if (n.id_prev2 >= 0) ASSERT_NE(n.id_prev2, n.id_prev1);
        }
    }
}

TEST(ActStructure, OddSizesStillGiveAPlayableRoad) {
    // The sizes are a road of a single stage, one asked for more shops than it has stages, and a
    // short one with one shop.
    for (const auto& [stages, shops] : std::vector<std::pair<int, int>>{{1, 0}, {2, 3}, {5, 1}}) {
        Rng rng(3);
        int tries = 0;
        const std::vector<CampaignNode> act = build_act_structure(stages, shops, rng, &tries);
        ASSERT_FALSE(act.empty());
        EXPECT_EQ(act.back().stage, stages);
        EXPECT_EQ(act.back().last, 1);
        EXPECT_FALSE(act_has_dead_end(act));
        // The number of attempts comes back through the pointer. Staying below the limit shows
        // that the road was found before the attempts ran out.
        EXPECT_LT(tries, act_structure_tries);
    }
}

// Nodes 0 and 1 stand on stage 1 and node 2 on stage 2. While node 2 names only node 0, node 1
// leads nowhere. Naming node 1 as the third predecessor cures it, which shows that the third link
// counts as a way forward too.
TEST(ActStructure, ADeadEndIsFound) {
    std::vector<CampaignNode> act(3);
    for (int i = 0; i < 3; ++i) act[static_cast<std::size_t>(i)].mission_id = i;
    act[0].stage = act[1].stage = 1;
    act[2].stage = 2;
    act[2].id_prev1 = 0;
    EXPECT_TRUE(act_has_dead_end(act));
    act[2].id_prev3 = 1;
    EXPECT_FALSE(act_has_dead_end(act));
}

// ---- missions of the act

TEST_F(CampaignData, DifficultyAndSizeByActAndStage) {
    // One row covers the stages first to last, both included. Difficulty is a single value for the
    // range, while sizes holds the expected share of each size.
    struct Row {
        int act, first, last;
        std::string difficulty;
        std::map<std::string, double> sizes;
    };
    // The ranges cover stages 1 to 9 of each act and leave out the boss on stage 10. Shops are
    // counted like battles, since the loop does not filter by mission type.
    const Row rows[] = {
        {1, 1, 4, "1", {{"S", 1}}},
        {1, 5, 9, "2", {{"S", 0.5}, {"M", 0.5}}},
        {2, 1, 2, "1", {{"S", 0.5}, {"M", 0.5}}},
        {2, 3, 6, "2", {{"S", 0.2}, {"M", 0.6}, {"L", 0.2}}},
        {2, 7, 9, "3", {{"M", 0.75}, {"L", 0.25}}},
        {3, 1, 3, "2", {{"M", 0.75}, {"L", 0.25}}},
        {3, 4, 9, "3", {{"M", 0.5}, {"L", 0.5}}},
    };
    for (const Row& r : rows) {
        MissionInputs in = hero_inputs(1, 20, r.act);
        std::map<std::string, int> sizes;
        int total = 0;
        for (int seed = 1; seed <= 300; ++seed) {
            Rng rng(static_cast<std::uint64_t>(seed));
            for (const CampaignNode& n : generate_act("I", r.act, 10, 3, in, rng)) {
                if (n.stage < r.first || n.stage > r.last) continue;
                ASSERT_EQ(n.mission.difficulty, r.difficulty)
                    << "act " << r.act << " stage " << n.stage;
                // Size is drawn at random, so it is tallied here and judged as a share afterwards.
                // Even the shortest range, stages 1 and 2, yields at least 1200 nodes over 300
                // seeds: three on stage 1 and one or more on stage 2.
                ++sizes[n.mission.size];
                ++total;
            }
        }
        for (const auto& [size, share] : r.sizes)
            EXPECT_NEAR(sizes[size] / double(total), share, 0.03)
                << "act " << r.act << " stages " << r.first << ".." << r.last << " " << size;
        // The loop above catches an expected size that never came up, because the lookup then
        // gives 0 and the share is off. This one catches the reverse, a size that the row does not
        // list.
        for (const auto& [size, n] : sizes) EXPECT_TRUE(r.sizes.count(size)) << size;
    }
}

// A first run: stages 1, 2 and 4 are convoy missions of the factions H, I and N, with the
// newcomers' compositions.
TEST_F(CampaignData, ANewPlayersFirstStagesAreConvoysOfThreeFactions) {
    const MissionInputs in = hero_inputs(1, 0, 1);
    std::set<std::string> factions;
    for (int seed = 1; seed <= 300; ++seed) {
        Rng rng(static_cast<std::uint64_t>(seed));
        for (const CampaignNode& n : generate_act("O", 1, 10, 3, in, rng)) {
            // Stage 3 is passed over because it holds shops, which have no convoy.
            if (n.stage != 1 && n.stage != 2 && n.stage != 4) continue;
            ASSERT_EQ(n.mission.mission_type, "C");
            bool newcomer = false;
            for (const char f : std::string("HIN")) {
                for (std::string_view c : newcomer_compositions(static_cast<unsigned char>(f))) {
                    if (n.mission.enemy == c) {
                        newcomer = true;
                        factions.insert(std::string(1, f));
                    }
                }
            }
            ASSERT_TRUE(newcomer) << n.mission.enemy;
        }
    }
    // Equality says that all three factions really turned up over the seeds; the assertion inside
    // the loop only says that no other composition did.
    EXPECT_EQ(factions, (std::set<std::string>{"H", "I", "N"}));
}

TEST_F(CampaignData, NoTwoNodesOfAStageShareTheirEnemies) {
    for (int seed = 1; seed <= 500; ++seed) {
        Rng rng(static_cast<std::uint64_t>(seed));
        // Hero, battles and act all vary with the seed, so the rule is tried on newcomers as well
        // as experienced players. The act goes into both the inputs and the generate_act call, and
        // the two must agree.
        const MissionInputs in = hero_inputs(1 + seed % 11, seed % 20, 1 + seed % 3);
        const std::vector<CampaignNode> act = generate_act("D", 1 + seed % 3, 10, 3, in, rng);
        for (std::size_t i = 0; i < act.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                // Every pair on a stage is compared, not just neighbours, and shops are included.
                if (act[j].stage == act[i].stage && !act[i].last)
                    ASSERT_NE(act[j].mission.enemy, act[i].mission.enemy) << "seed " << seed;
            }
            // An experienced player never meets one mission type twice in a row on a stage.
            const long long s = in.battles_completed_total + act[i].stage - 1 - (act[i].stage > 3) -
                                (act[i].stage > 6);
            // Here s is the number of battles behind the player on reaching the stage, with shop
            // stages already passed taken off. With 5 battles at the start, stage 7 gives 5 + 6 -
            // 1 - 1 = 9, which is over 8, so the rule applies. Only neighbouring rows are
            // compared, and stages divisible by 3 are skipped as shops.
            if (s > 8 && i > 0 && act[i - 1].stage == act[i].stage && act[i].stage % 3 != 0 &&
                !act[i].last)
                ASSERT_NE(act[i - 1].mission.mission_type, act[i].mission.mission_type);
        }
    }
}

TEST_F(CampaignData, ShopDecksByBattlesAndHero) {
    struct Case {
        int hero, battles;
        std::string deck;
    };
    // Hero 1 gains trader Y between 7 and 8 battles. Hero 8 still lacks it at 30, while hero 11
    // has it from the start and never gets U.
    const Case cases[] = {{1, 7, "SMU"},  {1, 8, "SMUY"},  {8, 30, "SMU"},
                          {11, 0, "SMY"}, {11, 30, "SMY"}, {4, 100, "SMUY"}};
    for (const Case& c : cases) {
        const MissionInputs in = hero_inputs(c.hero, c.battles, 2);
        std::set<char> seen;
        for (int seed = 1; seed <= 100; ++seed) {
            Rng rng(static_cast<std::uint64_t>(seed));
            for (const CampaignNode& n : generate_act("I", 2, 10, 3, in, rng)) {
                if (is_shop(n.mission.mission_type)) seen.insert(n.mission.mission_type[0]);
            }
        }
        std::set<char> want(c.deck.begin(), c.deck.end());
        // Each hero sees 900 shops here, nine an act over 100 seeds. Equality fails both on a
        // trader that should not appear and on one that never does.
        EXPECT_EQ(seen, want) << "hero " << c.hero << ", " << c.battles << " battles";
    }
}

TEST_F(CampaignData, TheBossBattlefieldOfEachFaction) {
    // Maps a faction letter to the middle of its map names. Lower-case i, o and n use the capital
    // with a 2, so faction i fights on Map_BFI21 to Map_BFI25. Faction h has no entry because it
    // uses another board, and looking it up with at() would throw.
    const std::map<std::string, std::string> maps{{"I", "I"},  {"i", "I2"}, {"H", "H"}, {"F", "F"},
                                                  {"O", "O"},  {"o", "O2"}, {"D", "D"}, {"N", "N"},
                                                  {"n", "N2"}, {"U", "U"}};
    for (const char f : std::string("IiHhFOoDNnU")) {
        const std::string faction(1, f);
        MissionInputs in = hero_inputs(2, 20, 2);
        in.campaign_faction = faction;
        std::set<std::string> terrains;
        for (int seed = 1; seed <= 60; ++seed) {
            Rng rng(static_cast<std::uint64_t>(seed));
            const CampaignNode boss = generate_act(faction, 2, 10, 3, in, rng).back();
            EXPECT_EQ(boss.mission.size, "B");
            EXPECT_EQ(boss.mission.difficulty, "2");
            terrains.insert(boss.mission.terrain);
            if (f == 'h') EXPECT_EQ(boss.mission.enemy, kHeroBossEnemies);
        }
        std::set<std::string> want;
        if (f == 'h') {
            want.insert("RNDB44432");
        } else {
            // The set must hold exactly these five boards, so each has to be drawn at least once
            // in 60 seeds.
            for (int d = 1; d <= 5; ++d)
                want.insert("Map_BF" + maps.at(faction) + std::to_string(d));
        }
        EXPECT_EQ(terrains, want) << faction;
        // Its unit is a boss kind.
        const std::optional<Unit> u = boss_type(faction);
        // Stops the test on an empty result, since the lines below dereference it.
        ASSERT_TRUE(u) << faction;
        EXPECT_EQ(u->boss, 1) << faction;
        EXPECT_EQ(u->letter, std::string(boss_faction(faction)->unit));
    }
    EXPECT_FALSE(boss_type("X"));
    // A faction of no boss fights on the random boss board rather than a map that is not there.
    Rng rng(1);
    EXPECT_EQ(generate_act("X", 1, 10, 3, hero_inputs(1), rng).back().mission.terrain, "RNDB44432");
}

// ---- the boss draw

TEST(ChooseBoss, PoolsByActDifficultyAndHero) {
    struct Case {
        int act, total, hero;
        std::string pool;
    };
    // In these cases the pool widens with act plus difficulty: a sum of 2 gives three bosses, 3
    // gives six and 4 or more gives all eleven. Hero 11 draws from the same pools without F, N and
    // h.
    const Case cases[] = {
        {1, 1, 1, "inO"},         {1, 2, 1, "inOIoF"},      {2, 1, 1, "inOIoF"},
        {2, 2, 1, "inOIoFDHUNh"}, {1, 3, 1, "inOIoFDHUNh"}, {3, 1, 1, "inOIoFDHUNh"},
        {1, 1, 11, "inO"},        {2, 1, 11, "inOIo"},      {3, 3, 11, "inOIoDHU"},
    };
    for (const Case& c : cases) {
        std::set<char> seen;
        Rng rng(9);
        for (int i = 0; i < 2000; ++i) {
            // The record of bosses met starts empty on every draw, so the cycle can't narrow the
            // pool. The generator carries on from draw to draw.
            std::string psb;
            seen.insert(choose_boss(c.act, c.total, c.hero, psb, rng)[0]);
        }
        EXPECT_EQ(seen, std::set<char>(c.pool.begin(), c.pool.end()))
            << "act " << c.act << ", difficulty " << c.total << ", hero " << c.hero;
    }
}

TEST(ChooseBoss, TheCycleSkipsBossesMetAndStartsAgainWhenFull) {
    Rng rng(4);
    // Act 1 on difficulty 1 draws from i, n and O. With i and O met only n is left, so every draw
    // must give it. The record stays as it was: choose_boss does not add the boss it returns.
    std::string psb = "iO";
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(choose_boss(1, 1, 1, psb, rng), "n");
        EXPECT_EQ(psb, "iO");
    }
    // Every letter of the pool met: the cycle is emptied and any letter may come, the last
    // one met included.
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        // Refilled on every turn because the call empties it. The x belongs to no pool and must
        // not stop the cycle from counting as full.
        psb = "nOix";
        seen.insert(choose_boss(1, 1, 1, psb, rng));
        EXPECT_EQ(psb, "");
    }
    EXPECT_EQ(seen, (std::set<std::string>{"i", "n", "O"}));
    // Hero 11's pool is full without the three it never meets.
    psb = "inOIoDHU";
    choose_boss(3, 1, 11, psb, rng);
    EXPECT_EQ(psb, "");
}

TEST_F(CampaignData, TheProgramWideActAndBossReadAndSetTheRun) {
    KatkaSave& k = katka();
    GlobalSave& g = global_progress();
    // Act 1 on difficulty 3 opens the full pool, so there are plenty of bosses left once i and n
    // are ruled out by the record.
    g.total_diffic = 3;
    g.psb = "in";
    k.campaign_diffic = 1;
    // The position and the trade are leftovers of an earlier act, put here so that the checks
    // below can tell that create_campaign clears them.
    k.mission_id_from = 4;
    k.mission_id_to = 5;
    k.trades.push_back(Trade{});
    k.campaign_faction = choose_boss();
    EXPECT_EQ(g.psb, "in");
    EXPECT_NE(k.campaign_faction, "i");
    EXPECT_NE(k.campaign_faction, "n");
    create_campaign(k.campaign_faction, 1, 10, 3);
    EXPECT_EQ(globals().boss_diffic, 2);  // act 1 on the hardest difficulty
    EXPECT_EQ(act_fault(k.campaign), "");
    EXPECT_EQ(k.mission_id_from, -1);
    EXPECT_EQ(k.mission_id_to, -1);
    EXPECT_TRUE(k.trades.empty());
    ASSERT_TRUE(boss_type());
    EXPECT_EQ(boss_type()->letter, std::string(boss_faction(k.campaign_faction)->unit));
    g.total_diffic = 1;
    create_campaign("I", 3, 10, 3);
    EXPECT_EQ(globals().boss_diffic, 3);
    // Out of range: brought into the game's ranges, never a crash.
    create_campaign("I", 7, -2, 9);
    // Asking for -2 stages gives a road of one node, which is the boss itself, and act 7 is played
    // as act 3, hence difficulty 3.
    EXPECT_EQ(k.campaign.size(), 1u);
    EXPECT_EQ(k.campaign[0].last, 1);
    EXPECT_EQ(k.campaign[0].mission.difficulty, "3");
}

// The thanks screen reaches the act's boss through the campaign; its own fallback table
// names the same kinds.
TEST(BossHook, TheInstalledCampaignNamesEachFactionsBoss) {
    // The hooks are shared by the whole program. Clearing them first proves that boss_code comes
    // from install_campaign, and clearing them at the end keeps it from reaching later tests.
    main_menu_hooks() = MainMenuHooks{};
    install_campaign();
    ASSERT_TRUE(main_menu_hooks().boss_code);
    for (const char f : std::string("IiHhFOoDNnU")) {
        const std::string faction(1, f);
        EXPECT_EQ(main_menu_hooks().boss_code(faction), boss_faction(faction)->unit);
        // The same letter is looked up in two separate places, so a boss changed in one and not
        // the other fails here.
        EXPECT_EQ(main_menu_hooks().boss_code(faction), faction_boss_code(faction));
    }
    EXPECT_EQ(main_menu_hooks().boss_code("X"), "");
    main_menu_hooks() = MainMenuHooks{};
    uninstall_quest_hooks();
}

// ---- texts

TEST(MissionTexts, EveryTypeHasItsNameAndGoalInEveryLanguage) {
    LocaleTable table;
    ASSERT_TRUE(table.load_file(std::string(KORVANE_DATA_DIR) + "/locale.csv"));
    // Each mission type maps to its name key and its goal key. Traders have a name but an empty
    // goal, and the unknown type "?" borrows the convoy's name without its goal.
    const std::map<std::string, std::pair<std::string, std::string>> keys{
        {"C", {"convoy", "convoy_desc"}},
        {"D", {"defense", "defense_desc"}},
        {"H", {"capture", "capture_desc"}},
        {"B", {"boss", "boss_desc"}},
        {"S", {"merchant", ""}},
        {"M", {"arcanist", ""}},
        {"U", {"blacksmith", ""}},
        {"Y", {"mystery", ""}},
        {"?", {"convoy", ""}},
    };
    for (const auto& [type, k] : keys) {
        EXPECT_EQ(mission_type_key(type), k.first) << type;
        EXPECT_EQ(mission_goal_key(type), k.second) << type;
        for (const std::string& key : {k.first, k.second}) {
            // An empty key means that the type has no such text, so there is nothing to look up in
            // the table.
            if (key.empty()) continue;
            ASSERT_TRUE(table.has(key)) << key;
            for (int lang = 0; lang < locale_count; ++lang)
                EXPECT_FALSE(table.text(key, lang).empty()) << key << " " << language_name(lang);
        }
    }
    EXPECT_EQ(mission_goals("S"), "");
}

}  // namespace
}  // namespace kv
