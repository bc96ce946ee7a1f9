// The developer panel on a real battle: its keys create, remove and change units, give mana
// and sparks, lay and take the chest, save maps only under safe names and into the maps
// folder, load them back through its text field, and in a public build do nothing at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "battle/controller/battle_hooks.h"
#include "battle/controller/o_game.h"
#include "battle_ui/fixtures/game_run.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/dev_panel/dev_panel.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/saves/premade_map.h"
#include "shell/saves/test_save_support.h"

namespace kv {
namespace {

using test::GameRun;

class DevPanelTest : public test::SaveAreaTest {
  protected:
    static void SetUpTestSuite() {
        log_set_quiet(true);
        startup_hooks() = StartupHooks{};
        constants() = {};
        MainFields f;
        ASSERT_FALSE(constants_main_initialize(f).has_value());
    }
    static void TearDownTestSuite() { constants() = {}; }

    void SetUp() override {
        test::SaveAreaTest::SetUp();
        app().public_build = false;
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
        run = std::make_unique<GameRun>();
        install_premade_map_services();
        ASSERT_TRUE(run->start(test::mission_of("C"))) << run->error;
        // The board is up and the convoy is on the road: the opening deployment.
        ASSERT_TRUE(run->run_to_phase(5, 3000, false));
        panel = run->engine().scene().create<o_cheats>("GUI_1", 150, 150);
    }
    void TearDown() override {
        run.reset();
        set_battle_hooks(nullptr);
        reset_services();
        reset_app();
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
        test::SaveAreaTest::TearDown();
    }

    BattleState& st() { return run->st(); }
    o_cheats::Target at(o_cell* c) const {
        o_cheats::Target t;
        t.cell = c;
        return t;
    }
    // A plain cell off the road with nothing on it.
    o_cell* empty_cell(int skip = 0) {
        for (o_cell* c : st().board.all_cells)
            if (!c->unit && !c->on_road() && c->chest_id == 0 && skip-- == 0) return c;
        return nullptr;
    }
    BattleUnit* convoy_member() {
        for (o_cell* c : st().board.all_cells)
            if (c->unit && c->unit->zoloto_num >= 0) return c->unit;
        return nullptr;
    }
    void flush() { run->engine().scene().flush(); }
    // One frame with `feed` putting its input in, as the window's events would.
    void frame_with(const std::function<void(Input&)>& feed) {
        Engine& e = run->engine();
        const int hook = e.add_frame_hook([&e, &feed] { feed(e.input()); });
        run->frame();
        e.remove_frame_hook(hook);
    }
    void tap(int key) {
        frame_with([key](Input& in) { in.on_key_down(key); });
        frame_with([key](Input& in) { in.on_key_up(key); });
    }
    void type(const std::string& text) {
        frame_with([&text](Input& in) { in.on_text(text); });
    }

    std::unique_ptr<GameRun> run;
    o_cheats* panel = nullptr;
};

TEST_F(DevPanelTest, UnitsAreCreatedChangedAndRemovedOnThePointedCell) {
    o_cell* c = empty_cell();
    ASSERT_NE(c, nullptr);
    const int ids_before = st().last_unit_id_used;

    ASSERT_TRUE(panel->command(vk_insert, false, at(c)));
    BattleUnit* u = c->unit;
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->type.letter, "f");
    EXPECT_EQ(std::tuple(u->player, u->side, u->orig_player, u->orig_side), std::tuple(1, 1, 1, 1));
    EXPECT_GT(u->unit_id, ids_before);
    // The board refresh planned it and put it into the turn order.
    EXPECT_FALSE(u->step_order.empty());
    EXPECT_GT(u->order_for_show, 0);
    // A second footman does not go onto an occupied cell.
    EXPECT_FALSE(panel->command(vk_insert, false, at(c)));

    // Page Down: the next kind of the full list, with that kind's armour and hit points.
    const std::vector<std::string>& kinds = constants().unit_types_full_list;
    const auto pos = std::find(kinds.begin(), kinds.end(), "f") - kinds.begin();
    const std::string next = kinds[static_cast<std::size_t>(pos + 1) % kinds.size()];
    const int id_before = u->unit_id;
    ASSERT_TRUE(panel->command(vk_pagedown, false, at(c)));
    EXPECT_EQ(u->type.letter, next);
    EXPECT_EQ(u->current_hp, unit_type(next)->extra_hp);
    EXPECT_NE(u->unit_id, id_before);
    ASSERT_TRUE(panel->command(vk_pageup, false, at(c)));
    EXPECT_EQ(u->type.letter, "f");

    // Home: player 1 -> 2 -> 3 -> 1, the side following.
    for (auto [player, side] : {std::pair(2, 2), std::pair(3, 1), std::pair(1, 1)}) {
        ASSERT_TRUE(panel->command(vk_home, false, at(c)));
        EXPECT_EQ(std::tuple(u->player, u->side, u->orig_player, u->orig_side),
                  std::tuple(player, side, player, side));
    }

    // Boosts: 9 gives static and vigilant, 0 takes every boost away.
    ASSERT_TRUE(panel->command('9', false, at(c)));
    auto has = [&](const char* e) {
        return std::any_of(u->boosts.begin(), u->boosts.end(),
                           [&](const Boost& b) { return b.effect == e; });
    };
    EXPECT_TRUE(has("static") && has("vigilant"));
    ASSERT_TRUE(panel->command('0', false, at(c)));
    EXPECT_TRUE(u->boosts.empty());

    ASSERT_TRUE(panel->command(vk_delete, false, at(c)));
    EXPECT_EQ(c->unit, nullptr);
    flush();
    EXPECT_FALSE(
        std::any_of(st().board.all_cells.begin(), st().board.all_cells.end(),
                    [&](const o_cell* k) { return k->unit && k->unit->unit_id == id_before; }));
}

TEST_F(DevPanelTest, RemovingAConvoyMemberMarksItKilledOnce) {
    BattleUnit* z = convoy_member();
    ASSERT_NE(z, nullptr);
    const auto num = static_cast<std::size_t>(z->zoloto_num);
    const int lives = katka().zoloto_total;
    ASSERT_TRUE(panel->command(vk_delete, false, at(z->cell)));
    EXPECT_EQ(st().zoloto_pool[num].status, "K");
    EXPECT_EQ(st().zoloto_pool[num].unit, nullptr);
    // The life is taken when the battle is settled, from the record, not here as well.
    EXPECT_EQ(katka().zoloto_total, lives);
}

TEST_F(DevPanelTest, ManaSparksTilesAndTargets) {
    const int mana = st().mana;
    ASSERT_TRUE(panel->command('m', false, {}));
    EXPECT_EQ(st().mana, mana + 1);
    EXPECT_EQ(st().mana_to_show, mana + 1);
    ASSERT_TRUE(panel->command('m', true, {}));
    EXPECT_EQ(st().mana, 0);

    st().energy_sparks = st().sparks_in_energy - 1;
    ASSERT_TRUE(panel->command('n', false, {}));
    EXPECT_EQ(st().energy_sparks, st().sparks_in_energy);
    EXPECT_EQ(st().energy, 1);
    EXPECT_EQ(st().energy_sparks_to_show, st().energy_sparks);

    o_cell* c = empty_cell();
    ASSERT_NE(c, nullptr);
    const std::vector<std::string>& tiles = constants().tile_types_full_list;
    const auto pos = std::find(tiles.begin(), tiles.end(), c->type.letter) - tiles.begin();
    ASSERT_LT(static_cast<std::size_t>(pos), tiles.size());
    ASSERT_TRUE(panel->command(vk_end, false, at(c)));
    EXPECT_EQ(c->type.letter, tiles[static_cast<std::size_t>(pos + 1) % tiles.size()]);
    EXPECT_EQ(c->sprite_index, c->type.sprite);

    constants().target_select_mode = "max";
    for (const char* want : {"min", "random", "max"}) {
        ASSERT_TRUE(panel->command('t', false, {}));
        EXPECT_EQ(constants().target_select_mode, want);
        EXPECT_EQ(run->game->units.target_select_mode, want);
    }
}

TEST_F(DevPanelTest, TheChestIsLaidAndTakenAway) {
    ASSERT_FALSE(st().chest_pool.empty());
    o_cell* c = empty_cell();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(panel->command('b', false, at(c)));
    EXPECT_EQ(c->chest_id, 1);
    EXPECT_EQ(c->decal2, "s_chest_shiny");
    EXPECT_EQ(st().chest_pool[0].status, "F");
    EXPECT_EQ(st().chest_pool[0].cell, c);

    // Taking it from a cell that has none would leave the laid chest without its record.
    o_cell* other = empty_cell(1);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(panel->command('v', false, at(other)));
    EXPECT_EQ(st().chest_pool[0].status, "F");

    ASSERT_TRUE(panel->command('v', false, at(c)));
    EXPECT_EQ(c->chest_id, 0);
    EXPECT_EQ(c->decal2, "s_empty");
    EXPECT_EQ(st().chest_pool[0].status, "R");

    // A unit's cell takes no chest.
    BattleUnit* z = convoy_member();
    ASSERT_NE(z, nullptr);
    EXPECT_FALSE(panel->command('b', false, at(z->cell)));
    EXPECT_EQ(z->cell->chest_id, 0);
}

TEST_F(DevPanelTest, HandCardsAreAddedAndRemoved) {
    ASSERT_TRUE(st().unit_pool[1]);
    const auto before = st().unit_pool[1]->size();
    ASSERT_GE(before, 2u);
    const std::string second = (*st().unit_pool[1])[1].letter;
    o_cheats::Target t;
    t.card = DevPointedCard{InstanceId::none(), 0, 0};
    ASSERT_TRUE(panel->command(vk_insert, false, t));
    ASSERT_EQ(st().unit_pool[1]->size(), before + 1);
    EXPECT_EQ(st().unit_pool[1]->back().letter, "f");

    // The first card goes; the later ones move up.
    ASSERT_TRUE(panel->command(vk_delete, false, t));
    ASSERT_EQ(st().unit_pool[1]->size(), before);
    EXPECT_EQ((*st().unit_pool[1])[0].letter, second);

    // A card index the hand does not have changes nothing.
    t.card->pool_num = 99;
    EXPECT_FALSE(panel->command(vk_delete, false, t));
    EXPECT_EQ(st().unit_pool[1]->size(), before);
}

// Keys whose target is missing act on nothing and say so in the panel's hint line.
TEST_F(DevPanelTest, KeysWithoutTheirTargetDoNothingAndSaySo) {
    st().chest_pool.clear();
    o_cell* c = empty_cell();
    struct Case {
        int key;
        o_cheats::Target t;
        const char* says;  // how the hint line begins
    };
    const Case cases[] = {
        {'b', at(c), "B:"},
        {'v', at(c), "V:"},
        {vk_pageup, {}, "Page Up / Down:"},
        {vk_pagedown, at(c), "Page Up / Down:"},
        {vk_end, {}, "End:"},
        {'j', {}, "J / G:"},
        {'g', {}, "J / G:"},
        {'a', {}, "A:"},
        {vk_home, at(c), "Home:"},
        {'1', {}, "1 2 3 9:"},
        {vk_add, {}, "Numpad - / +:"},
        {vk_delete, {}, "Delete:"},
    };
    katka().mission_id_from = katka().mission_id_to = -1;
    for (const Case& k : cases) {
        SCOPED_TRACE(key_name(k.key));
        panel->status.clear();
        const int units = static_cast<int>(board_units(st()).size());
        EXPECT_FALSE(panel->command(k.key, false, k.t));
        EXPECT_EQ(panel->status.rfind(k.says, 0), 0u) << panel->status;
        EXPECT_EQ(static_cast<int>(board_units(st()).size()), units);
        EXPECT_EQ(panel->i, 0);
    }
}

TEST_F(DevPanelTest, MapsAreSavedOnlyUnderSafeNamesInsideTheMapsFolder) {
    ASSERT_TRUE(panel->command('s', false, {}));
    ASSERT_TRUE(panel->prompt);
    EXPECT_EQ(panel->prompt->lines, std::vector<std::string>{"Save map with name:"});
    EXPECT_EQ(panel->prompt->text, "Map_000");

    for (const char* bad : {"../outside", "Map/../../x", "", "a b", "C:\\x", "Map_\xC3\xA9"}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(panel->answer_prompt(bad));
        ASSERT_TRUE(panel->prompt) << "a refused name keeps the field open";
        EXPECT_NE(panel->prompt->refused.find("Refused"), std::string::npos);
    }
    ASSERT_TRUE(panel->answer_prompt("Map_dev-1"));
    EXPECT_FALSE(panel->prompt);
    EXPECT_TRUE(file_exists(developer_maps_dir() + "Map_dev-1.map"));
    EXPECT_EQ(premade_map_path("Map_dev-1"), developer_maps_dir() + "Map_dev-1.map");
    // Nothing was written anywhere else in the save area.
    EXPECT_TRUE(files_starting("outside").empty());
    EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "outside.map"));
}

TEST_F(DevPanelTest, ASavedMapLoadsBackThroughTheTwoPrompts) {
    ASSERT_TRUE(panel->command('s', false, {}));
    ASSERT_TRUE(panel->answer_prompt("Map_DEV"));
    const PremadeMap saved = premade_map_of(st().board);

    ASSERT_TRUE(panel->command('l', false, {}));
    ASSERT_TRUE(panel->prompt);
    EXPECT_EQ(panel->prompt->lines[0], "Load map with name:");
    ASSERT_TRUE(panel->answer_prompt("Map_NONE"));
    EXPECT_TRUE(panel->prompt && !panel->prompt->refused.empty()) << "no such map";
    ASSERT_TRUE(panel->answer_prompt("Map_DEV"));
    ASSERT_TRUE(panel->prompt);
    EXPECT_EQ(panel->prompt->lines,
              (std::vector<std::string>{"Enemy Units", "tRoll gOg sKeleton hUnter"}));
    EXPECT_EQ(panel->prompt->text, "RRRRRROOOOOOKKKKKKKKKUUUUUUUUU");
    ASSERT_TRUE(panel->answer_prompt("rrroookkk"));
    EXPECT_FALSE(panel->prompt) << panel->status;
    EXPECT_EQ(premade_map_of(st().board).cells, saved.cells);
    EXPECT_EQ(st().game_phase, 8);  // the new battle builds up
}

TEST_F(DevPanelTest, TheTextFieldTakesTheKeyboardWhileItIsOpen) {
    Input& in = run->engine().input();
    tap('c');
    ASSERT_TRUE(panel->prompt);
    EXPECT_EQ(panel->prompt->lines[0], "Create map with tiles:");
    EXPECT_EQ(panel->prompt->text, "RNDM53322");
    EXPECT_TRUE(in.key_capture());
    // The default goes with the first text typed; Backspace takes one character.
    type("RNDM53321x");
    tap(vk_backspace);
    EXPECT_EQ(panel->prompt->text, "RNDM53321");
    // Keys typed into the field are neither the panel's commands nor anyone else's: "m"
    // gives no mana, and the battle does not see the key at all.
    const int mana = st().mana;
    bool seen = false;
    frame_with([&](Input& i) {
        i.on_key_down('m');
        i.on_text("m");
    });
    frame_with([&](Input& i) { i.on_key_up('m'); });
    seen = in.key_released('m');
    EXPECT_EQ(st().mana, mana);
    EXPECT_FALSE(seen);
    EXPECT_EQ(panel->prompt->text, "RNDM53321m");
    tap(vk_backspace);
    tap(vk_enter);
    ASSERT_TRUE(panel->prompt);
    ASSERT_EQ(panel->prompt->lines.size(), 3u);
    EXPECT_EQ(panel->prompt->lines[2], "Footman Heavyman Cavalry Scout");
    // Esc closes the field and goes no further: the battle is kept as it is, and the keys
    // belong to everyone again.
    tap(vk_escape);
    EXPECT_FALSE(panel->prompt);
    EXPECT_TRUE(in.key_capture()) << "the frame of Esc's release keeps it from everyone else";
    run->frame();
    EXPECT_FALSE(in.key_capture());
    EXPECT_EQ(st().game_phase, 5);
    tap('m');
    EXPECT_EQ(st().mana, mana + 1);

    // The Enter that takes a name does not also end the opening deployment.
    tap('s');
    ASSERT_TRUE(panel->prompt);
    tap(vk_enter);
    EXPECT_FALSE(panel->prompt);
    EXPECT_TRUE(file_exists(developer_maps_dir() + "Map_000.map"));
    run->frame();
    EXPECT_EQ(st().game_phase, 5);
    EXPECT_FALSE(in.key_capture());

    // A panel put away with its field open leaves the keyboard to the game.
    tap('s');
    ASSERT_TRUE(panel->prompt);
    run->engine().scene().deactivate(*panel);
    run->frame();
    EXPECT_FALSE(in.key_capture());
}

TEST_F(DevPanelTest, APublicBuildCarriesThePanelButNoneOfItsCommandsAct) {
    app().public_build = true;
    o_cell* c = empty_cell();
    ASSERT_NE(c, nullptr);
    BattleUnit* z = convoy_member();
    ASSERT_NE(z, nullptr);
    const int mana = st().mana, sparks = st().energy_sparks,
              units = static_cast<int>(board_units(st()).size());
    const std::string tile = c->type.letter, kind = z->type.letter;
    const int diffic = global_progress().total_diffic, dys = app().dyslexic;
    const auto hand = st().unit_pool[1]->size();
    o_cheats::Target card;
    card.card = DevPointedCard{InstanceId::none(), 0, 0};
    const int keys[] = {vk_insert, vk_delete, vk_pageup, vk_pagedown, vk_home, vk_end, vk_subtract,
                        vk_add,    'm',       'n',       't',         'b',     'v',    's',
                        'l',       'c',       '1',       '2',         '3',     '9',    '0',
                        'z',       'q',       'r',       'f',         'u',     'd',    'h',
                        'k',       'j',       'g',       'i',         'y',     'a',    'p'};
    for (int key : keys) {
        SCOPED_TRACE(key_name(key));
        EXPECT_FALSE(panel->command(key, false, at(c)));
        EXPECT_FALSE(panel->command(key, false, at(z->cell)));
        EXPECT_FALSE(panel->command(key, true, card));
        EXPECT_FALSE(panel->prompt);
    }
    EXPECT_EQ(std::tuple(st().mana, st().energy_sparks, static_cast<int>(board_units(st()).size())),
              std::tuple(mana, sparks, units));
    EXPECT_EQ(c->type.letter, tile);
    EXPECT_EQ(c->chest_id, 0);
    EXPECT_EQ(z->type.letter, kind);
    EXPECT_EQ(st().unit_pool[1]->size(), hand);
    EXPECT_EQ(st().zoloto_pool[static_cast<std::size_t>(z->zoloto_num)].status, "F");
    EXPECT_EQ(global_progress().total_diffic, diffic);
    EXPECT_EQ(app().dyslexic, dys);
    EXPECT_FALSE(file_exists(path("savegameC.sav")));
    EXPECT_FALSE(std::filesystem::exists(developer_maps_dir()));

    // Nor through the keyboard.
    tap('m');
    tap('s');
    EXPECT_EQ(st().mana, mana);
    EXPECT_FALSE(panel->prompt);
}

// A: the chosen node's battle again, with the convoy the panel's own rule puts at stake: none in
// a capture, all lives for a boss, by size otherwise (3 for a large defence), never more than
// the lives left; the chest count back at its default.
TEST_F(DevPanelTest, TheChosenNodesBattleStartsWithTheConvoyOfItsKind) {
    const Constants& c = constants();
    struct Case {
        const char* type;
        const char* size;
        int lives;
        int convoy;
    };
    const Case cases[] = {
        {"H", "M", 5, 0},
        {"B", "B", 5, 5},
        {"C", "S", 5, c.zoloto_max_qty_on_mission_s},
        {"C", "M", 5, c.zoloto_max_qty_on_mission_m},
        {"C", "L", 5, c.zoloto_max_qty_on_mission_l},
        {"D", "L", 5, 3},
        {"D", "M", 5, c.zoloto_max_qty_on_mission_m},
        {"C", "L", 1, 1},
    };
    std::optional<MissionArgs> started;
    DevPanelHooks& h = dev_panel_hooks();
    const DevPanelHooks saved = h;
    h.node_mission = [](int) {
        MissionArgs m;
        m.chests = 7;
        return std::optional<MissionArgs>(m);
    };
    h.start_node_battle = [&started](Scene&, const MissionArgs& m, std::string*) {
        started = m;
        return true;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.type) + k.size + " with " + std::to_string(k.lives));
        katka().campaign.assign(1, CampaignNode{});
        katka().campaign[0].mission.mission_type = k.type;
        katka().campaign[0].mission.size = k.size;
        katka().mission_id_to = 0;
        katka().zoloto_total = k.lives;
        started.reset();
        ASSERT_TRUE(panel->command('a', false, {}));
        ASSERT_TRUE(started);
        EXPECT_EQ(started->convoy, k.convoy);
        EXPECT_EQ(started->chests, 1);
    }
    h = saved;
}

}  // namespace
}  // namespace kv
