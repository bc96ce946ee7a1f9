// The skill tree screen over the real frame loop: the tree of the run's hero laid out by stage
// and line, buy buttons on the open nodes only, a purchase on release that rebuilds the screen,
// saves the run and refuses what the run cannot pay; the perk row's icons; the hints and red
// numbers of the node and level icons; the level row of the new-run screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "campaign/campaign_install.h"
#include "campaign/heroes/hero.h"
#include "campaign/heroes/hero_trees.h"
#include "campaign/katka_create.h"
#include "meta_ui/hub_screen_test.h"
#include "meta_ui/meta_ui_install.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/o_meta_perk_icon.h"
#include "meta_ui/skills/o_meta_skill_icon.h"
#include "meta_ui/skills/o_meta_skill_menu.h"
#include "platform/engine/input_script.h"
#include "rules/services.h"
#include "shell/menus/main_menu.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

// ---- the rules of the icons, on plain run data

TEST(PerkRow, WhichIconsARowShows) {
    // The lists are compared whole, so the tests on this row check the order of the icons as well
    // as which ones are there.
    KatkaSave k;
    k.take_button = 0;
    const std::vector<std::string> base = {"unit_limit", "mana_icon", "start_deploy",
                                           "deploy_distance"};
    // The second argument adds the hand limits of the skill tree screen and the third says whether
    // the hero is unlocked. A false third argument empties the row only while the second is false,
    // as the two checks below show.
    EXPECT_EQ(perk_icon_types(k, false), base);
    // A locked hero on the new-run screen: not even the base icons.
    EXPECT_TRUE(perk_icon_types(k, false, false).empty());
    // The skill tree screen always shows the hand limits, for any hero.
    std::vector<std::string> tree = base;
    for (const char* t : {"spells_limit", "tiles_limit", "unitpool_limit"}) tree.emplace_back(t);
    EXPECT_EQ(perk_icon_types(k, true, false), tree);

    // Each case changes a fresh default run through `set`; `extra` is what must then follow the
    // four base icons. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Case {
        void (*set)(KatkaSave&);
        std::vector<std::string> extra;
    };
    const Case cases[] = {
        {[](KatkaSave& r) { r.take_button = 1; }, {"take_button"}},
        {[](KatkaSave& r) { r.take_button = 2; }, {"take_button_free"}},
        // A perk lowered to 0 or below is not shown.
        {[](KatkaSave& r) { r.start_energy_sparks = 0; }, {}},
        {[](KatkaSave& r) { r.start_energy_sparks = -1; }, {}},
        {[](KatkaSave& r) {
             // Three perks at once fix their order within the row: cooldown first, then evacuation
             // mana, then sparks, whatever order the fields are set in.
             r.start_energy_sparks = 2;
             r.mana_for_our_evac = 1;
             r.start_cooldown_decrease = 1;
         },
         {"start_cooldown_decrease", "mana_for_our_evac", "start_energy_sparks"}},
    };
    for (const Case& c : cases) {
        KatkaSave r;
        c.set(r);
        std::vector<std::string> want = base;
        want.insert(want.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(perk_icon_types(r, false), want);
    }
}

TEST(PerkRow, HintsCarryTheCurrentValues) {
    KatkaSave k;
    k.start_mana = 2;
    k.mana_limit = 6;
    // A zero is still written out in the mana hint, although a perk icon of its own would be
    // hidden at 0.
    k.mana_per_turn = 0;
    k.start_cooldown_decrease = 1;
    EXPECT_EQ(perk_hint("mana_icon", k), Text("start_mana") + " 2\n" + Text("mana_limit") + " 6\n" +
                                             Text("mana_per_turn") + " 0");
    // The decrease is stored as a positive 1 and printed as -1, the change the player sees in the
    // cooldown.
    EXPECT_EQ(perk_hint("start_cooldown_decrease", k), Text("start_cooldown_decrease") + " -1");
    // This hint is the bare text with no number after it, and an unknown icon type gives an empty
    // hint rather than a failure.
    EXPECT_EQ(perk_hint("mana_for_our_kill", k), Text("mana_for_our_kill"));
    EXPECT_EQ(perk_hint("nonsense", k), "");
}

TEST(SkillIcons, HintsAndRedNumbers) {
    // `red` is the expected result of effect_value_not_positive, which looks at the value alone
    // and not at the effect's name.
    struct Case {
        const char* effect;
        NumOrText value;
        std::string hint;
        bool red;
    };
    // Colour follows the stored value, not the printed sign: start_cooldown_decrease of 1 reads as
    // -1 and yet stays white, while zoloto_total of 0 is red because zero is not positive.
    const Case cases[] = {
        {"units_limit", 1.0, Text("limit_units_on_board") + " +1", false},
        {"mana_per_turn", -1.0, Text("mana_per_turn") + " -1", true},
        {"money", -100.0, Text("gold") + " -100", true},
        {"zoloto_total", 0.0, Text("lives") + " 0", true},
        {"spells_limit", 2.0, Text("spells_limit") + " +2", false},
        {"start_cooldown_decrease", 1.0, Text("start_cooldown_decrease") + " -1", false},
        {"mana_for_enemy_kill", 1.0, Text("mana_for_enemy_kill"), false},
        {"alma_has_armor", 1.0, Text("alma_has_armor"), false},
        {"expa", 50.0, "", false},
        {"none", 0.0, "", true},
        // A letter code always counts as white; a digit code counts as its number.
        {"units_inventory", std::string("h"), Text("extra_units") + "\n", false},
        {"spells_inventory", std::string("2"), Text("extra_spell") + "\n", false},
        {"spells_inventory", std::string("0"), Text("extra_spell") + "\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        const std::string h = skill_effect_hint(c.effect, c.value);
        // For a text value only the opening of the hint, up to and including the line break, is
        // compared; what follows depends on the code's unit or spell. A numeric value must give
        // exactly the expected hint.
        if (std::get_if<std::string>(&c.value)) {
            EXPECT_EQ(h.substr(0, c.hint.size()), c.hint);
        } else {
            EXPECT_EQ(h, c.hint);
        }
        EXPECT_EQ(effect_value_not_positive(c.value), c.red);
    }
    // An effect with no value at all is not red.
    EXPECT_FALSE(effect_value_not_positive(std::nullopt));
}

// ---- the screen

class SkillTree : public test::HubScreenTest {
  protected:
    // The save hook is replaced only after the run has been created, so `saves` counts just what
    // the test itself causes.
    void SetUp() override {
        HubScreenTest::SetUp();
        global_progress().heroes_unlocked[1] = 1;
        create_katka_with_hero(1);
        services().save_katka = [this] { ++saves; };
    }
    // The hook captures this fixture, so it is cleared before the fixture goes away; a later save
    // would otherwise call into a dead object.
    void TearDown() override {
        services().save_katka = nullptr;
        HubScreenTest::TearDown();
    }
    // Asks for the screen by name and for the switch to the meta state, then runs three frames so
    // that the screen's objects exist when the test looks for them.
    void open(const std::string& screen) {
        app().meta_screen = screen;
        app().paused = std::string(app_states::to_meta);
        s->frames(3);
    }
    // Press at one scene point, release at another.
    void drag(double x0, double y0, double x1, double y1) {
        // The script takes window coordinates, so both scene points are converted first.
        const auto [ax, ay] = window_point(x0, y0);
        const auto [bx, by] = window_point(x1, y1);
        // Script times are absolute frame numbers, so they are built from the current frame.
        // Starting at frame 100, the pointer moves at 100, presses at 101, reaches the second
        // point at 102, releases at 104 and is parked away from the tree at 106.
        const std::int64_t f = s->engine->frame();
        const auto at = [&](std::int64_t d) { return std::to_string(f + d); };
        play(at(0) + " move " + std::to_string(ax) + " " + std::to_string(ay) + "\n" + at(1) +
                 " press left\n" + at(2) + " move " + std::to_string(bx) + " " +
                 std::to_string(by) + "\n" + at(4) + " release left\n" + at(6) + " move 5 1070\n",
             8);
    }
    // Looks the icon up by node index through the menu's list of ids and gives null without a
    // menu, for an index out of range or for an instance that is gone. A purchase rebuilds the
    // icons, so call this again afterwards instead of keeping the pointer.
    o_meta_skill_icon* icon(int i) {
        o_meta_skill_menu* m = s->scene().first<o_meta_skill_menu>();
        if (!m || i < 0 || static_cast<std::size_t>(i) >= m->unlocks.size()) return nullptr;
        return s->scene().find<o_meta_skill_icon>(m->unlocks[static_cast<std::size_t>(i)]);
    }
    int buttons() { return s->scene().count<o_meta_skill_buybutton>(); }
    int saves = 0;
};

TEST_F(SkillTree, TheTreeIsLaidOutWithButtonsOnTheOpenNodesOnly) {
    open("Skills");
    o_meta_skill_menu* m = s->scene().first<o_meta_skill_menu>();
    ASSERT_NE(m, nullptr);
    const KatkaSave& k = katka();
    ASSERT_EQ(m->unlocks.size(), k.skill_tree.size());
    // Eight stages and five lines leave seven and four gaps, the divisors used for the positions
    // below.
    EXPECT_EQ(m->st_max_stage, 8);
    EXPECT_DOUBLE_EQ(m->st_max_line, 5);
    int open_nodes = 0;
    for (std::size_t i = 0; i < k.skill_tree.size(); ++i) {
        const o_meta_skill_icon* c = icon(static_cast<int>(i));
        ASSERT_NE(c, nullptr);
        const SkillNode& n = k.skill_tree[i];
        // Stage 1 stands at the left edge and stage 8 at the right one; stage 3, for example, lies
        // two sevenths of the width in. Lines are spread over the height in the same way.
        EXPECT_DOUBLE_EQ(c->x, m->unlocks_x + (n.stage - 1) * m->unlocks_width / 7);
        EXPECT_DOUBLE_EQ(c->y, m->unlocks_y + (n.line - 1) * m->unlocks_height / 4);
        EXPECT_EQ(c->ready_to_buy, skill_node_open(k.skill_tree, static_cast<int>(i)) ? 1 : 0);
        // Icon and button must agree both ways: an open node has a button and any other node has
        // none.
        EXPECT_EQ(c->buy_button.is_none(), c->ready_to_buy == 0);
        open_nodes += c->ready_to_buy;
    }
    // Without an open node the button checks would pass while proving nothing.
    EXPECT_GT(open_nodes, 0);
    // Counting the buttons in the scene also catches one that no icon refers to.
    EXPECT_EQ(buttons(), open_nodes);
    // The perk row: the base icons and the hand limits, centred below the tree.
    ASSERT_GE(m->perks.size(), 7u);
    EXPECT_GT(m->perks_y, m->unlocks_y + m->unlocks_height);
}

TEST_F(SkillTree, APurchaseOnReleaseRebuildsTheScreenAndSavesTheRun) {
    KatkaSave& k = katka();
    // Picks the first open node with a price above zero, since a free node could not show a
    // refusal for lack of experience.
    int root = -1;
    for (std::size_t i = 0; i < k.skill_tree.size() && root < 0; ++i)
        if (skill_node_open(k.skill_tree, static_cast<int>(i)) && k.skill_tree[i].expa > 0)
            root = static_cast<int>(i);
    ASSERT_GE(root, 0);
    const int price = k.skill_tree[static_cast<std::size_t>(root)].expa;
    // `k` refers to the live run, so a change here is what the screen reads on its next frame.
    k.expa = price - 1;
    open("Skills");
    ASSERT_NE(icon(root), nullptr);
    // The position is copied because the purchase replaces the icon, and the same spot is used for
    // both drags.
    const double nx = icon(root)->x, ny = icon(root)->y;
    // One experience short: the button stays inactive and the release buys nothing.
    drag(10, 900, nx, ny);
    EXPECT_EQ(k.skill_tree[static_cast<std::size_t>(root)].locked, 1);
    EXPECT_EQ(saves, 0);

    // Five more than the price, so that exactly 5 must remain and a second charge would show.
    k.expa = price + 5;
    const int buttons_before = buttons();
    const std::string mana_before =
        std::to_string(k.start_mana) + "/" + std::to_string(k.mana_limit);
    // Pressed elsewhere, released over the node: bought.
    drag(10, 900, nx, ny);
    EXPECT_EQ(k.skill_tree[static_cast<std::size_t>(root)].locked, 0);
    EXPECT_EQ(k.expa, 5);
    EXPECT_EQ(saves, 1);
    ASSERT_NE(icon(root), nullptr);
    EXPECT_EQ(icon(root)->locked, 0);
    EXPECT_TRUE(icon(root)->buy_button.is_none());
    // The nodes it opens have their buttons now; a stale button is gone.
    int opened = 0;
    for (std::size_t i = 0; i < k.skill_tree.size(); ++i) {
        const SkillNode& n = k.skill_tree[i];
        // Having the bought node as any one of its three predecessors is enough for a node to
        // open.
        if (n.id_prev1 == root || n.id_prev2 == root || n.id_prev3 == root) {
            ++opened;
            EXPECT_EQ(icon(static_cast<int>(i))->ready_to_buy, 1);
        }
    }
    // The bought node loses its button and each opened node gains one: 3 buttons before and 2
    // nodes opened make 4. The sum relies on none of the opened nodes having been open already
    // through another predecessor.
    EXPECT_EQ(buttons(), buttons_before - 1 + opened);
    // Nothing is bought twice by the next frames.
    s->frames(5);
    EXPECT_EQ(k.expa, 5);
    EXPECT_EQ(saves, 1);
}

TEST_F(SkillTree, APenaltysButtonWakesOnlyWhileANodeItOpensIsAffordable) {
    KatkaSave& k = katka();
    // A tree of two nodes: a free penalty, and behind it a node that costs 40.
    k.skill_tree = std::vector<SkillNode>(2);
    k.skill_tree[0].effect = "mana_per_turn";
    k.skill_tree[0].value = -1.0;
    k.skill_tree[0].expa = 0;
    k.skill_tree[1].effect = "start_mana";
    k.skill_tree[1].value = 1.0;
    k.skill_tree[1].expa = 40;
    k.skill_tree[1].id_prev1 = 0;
    k.skill_tree[1].stage = 2;
    number_skill_nodes(k.skill_tree);
    // One short of the second node's price. The penalty itself costs nothing, so only the node
    // behind it can keep its button asleep.
    k.expa = 39;
    open("Skills");
    ASSERT_NE(icon(0), nullptr);
    // The button pointer may be kept over the next frame because a change of experience alone does
    // not rebuild the screen. After the purchase below it must not be used again.
    auto* b = s->scene().find<o_meta_skill_buybutton>(icon(0)->buy_button);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->negative, 1);
    EXPECT_EQ(b->inactive, 1);
    EXPECT_TRUE(icon(1)->buy_button.is_none());
    EXPECT_TRUE(icon(0)->hint2.empty());  // no "Click to buy" on an inactive button
    k.expa = 40;
    // The button judges affordability again during a frame, so one has to pass after the change.
    s->frames(1);
    EXPECT_EQ(b->inactive, 0);
    const int mana = k.mana_per_turn;
    // Buys by node index directly, with no pointer involved. The price is 0, so experience stays
    // at 40 while mana per turn drops by 1.
    ASSERT_TRUE(meta_buy_skill(s->scene(), 0));
    EXPECT_EQ(k.mana_per_turn, mana - 1);
    EXPECT_EQ(k.expa, 40);
    s->frames(1);
    ASSERT_NE(icon(1), nullptr);
    EXPECT_EQ(icon(1)->ready_to_buy, 1);
    EXPECT_FALSE(icon(1)->buy_button.is_none());
}

// The tree's achievements look at the whole tree whenever the store client is ready, so what
// was bought while it was away counts at the next purchase.
TEST_F(SkillTree, AchievementsWaitForTheStoreClient) {
    // Captured by reference, so the later change to 2 is seen by the hook without installing it
    // again.
    int store = 0;
    std::vector<std::string> granted;
    services().steam_api = [&] { return store; };
    // `granted` plays the store's memory: an achievement counts as held once its id has been
    // pushed there.
    services().achievement_get = [&](const std::string& id) {
        return std::find(granted.begin(), granted.end(), id) != granted.end() ? 1 : 0;
    };
    services().achievement_set = [&](const std::string& id) { granted.push_back(id); };
    KatkaSave& k = katka();
    k.expa = 1000000;
    k.money = 100000;
    // Every node of hero 1's lower half but the last, bought with the store away.
    std::vector<int> low;
    for (const SkillNode& n : k.skill_tree)
        if (n.line < 3) low.push_back(n.skill_id);
    ASSERT_FALSE(low.empty());
    // Goes over the first `count` nodes again and again until a whole pass buys nothing, because a
    // node may be listed before the one that opens it. Each further pass needs a purchase in the
    // last one, so the loop ends.
    const auto buy_all = [&](std::size_t count) {
        bool progress = true;
        while (progress) {
            progress = false;
            for (std::size_t j = 0; j < count; ++j)
                if (k.skill_tree[static_cast<std::size_t>(low[j])].locked != 0 &&
                    meta_buy_skill(s->scene(), low[j]))
                    progress = true;
        }
    };
    buy_all(low.size() - 1);
    store = 2;
    EXPECT_TRUE(granted.empty());
    // Nodes already bought are skipped, so this takes what is still locked. The earlier purchases
    // were made with the store away, yet they count now, and the list must hold this one
    // achievement exactly once.
    buy_all(low.size());
    EXPECT_EQ(granted, std::vector<std::string>{"ach_alf_might"});
    // The hooks refer to local variables of this test and are cleared before those go out of
    // scope.
    services().steam_api = nullptr;
    services().achievement_get = nullptr;
    services().achievement_set = nullptr;
}

TEST_F(SkillTree, LeavingTheScreenTakesEveryIconAndButtonWithIt) {
    katka().expa = 1000;
    open("Skills");
    EXPECT_GT(s->scene().count<o_meta_skill_icon>(), 0);
    EXPECT_GT(s->scene().count<o_meta_perk_icon>(), 0);
    o_meta_button* map = nullptr;
    s->scene().each<o_meta_button>([&](o_meta_button& b) {
        if (b.button_func == "Map") map = &b;
    });
    ASSERT_NE(map, nullptr);
    // With both points the same, the drag is a plain click on the button.
    drag(map->x, map->y, map->x, map->y);
    EXPECT_EQ(app().meta_screen, "Map");
    EXPECT_EQ(s->scene().first<o_meta_skill_menu>(), nullptr);
    EXPECT_EQ(s->scene().count<o_meta_skill_icon>(), 0);
    EXPECT_EQ(s->scene().count<o_meta_skill_buybutton>(), 0);
    EXPECT_EQ(s->scene().count<o_meta_perk_icon>(), 0);
}

TEST_F(SkillTree, HoveringANodeThatGivesAUnitShowsItsCardFacingRight) {
    KatkaSave& k = katka();
    k.skill_tree = {SkillNode{}};
    k.skill_tree[0].effect = "units_inventory";
    k.skill_tree[0].value = std::string("h");
    k.skill_tree[0].expa = 40;
    k.skill_tree[0].stage = 1;
    k.skill_tree[0].line = 1;
    open("Skills");
    // One stage and one line: the node stands in the middle of the tree, not at a division by 0.
    o_meta_skill_icon* c = icon(0);
    ASSERT_NE(c, nullptr);
    o_meta_skill_menu* m = s->scene().first<o_meta_skill_menu>();
    // With a single stage there are no gaps to divide the width by, so the node is centred.
    EXPECT_DOUBLE_EQ(c->x, m->unlocks_x + m->unlocks_width / 2);
    const auto [wx, wy] = window_point(c->x, c->y);
    // The pointer only moves, with no press, so the card comes from hovering alone.
    play(std::to_string(s->engine->frame()) + " move " + std::to_string(wx) + " " +
             std::to_string(wy) + "\n",
         2);
    o_meta_menu* hub = meta_hub(s->scene());
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->sel.hovered_pool_unit_type.has_value());
    EXPECT_EQ(hub->sel.hovered_pool_unit_type->letter, "h");
    EXPECT_EQ(hub->sel.hovered_pool_unit_dir, 1);
    // Moving off the node has to clear the unit again, or its card would stay on the screen.
    play(std::to_string(s->engine->frame()) + " move 5 1070\n", 2);
    EXPECT_FALSE(hub->sel.hovered_pool_unit_type.has_value());
}

TEST_F(SkillTree, TheLevelRowOfTheNewRunScreen) {
    KatkaSave& k = katka();
    k.hero_meta_level = 4;
    open("New");
    o_meta_newgame_menu* n = s->scene().first<o_meta_newgame_menu>();
    ASSERT_NE(n, nullptr);
    meta_perks_rebuild(s->scene());
    meta_skills_rebuild(s->scene());
    // The first icon stands for level 2, so the row is two shorter than the table: a size of 10
    // gives eight icons, for levels 2 to 9.
    ASSERT_EQ(n->unlocks.size(), k.meta_levels.size() - 2);
    for (std::size_t i = 0; i < n->unlocks.size(); ++i) {
        const o_meta_skill_icon* c = s->scene().find<o_meta_skill_icon>(n->unlocks[i]);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->level, static_cast<int>(i) + 2);
        // The hero's own level counts as reached: at level 4 the icon for 4 is open and the one
        // for 5 is the first locked.
        EXPECT_EQ(c->locked, c->level > 4 ? 1 : 0);
        EXPECT_EQ(c->closed(), c->level > 4);
    }
    EXPECT_EQ(n->perks.size(), perk_icon_types(k, false).size());
    // A locked hero: no levels and no perks.
    global_progress().heroes_unlocked[1] = 0;
    meta_perks_rebuild(s->scene());
    meta_skills_rebuild(s->scene());
    EXPECT_TRUE(n->unlocks.empty());
    EXPECT_TRUE(n->perks.empty());
    EXPECT_EQ(s->scene().count<o_meta_skill_icon>(), 0);
    EXPECT_EQ(s->scene().count<o_meta_perk_icon>(), 0);
}

}  // namespace
}  // namespace kv
