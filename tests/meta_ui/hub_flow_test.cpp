// The hub over the real frame loop, as the player reaches it: a new run's hub on "New", its
// Start into the road map, a node chosen there and started, a shop node entered, and the end
// of a run forcing "Results".
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle/controller/o_game.h"
#include "campaign/campaign_install.h"
#include "campaign/campaign_map.h"
#include "campaign/missions.h"
#include "hub_screen_test.h"
#include "meta_ui/meta_ui_install.h"
#include "meta_ui/new_run/o_meta_newgame_menu.h"
#include "meta_ui/o_meta_dummy.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/road_map/o_meta_mission_menu.h"
#include "platform/engine/input_script.h"
#include "rules/services.h"
#include "shell/menus/main_menu.h"
#include "shell/rules_bridge.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

class HubFlow : public test::HubScreenTest {
  protected:
    o_meta_button* button(const std::string& f) {
        o_meta_button* found = nullptr;
        s->scene().each<o_meta_button>([&](o_meta_button& b) {
            if (b.button_func == f) found = &b;
        });
        return found;
    }
    std::vector<std::string> shown_buttons() {
        std::vector<std::string> out;
        s->scene().each<o_meta_button>([&](o_meta_button& b) {
            if (b.visible) out.push_back(b.button_func);
        });
        return out;
    }
    void press(const std::string& f) {
        o_meta_button* b = button(f);
        ASSERT_NE(b, nullptr) << f;
        ASSERT_TRUE(b->visible) << f;
        click_at(b->x, b->y);
    }
};

TEST_F(HubFlow, ANewRunLeadsThroughTheRoadMapIntoTheChosenNodesBattle) {
    global_progress().heroes_unlocked[1] = 1;
    new_run();
    ASSERT_NE(meta_hub(s->scene()), nullptr);
    EXPECT_EQ(app().meta_screen, "New");
    EXPECT_NE(s->scene().first<o_meta_newgame_menu>(), nullptr);
    EXPECT_EQ(shown_buttons(), std::vector<std::string>{"Start"});

    press("Start");
    EXPECT_EQ(app().meta_screen, "Map");
    o_meta_mission_menu* map = s->scene().first<o_meta_mission_menu>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(s->scene().first<o_meta_newgame_menu>(), nullptr);
    const KatkaSave& k = katka();
    ASSERT_EQ(map->missions.size(), k.campaign.size());
    EXPECT_EQ(shown_buttons(), (std::vector<std::string>{"Skills", "Hand", "Map"}));
    EXPECT_EQ(shared_values().katka_save_exists, 1);

    // Every first-stage node is reachable; the first one is chosen with a click.
    const std::vector<int> reach = reachable_nodes(k.campaign, -1);
    ASSERT_FALSE(reach.empty());
    int reachable_shown = 0;
    s->scene().each<o_meta_mission_mission>(
        [&](o_meta_mission_mission& n) { reachable_shown += n.ready_to_play; });
    EXPECT_EQ(reachable_shown, static_cast<int>(reach.size()));
    const int id = reach.front();
    auto* node =
        s->scene().find<o_meta_mission_mission>(map->missions[static_cast<std::size_t>(id)]);
    ASSERT_NE(node, nullptr);
    click_at(node->x, node->y);
    EXPECT_EQ(k.mission_id_to, id);
    KatkaSave file;
    Rng rng(1);
    ASSERT_EQ(load_katka_file(game_save_path(katka_file_name), file, rng), SaveRead::loaded);
    EXPECT_EQ(file.mission_id_to, id);
    // The card shows the chosen node's enemies and prizes.
    EXPECT_EQ(map->show_mission, id);
    EXPECT_GT(s->scene().count<o_meta_dummy>(), 0);

    // An unreachable node's release changes nothing.
    const int far = static_cast<int>(k.campaign.size()) - 1;
    auto* boss =
        s->scene().find<o_meta_mission_mission>(map->missions[static_cast<std::size_t>(far)]);
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->ready_to_play, 0);
    click_at(boss->x, boss->y);
    EXPECT_EQ(k.mission_id_to, id);

    const int convoy =
        convoy_at_stake(k.campaign[static_cast<std::size_t>(id)].mission, k.zoloto_total);
    press("Start");
    EXPECT_EQ(meta_hub(s->scene()), nullptr);
    EXPECT_EQ(s->scene().count<o_meta_mission_mission>(), 0);
    EXPECT_EQ(s->scene().count<o_meta_button>(), 0);
    EXPECT_TRUE(paused_is(app_states::not_paused));
    o_game* g = find_game(s->scene());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->st.mission_type, k.campaign[static_cast<std::size_t>(id)].mission.mission_type[0]);
    EXPECT_EQ(g->st.zoloto_qty_on_mission_start, convoy);
    // The node stays chosen and not done until the battle's end decides.
    EXPECT_EQ(k.mission_id_to, id);
    EXPECT_EQ(k.campaign[static_cast<std::size_t>(id)].done, 0);
}

TEST_F(HubFlow, StartOnAShopNodeEntersTheShopAfterSavingTheProgressFirst) {
    new_run();
    KatkaSave& k = katka();
    int shop = -1;
    for (const CampaignNode& n : k.campaign)
        if (shop < 0 && n.mission.mission_type == "S") shop = n.mission_id;
    ASSERT_GE(shop, 0);
    app().meta_screen = "Map";
    s->frames(1);
    k.mission_id_to = shop;
    k.trades.clear();
    std::vector<std::string> saves;
    services().save_global = [&] { saves.push_back("global"); };
    services().save_katka = [&] { saves.push_back("katka"); };
    s->frames(1);
    press("Start");
    EXPECT_EQ(k.campaign[static_cast<std::size_t>(shop)].done, 1);
    EXPECT_EQ(k.mission_id_from, shop);
    EXPECT_EQ(k.mission_id_to, -1);
    EXPECT_FALSE(k.trades.empty());
    EXPECT_EQ(saves, (std::vector<std::string>{"global", "katka"}));
    EXPECT_EQ(app().meta_screen, "Shop");
    EXPECT_NE(s->scene().first<o_meta_shop_menu>(), nullptr);
    EXPECT_EQ(s->scene().first<o_meta_mission_menu>(), nullptr);
    // The shop tab is offered now, and Start is not until a node is chosen again.
    EXPECT_EQ(shown_buttons(), (std::vector<std::string>{"Shop", "Skills", "Hand", "Map"}));
    EXPECT_TRUE(paused_is(app_states::meta));
}

TEST_F(HubFlow, TheEndOfARunForcesResultsAndResultsBangShowsThemAFrameLater) {
    katka().campaign = {};
    global_progress().game_over = 1;
    app().meta_screen = "Results!";
    app().paused = std::string(app_states::to_meta);
    s->frames(1);
    ASSERT_NE(meta_hub(s->scene()), nullptr);
    EXPECT_EQ(s->scene().first<o_meta_results_menu>(), nullptr);
    s->frames(1);
    EXPECT_EQ(app().meta_screen, "Results");
    EXPECT_NE(s->scene().first<o_meta_results_menu>(), nullptr);
    EXPECT_EQ(shown_buttons(), std::vector<std::string>{"Results"});

    // Whatever screen is asked for while the run is over, "Results" comes.
    app().meta_screen = "Map";
    s->frames(1);
    EXPECT_EQ(app().meta_screen, "Results");
    EXPECT_EQ(s->scene().first<o_meta_mission_menu>(), nullptr);

    // Continue leads to the main menu and remembers no screen to return to.
    s->main->paused_in_meta = 1;
    press("Results");
    s->frames(1);
    EXPECT_EQ(s->main->paused_in_meta, 0);
    EXPECT_TRUE(paused_is(app_states::paused));
    EXPECT_EQ(meta_hub(s->scene()), nullptr);
}

TEST_F(HubFlow, AClickOnAnIconKeepsItsCardAndAPressOnNothingClearsIt) {
    new_run();
    press("Start");
    KatkaSave& k = katka();
    const int id = reachable_nodes(k.campaign, -1).front();
    k.mission_id_to = id;
    s->frames(2);
    o_meta_mission_menu* map = s->scene().first<o_meta_mission_menu>();
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->enemies1.empty());
    auto* enemy = s->scene().find<o_meta_dummy>(map->enemies1.front());
    ASSERT_NE(enemy, nullptr);
    click_at(enemy->x, enemy->y);
    o_meta_menu* hub = meta_hub(s->scene());
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->dummy_fixed, enemy->id());
    ASSERT_TRUE(hub->sel.fixed_pool_unit_type.has_value());
    EXPECT_EQ(hub->sel.fixed_pool_unit_type->letter, enemy->unit->letter);
    EXPECT_EQ(hub->sel.fixed_pool_unit_dir, -1);  // an enemy faces left
    // Other icons neither grow nor take the card while one is fixed; a gold icon's click
    // closes the card.
    o_meta_dummy* gold = nullptr;
    for (InstanceId r : map->rewards1)
        if (auto* d = s->scene().find<o_meta_dummy>(r); d && d->item_class == meta_item_gold)
            gold = d;
    if (k.campaign[static_cast<std::size_t>(id)].mission.mission_type != "H")
        ASSERT_NE(gold, nullptr);
    if (gold) {
        const auto [gx, gy] = window_point(gold->x, gold->y);
        play(std::to_string(s->engine->frame()) + " move " + std::to_string(gx) + " " +
                 std::to_string(gy) + "\n",
             3);
        EXPECT_EQ(gold->selected_for_show, 0);
        EXPECT_EQ(hub->dummy_fixed, enemy->id());
        click_at(gold->x, gold->y);
        EXPECT_TRUE(hub->dummy_fixed.is_none());
        EXPECT_EQ(enemy->fixed, 0);
        click_at(enemy->x, enemy->y);
        EXPECT_EQ(hub->dummy_fixed, enemy->id());
    }
    // A press on empty canvas clears it.
    click_at(960, menu_area().y0 + 20);
    EXPECT_TRUE(hub->dummy_fixed.is_none());
    EXPECT_FALSE(hub->sel.fixed_pool_unit_type.has_value());
    EXPECT_EQ(enemy->fixed, 0);

    // Fixed again, then the card shows another node: the icons are made anew and the one
    // that was fixed, gone, fixes nothing.
    click_at(enemy->x, enemy->y);
    ASSERT_FALSE(hub->dummy_fixed.is_none());
    const std::vector<int> reach = reachable_nodes(k.campaign, -1);
    ASSERT_GE(reach.size(), 2u);
    auto* other =
        s->scene().find<o_meta_mission_mission>(map->missions[static_cast<std::size_t>(reach[1])]);
    ASSERT_NE(other, nullptr);
    const auto [wx, wy] = window_point(other->x, other->y);
    play(std::to_string(s->engine->frame()) + " move " + std::to_string(wx) + " " +
             std::to_string(wy) + "\n",
         3);
    EXPECT_EQ(map->show_mission, reach[1]);
    EXPECT_TRUE(hub->dummy_fixed.is_none());
    EXPECT_FALSE(hub->sel.fixed_pool_unit_type.has_value());
}

// Developer builds: Q completes the chosen node without its battle; only with the cheats on.
TEST_F(HubFlow, TheDeveloperKeyCompletesTheChosenNode) {
    new_run();
    press("Start");
    KatkaSave& k = katka();
    const int id = reachable_nodes(k.campaign, -1).front();
    k.mission_id_to = id;
    s->frames(1);
    const std::int64_t f = s->engine->frame();
    play(std::to_string(f) + " key q\n", 3);
    EXPECT_EQ(k.campaign[static_cast<std::size_t>(id)].done, 0);
    EXPECT_EQ(k.mission_id_to, id);

    s->main->cheats_active() = 1;
    play(std::to_string(s->engine->frame()) + " key q\n", 3);
    EXPECT_EQ(k.campaign[static_cast<std::size_t>(id)].done, 1);
    EXPECT_EQ(k.mission_id_from, id);
    EXPECT_EQ(k.mission_id_to, -1);
    // The map shows the new reachable nodes at once.
    int reachable = 0;
    s->scene().each<o_meta_mission_mission>(
        [&](o_meta_mission_mission& n) { reachable += n.ready_to_play; });
    EXPECT_EQ(reachable, static_cast<int>(reachable_nodes(k.campaign, id).size()));
    s->main->cheats_active() = 0;
}

}  // namespace
}  // namespace kv
