// Premade maps: the shipped tutorial board fits the tutorial's fixed cells, a map builds its
// board, road and sites by mission type, and a map that cannot be trusted builds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "battle/controller/battle_hooks.h"
#include "battle/controller/battle_setup.h"
#include "battle_ui/fixtures/game_run.h"
#include "rules/kinds/unit_kinds.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/saves/premade_map.h"
#include "shell/saves/settings_file.h"
#include "test_save_support.h"

namespace kv {
namespace {

using test::GameRun;

class PremadeMapTest : public test::SaveAreaTest {
  protected:
    void TearDown() override {
        set_battle_hooks(nullptr);
        reset_services();
        test::SaveAreaTest::TearDown();
    }
    static Json tutorial_json() {
        const std::optional<Json> j = json_read_file(data_path("Map_TUTORIAL.map"));
        EXPECT_TRUE(j);
        return j ? *j : Json();
    }
    // A map of our own in the save area (where the developer panel writes them).
    void put_map(const std::string& name, const Json& j) const {
        ASSERT_TRUE(json_write_file(path(name + ".map"), j));
    }
};

struct Place {
    int x, y;
    const char* what;
};

// Every cell the tutorial's script names: where the player deploys and swaps tiles, where its
// enemies and its chest are put.
const Place kTutorialCells[] = {
    {1, 5, "deploy, step 21"},       {1, 1, "deploy, steps 41-42"},
    {2, 0, "deploy, steps 41-42"},   {5, 3, "tile, step 22"},
    {4, 4, "tile, step 32"},         {3, 1, "tile, steps 41-42"},
    {4, 0, "tile, steps 41-42"},     {3, 5, "skeleton at the start"},
    {6, 3, "flame caster at start"}, {6, 1, "enemy of steps 11-20"},
    {5, 0, "enemy of steps 21-30"},  {5, 1, "the tutorial's chest"},
};

TEST_F(PremadeMapTest, TutorialMapFitsTheTutorialsFixedCells) {
    PremadeMap m;
    ASSERT_EQ(read_premade_map(premade_map_path("Map_TUTORIAL"), m), SaveRead::loaded);
    EXPECT_TRUE(m.units.empty());  // its two enemies are placed by the script

    OwningBoardHost host;
    BattleState b;
    b.board.host = &host;
    b.mission_type = 'C';
    ASSERT_TRUE(load_map(b, "Map_TUTORIAL"));
    const Board& board = b.board;
    for (const Place& p : kTutorialCells) {
        SCOPED_TRACE(p.what);
        const o_cell* c = board.at(p.x, p.y);
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->on_road());
        EXPECT_EQ(c->type.letter, "P");  // every kind of the script walks plain ground
    }
    // The deploy cells lie in a one-cell band: nothing to their left.
    for (const Place& p : {kTutorialCells[0], kTutorialCells[1], kTutorialCells[2]})
        EXPECT_EQ(shift_cell(board.at(p.x, p.y), -1, 0), nullptr) << p.what;

    ASSERT_NE(board.road_stop, nullptr);
    EXPECT_EQ(board.road_stop->decal2, "s_tower");
    EXPECT_EQ(board.road_cells.front(), board.zoloto_spawn_point);
    EXPECT_EQ(board.road_length, static_cast<int>(board.road_cells.size()));
    // The convoy's path leaves the board at the tower on the far side.
    EXPECT_EQ(shift_cell(board.road_stop, 1, 0), nullptr);
    for (const o_cell* c : board.road_cells) EXPECT_EQ(c->type.road_breaker, 0);
}

// The tutorial plays from its own map: its banner, then its first turn with the convoy on the
// road and the two enemies of the script on their cells.
TEST_F(PremadeMapTest, TutorialBattleStartsOnItsMap) {
    auto r = std::make_unique<GameRun>();
    install_premade_map_services();
    ASSERT_TRUE(r->catalogue_ok);
    RunState run;
    run.tutor_scenario_step = 1;
    run.start_unitpool = "f";
    run.start_tilepool = "M";
    run.spells_available = "";
    run.start_mana = 0;
    run.mana_per_turn = 0;
    run.units_limit = 2;
    run.zoloto_possible_types = "T";
    MissionArgs m;
    m.map = "Map_TUTORIAL";
    m.convoy = 1;
    ASSERT_TRUE(r->start(m, run)) << r->error;
    ASSERT_TRUE(r->run_until([&] { return r->phase() == 0; }, 20000, false)) << r->phase_string();
    EXPECT_EQ(r->phase_string(), "8 7 0");
    const Board& b = r->st().board;
    auto code_at = [&](int x, int y) {
        const o_cell* c = b.at(x, y);
        return c && c->unit ? c->unit->type.letter : std::string("-");
    };
    EXPECT_EQ(code_at(3, 5), "k");
    EXPECT_EQ(code_at(6, 3), "O");
    ASSERT_FALSE(b.road_cells.empty());
    EXPECT_EQ(b.road_cells[0]->unit ? b.road_cells[0]->unit->type.letter : "-", "T");

    // The first turn ended, the script's next enemy stands on its cell.
    ASSERT_TRUE(r->run_until([&] { return r->st().game_turn == 2 && r->phase() == 0; }, 20000))
        << r->phase_string();
    EXPECT_EQ(code_at(6, 1), "r");
}

// The sites by mission type: a convoy or boss mission takes the first three road cells and no
// fourth; defence and capture keep the stored sites; defence has no road.
TEST_F(PremadeMapTest, SitesAndRoadFollowTheMissionType) {
    Json j = tutorial_json();
    const int sites[4][2] = {{1, 1}, {1, 3}, {2, 4}, {1, 5}};
    for (int k = 0; k < 4; ++k) {
        j["zoloto_spawn_zone" + std::to_string(k + 1) + "_x"] = sites[k][0];
        j["zoloto_spawn_zone" + std::to_string(k + 1) + "_y"] = sites[k][1];
    }
    put_map("Map_SITES", j);
    for (const char type : {'C', 'B', 'D', 'H'}) {
        SCOPED_TRACE(std::string(1, type));
        OwningBoardHost host;
        BattleState b;
        b.board.host = &host;
        b.mission_type = type;
        ASSERT_TRUE(load_map(b, "Map_SITES"));
        const Board& board = b.board;
        ASSERT_EQ(board.zoloto_spawn_zones.size(), (type == 'C' || type == 'B') ? 3u : 4u);
        if (type == 'C' || type == 'B') {
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(board.zoloto_spawn_zones[i], board.road_cells[i]);
                EXPECT_EQ(board.zoloto_spawn_zone_x[i], board.road_cells[i]->grid_x);
            }
            EXPECT_EQ(board.zoloto_spawn_zone_x[3], -4);
            EXPECT_EQ(board.zoloto_spawn_zone_y[3], -4);
        } else {
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_EQ(board.zoloto_spawn_zones[i], board.at(sites[i][0], sites[i][1]));
        }
        EXPECT_EQ(board.road_cells.empty(), type == 'D');
        EXPECT_EQ(board.road_stop == nullptr, type == 'D');
    }
}

// A map written from a board holds its cells and only the enemy's units; read back, each unit
// starts with its kind's full extra hit points whatever the file says.
TEST_F(PremadeMapTest, SavedMapBuildsTheSameBoardWithFreshEnemies) {
    register_unit_kinds();  // this test may run alone, before anything has registered them
    std::string armoured;
    for (const std::string& code : registered_unit_codes()) {
        auto u = unit_type(code);
        if (u && u->extra_hp > 0 && !u->road_user) {
            armoured = code;
            break;
        }
    }
    ASSERT_FALSE(armoured.empty());

    PremadeMap written;
    {
        auto r = std::make_unique<GameRun>();
        install_premade_map_services();
        ASSERT_TRUE(r->start(test::mission_of("C")));
        BattleState& st = r->st();
        o_cell* enemy_cell = nullptr;
        o_cell* own_cell = nullptr;
        for (o_cell* c : st.board.all_cells) {
            if (c->unit || c->on_road() || !(c->type.passability & kPassPlain)) continue;
            (enemy_cell ? own_cell : enemy_cell) = c;
            if (own_cell) break;
        }
        ASSERT_TRUE(enemy_cell && own_cell);
        BattleUnit* e = create_battle_unit(r->game->units, enemy_cell, *unit_type(armoured), 2);
        ASSERT_NE(e, nullptr);
        e->current_hp = 0;  // hurt: the map must not keep that
        ASSERT_NE(create_battle_unit(r->game->units, own_cell, *unit_type("f"), 1), nullptr);
        ASSERT_TRUE(save_map(st, "Map_MINE"));
        written = premade_map_of(st.board);
        ASSERT_EQ(written.units.size(), 1u);
        EXPECT_EQ(written.units[0].type, armoured);
    }
    auto r = std::make_unique<GameRun>();
    install_premade_map_services();
    ASSERT_TRUE(r->start(test::mission_of("B", "Map_MINE"))) << r->error;
    const PremadeMap loaded = premade_map_of(r->st().board);
    EXPECT_EQ(loaded.cells, written.cells);
    ASSERT_EQ(loaded.units.size(), 1u);
    const SavedUnit& u = loaded.units[0];
    EXPECT_EQ(u.type, armoured);
    EXPECT_EQ(std::pair(u.grid_x, u.grid_y),
              std::pair(written.units[0].grid_x, written.units[0].grid_y));
    EXPECT_EQ(u.current_hp, unit_type(armoured)->extra_hp);
    EXPECT_EQ(u.zoloto_num, -1);
}

// The map loader joins the battle's hooks in front of the ones installed before, which still
// get every other call, however often it is installed.
TEST_F(PremadeMapTest, MapHooksChainWithTheHooksBefore) {
    struct Recording : BattleHooks {
        int messages = 0, middlelines = 0;
        void show_message(const std::string&) override { ++messages; }
        void create_middlelines() override { ++middlelines; }
    };
    Recording before;
    set_battle_hooks(&before);
    install_premade_map_services();
    install_premade_map_services();
    battle_hooks().show_message("x");
    EXPECT_EQ(before.messages, 1);
    OwningBoardHost host;
    BattleState b;
    b.board.host = &host;
    ASSERT_TRUE(battle_hooks().load_map(b, "Map_TUTORIAL"));
    EXPECT_EQ(b.board.cell_count(), 42);
    EXPECT_EQ(before.middlelines, 1);
    EXPECT_FALSE(battle_hooks().load_map(b, "Map_NOWHERE"));
    EXPECT_EQ(b.board.cell_count(), 42);
    EXPECT_EQ(before.middlelines, 1);
}

struct BadMap {
    const char* name;
    void (*spoil)(Json& j);
};

// An enemy record on cell (3, 3), as a map file stores it.
Json enemy_at_3_3(const char* obj, const char* letter) {
    return Json{{"obj", obj},
                {"grid_x", 3},
                {"grid_y", 3},
                {"x", 0},
                {"y", 0},
                {"type", {{"letter", letter}}},
                {"boosts", Json::array()},
                {"player", 2},
                {"side", 2},
                {"orig_player", 2},
                {"orig_side", 2},
                {"zoloto_num", -1},
                {"current_hp", 0},
                {"unit_id", 1}};
}

const BadMap kBadMaps[] = {
    {"cell_of_another_type", [](Json& j) { j["cells"][4]["obj"] = "o_button"; }},
    {"unknown_terrain", [](Json& j) { j["cells"][4]["type"]["letter"] = "X"; }},
    {"cell_off_the_board", [](Json& j) { j["cells"][4]["grid_y"] = 6; }},
    {"unit_of_another_type",
     [](Json& j) { j["units"] = Json::array({enemy_at_3_3("o_game", "k")}); }},
    {"unknown_unit_code",
     [](Json& j) { j["units"] = Json::array({enemy_at_3_3("o_unit", "\xE2\x98\x83")}); }},
    {"entry_cell_off_the_board", [](Json& j) { j["zoloto_spawn_point_x"] = 40; }},
    {"key_missing", [](Json& j) { j.erase("grid_width"); }},
    {"not_an_object", [](Json& j) { j = "Map"; }},
};

class BadPremadeMap : public PremadeMapTest, public ::testing::WithParamInterface<BadMap> {};

TEST_P(BadPremadeMap, BuildsNothingAndIsKeptAside) {
    Json j = tutorial_json();
    GetParam().spoil(j);
    put_map("Map_BAD", j);
    OwningBoardHost host;
    BattleState b;
    b.board.host = &host;
    b.board.build_grid(3, 2);
    b.sync_board_lists();
    const std::vector<o_cell*> before = b.board.all_cells;
    EXPECT_FALSE(load_map(b, "Map_BAD"));
    EXPECT_EQ(b.board.all_cells, before);
    EXPECT_EQ(host.cell_count(), before.size());
    EXPECT_FALSE(file_exists(path("Map_BAD.map")));
    EXPECT_EQ(files_starting("Map_BAD.map.bad").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, BadPremadeMap, ::testing::ValuesIn(kBadMaps),
                         [](const auto& info) { return std::string(info.param.name); });

// A map's stored unit numbers are not the battle's: its units are numbered like every other
// unit of the battle, so the convoy and the enemies dropped later never share a number.
TEST_F(PremadeMapTest, MapUnitsTakeTheBattlesOwnNumbers) {
    Json j = tutorial_json();
    Json a = enemy_at_3_3("o_unit", "k");
    Json b = enemy_at_3_3("o_unit", "k");
    a["unit_id"] = 3;
    b["unit_id"] = 4;
    b["grid_x"] = 4;
    b["grid_y"] = 4;
    j["units"] = Json::array({a, b});
    put_map("Map_NUMBERED", j);
    auto r = std::make_unique<GameRun>();
    install_premade_map_services();
    ASSERT_TRUE(r->start(test::mission_of("B", "Map_NUMBERED"))) << r->error;
    ASSERT_TRUE(r->run_until([&] { return r->st().game_turn == 2 && r->phase() == 0; }, 20000))
        << r->phase_string();
    std::set<int> ids;
    int convoy = 0;
    for (const BattleUnit* u : r->game->all_units()) {
        EXPECT_TRUE(ids.insert(u->unit_id).second) << u->type.letter << " " << u->unit_id;
        convoy += u->player == 3;
    }
    EXPECT_GT(convoy, 0);
    EXPECT_GE(ids.size(), 3u);
}

// The shipped maps are the game's own data: one that cannot be read is logged and counts as
// missing, and stays in the data folder as it is. The tutorial it was for does not start: the
// game goes back to the main menu and no battle is marked as on.
class ShippedMapTest : public PremadeMapTest {
  protected:
    void SetUp() override {
        PremadeMapTest::SetUp();
        old_data_ = data_dir();
        data_ = dir_ / "shipped";
        std::filesystem::create_directories(data_);
        for (const auto& e : std::filesystem::directory_iterator(old_data_))
            if (e.is_regular_file())
                std::filesystem::copy_file(e.path(), data_ / e.path().filename());
        set_data_dir(data_.string() + "/");
    }
    void TearDown() override {
        set_data_dir(old_data_);
        main_menu_hooks() = MainMenuHooks{};
        reset_app();
        PremadeMapTest::TearDown();
    }
    std::vector<std::string> shipped_files() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(data_))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string old_data_;
    std::filesystem::path data_;
};

struct BrokenShippedMap {
    const char* name;
    std::string (*bytes)(const Json& good);
};

const BrokenShippedMap kBrokenShippedMaps[] = {
    {"not_json", [](const Json&) { return std::string("{\"grid_height\": 6, \"cells\": ["); }},
    {"cell_off_the_board",
     [](const Json& good) {
         Json j = good;
         j["cells"][4]["grid_y"] = 6;
         return json_encode(j);
     }},
};

class BrokenShipped : public ShippedMapTest,
                      public ::testing::WithParamInterface<BrokenShippedMap> {};

TEST_P(BrokenShipped, StaysAsItIsAndTheTutorialGoesBackToTheMenu) {
    const std::string map = data_path("Map_TUTORIAL.map");
    const std::string bytes = GetParam().bytes(tutorial_json());
    put(map, bytes);
    const std::vector<std::string> files = shipped_files();

    auto r = std::make_unique<GameRun>();
    install_premade_map_services();
    Scene& scene = r->engine().scene();
    r->game->destroy();
    scene.flush();
    r->game = nullptr;
    main_menu_hooks().start_tutorial_battle = [](Scene& sc) {
        o_game* g = sc.create<o_game>("GUI_1", 0, 0);
        MissionArgs m;
        m.map = "Map_TUTORIAL";
        m.convoy = 1;
        RunState run;
        run.tutor_scenario_step = 1;
        if (g->start_battle(m, run, nullptr)) return true;
        g->destroy();
        return false;
    };
    app().battle_on = 0;
    log_take_recent();
    main_menu_start_tutorial();
    scene.flush();

    EXPECT_EQ(scene.count<o_game>(), 0);
    EXPECT_EQ(app().paused, "pausing");
    EXPECT_EQ(app().battle_on, 0);
    EXPECT_EQ(app().tutorial_started, 0);
    SettingsFile f;
    f.battle_on = -1;
    if (load_settings_file(path("settings.sav"), f) == SaveRead::loaded) {
        EXPECT_EQ(f.battle_on, 0);
    }
    EXPECT_GE(log_lines_with("counts as missing"), 1);
    // Nothing in the data folder moved, appeared or changed.
    EXPECT_EQ(shipped_files(), files);
    EXPECT_EQ(bytes_of(map), bytes);
    PremadeMap m;
    EXPECT_EQ(read_premade_map(map, m), SaveRead::unreadable);
    EXPECT_EQ(bytes_of(map), bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenShipped, ::testing::ValuesIn(kBrokenShippedMaps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PremadeMapTest, MissingOrUnsafeNamesBuildNothing) {
    put(path("savegameC.sav"), "x");
    for (const char* name : {"Map_NOWHERE", "../savegameC", "Map/../../x", "", "Map_\xC3\xA9"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(premade_map_path(name), "");
        BattleState b;
        OwningBoardHost host;
        b.board.host = &host;
        EXPECT_FALSE(load_map(b, name));
        EXPECT_EQ(b.board.cell_count(), 0);
    }
    EXPECT_TRUE(file_exists(path("savegameC.sav")));
    EXPECT_FALSE(save_map(BattleState{}, "../outside"));

    // Through the battle's set-up: the mission is refused and no board is built.
    auto r = std::make_unique<GameRun>();
    install_premade_map_services();
    EXPECT_FALSE(r->start(test::mission_of("B", "Map_NOWHERE")));
    EXPECT_EQ(r->st().board.cell_count(), 0);
}

}  // namespace
}  // namespace kv
