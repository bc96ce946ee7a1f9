// The battle snapshot: taken at the start of a turn, read back whole, resumed from the menu and
// reloaded by the undo, and never used when it cannot be trusted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "battle/controller/battle_hooks.h"
#include "battle/units/wait_anim.h"
#include "battle_ui/fixtures/game_run.h"
#include "platform/utf8.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/saves/battle_save.h"
#include "shell/saves/services.h"
#include "shell/saves/settings_file.h"
#include "test_save_support.h"

namespace kv::test {
void set_unusual_run_rules();
void reset_run_rules();
}  // namespace kv::test

namespace kv {
namespace {

using test::GameRun;
using test::mission_of;

class BattleSaveTest : public test::SaveAreaTest {
  protected:
    void TearDown() override {
        main_menu_hooks().resume_saved_battle = nullptr;
        set_battle_hooks(nullptr);
        reset_services();
        test::SaveAreaTest::TearDown();
    }

    // A controller whose phase entries write the snapshot file.
    static std::unique_ptr<GameRun> saving_run() {
        auto r = std::make_unique<GameRun>();
        install_battle_save_services();
        return r;
    }
    static bool to_turn(GameRun& r, int turn) {
        return r.run_until([&] { return r.st().game_turn == turn && r.phase() == 0; }, 60000);
    }
    SettingsFile saved_settings() const {
        SettingsFile f;
        f.battle_on = f.katka_save_exists = -1;
        EXPECT_EQ(load_settings_file(path("settings.sav"), f), SaveRead::loaded);
        return f;
    }
    std::string snapshot_bytes() const { return bytes_of(battle_save_path()); }
    static BattleSave read_snapshot() {
        BattleSave s;
        EXPECT_EQ(read_battle_save(battle_save_path(), s), SaveRead::loaded);
        return s;
    }
    // The battle as a snapshot would hold it now, with the phase it was saved in.
    static BattleSave now(GameRun& r, int phase) {
        BattleSave s = battle_save_of(r.st());
        s.game_phase = phase;
        return s;
    }
};

TEST_F(BattleSaveTest, SnapshotOfAPlayedTurnReadsBackWhole) {
    auto r = saving_run();
    ASSERT_TRUE(r->start(mission_of("C")));
    ASSERT_TRUE(to_turn(*r, 2));
    const BattleSave taken = battle_save_of(r->st());
    ASSERT_FALSE(taken.board.units.empty());
    ASSERT_FALSE(taken.zoloto_pool.empty());
    EXPECT_EQ(globals().katka_save_exists, 1);
    EXPECT_EQ(saved_settings().katka_save_exists, 1);

    const std::string bytes = json_encode(to_json(taken));
    ASSERT_EQ(bytes.back(), '\0');
    ASSERT_EQ(std::count(bytes.begin(), bytes.end(), '\0'), 1);
    const std::optional<Json> parsed = json_parse(bytes);
    ASSERT_TRUE(parsed);
    BattleSave back;
    std::string why;
    ASSERT_TRUE(battle_save_from_json(*parsed, back, why)) << why;
    EXPECT_EQ(back, taken);
    // Every key a snapshot is made of: 50 scalars and lists (the battle's number among them),
    // the cells and the units.
    EXPECT_EQ(parsed->size(), 52u);
    EXPECT_EQ((*parsed)["cells"][0].size(), 12u);
    EXPECT_EQ((*parsed)["units"][0].size(), 14u);
}

// Closing the program at the start of turn 2 and resuming gives the same battle: same board,
// units, convoy, hand and counters; the turn banner shows 2, the turn is not counted again, the
// cooldowns are not lowered again and no snapshot is taken until turn 3 begins.
TEST_F(BattleSaveTest, ResumeGivesTheSameBattleAndSavesOnlyAtTheNextTurn) {
    BattleSave saved;
    {
        auto r = saving_run();
        ASSERT_TRUE(r->start(mission_of("C")));
        ASSERT_TRUE(to_turn(*r, 2));
        saved = read_snapshot();
        EXPECT_EQ(saved, now(*r, 0));
    }
    const std::string bytes = snapshot_bytes();
    auto r = saving_run();
    ASSERT_TRUE(load_saved_game(*r->game));
    EXPECT_EQ(r->st().loading, 1);
    EXPECT_EQ(now(*r, 0), saved);
    for (const Zoloto& z : r->st().zoloto_pool) {
        if (z.status == "F") {
            ASSERT_NE(z.unit, nullptr);
        }
        if (z.unit) {
            EXPECT_EQ(z.unit->cell->unit, z.unit);
        }
    }
    ASSERT_TRUE(r->run_until([&] { return r->phase() == 0; }, 5000, false)) << r->phase_string();
    EXPECT_EQ(r->phase_string(), "8 6 0");
    EXPECT_EQ(r->st().game_turn, 2);
    EXPECT_EQ(r->st().spells_cd, saved.spells_cd);
    EXPECT_EQ(r->st().mana, saved.mana);
    EXPECT_EQ(snapshot_bytes(), bytes);

    ASSERT_TRUE(to_turn(*r, 3));
    EXPECT_EQ(read_snapshot().game_turn, 3);
}

TEST_F(BattleSaveTest, DeploymentSnapshotResumesThroughTheDeploymentBanner) {
    {
        auto r = saving_run();
        ASSERT_TRUE(r->start(mission_of("D")));
        ASSERT_TRUE(r->run_to_phase(5, 5000, false));
    }
    EXPECT_EQ(read_snapshot().game_phase, 5);
    auto r = saving_run();
    ASSERT_TRUE(load_saved_game(*r->game));
    ASSERT_TRUE(r->run_to_phase(5, 5000, false)) << r->phase_string();
    EXPECT_EQ(r->phase_string(), "8 9 5");
}

// The staging of a resume: cells at one of four delays from 90 frames, road cells one after
// another from 10, units hidden and dropping in from 120 + 90 frames, 4 apart.
TEST_F(BattleSaveTest, ResumeStagesTheBoardLikeANewOne) {
    {
        auto r = saving_run();
        ASSERT_TRUE(r->start(mission_of("C")));
        ASSERT_TRUE(to_turn(*r, 1));
    }
    auto r = saving_run();
    ASSERT_TRUE(load_saved_game(*r->game));
    const Board& b = r->st().board;
    ASSERT_FALSE(b.road_cells.empty());
    for (std::size_t i = 0; i < b.road_cells.size(); ++i)
        EXPECT_EQ(b.road_cells[i]->alarm[5], static_cast<int>(i * 6 + 10));
    for (const o_cell* c : b.all_cells) {
        if (c->on_road()) continue;
        EXPECT_TRUE(c->alarm[5] == 90 || c->alarm[5] == 120 || c->alarm[5] == 150 ||
                    c->alarm[5] == 180)
            << c->alarm[5];
    }
    int n = 0;
    for (const o_cell* c : b.all_cells) {
        if (!c->unit) continue;
        EXPECT_FALSE(c->unit->visible);
        EXPECT_EQ(c->unit->alarm[9], 210 + 4 * n++);
    }
    EXPECT_GT(n, 0);
}

// Whatever the player did in the turn, the undo puts its start back and enters phase 0 with no
// banner; the board comes back column by column and the units from 60 frames, 4 apart.
TEST_F(BattleSaveTest, UndoInThePlayerTurnPutsItsStartBack) {
    auto r = saving_run();
    ASSERT_TRUE(r->start(mission_of("C")));
    ASSERT_TRUE(to_turn(*r, 1));
    const BattleSave start = read_snapshot();

    BattleState& st = r->st();
    st.mana += 3;
    st.energy_sparks = 0;
    st.unit_pool[1]->clear();
    st.board.all_cells.back()->type = *tile_type("L");
    for (BattleUnit* u : r->game->all_units()) u->current_hp = 5;

    st.undoing = 1;
    r->phases.clear();
    ASSERT_TRUE(load_saved_game(*r->game));
    int n = 0;
    for (const o_cell* c : st.board.all_cells) {
        EXPECT_EQ(c->alarm[5], c->grid_x * 4 + 1);
        if (c->unit) {
            EXPECT_EQ(c->unit->alarm[9], 60 + 4 * n++);
        }
    }
    ASSERT_TRUE(r->run_until([&] { return r->phase() == 0; }, 5000, false));
    EXPECT_EQ(r->phase_string(), "8 0");
    EXPECT_EQ(now(*r, 0), start);
    EXPECT_EQ(st.undoing, 0);
}

// In easy mode the undo is offered while the units act: it rewinds to the stored turn start.
TEST_F(BattleSaveTest, UndoWhileUnitsActRewindsToTheTurnStart) {
    auto r = saving_run();
    ASSERT_TRUE(r->start(mission_of("C")));
    ASSERT_TRUE(to_turn(*r, 1));
    const BattleSave start = read_snapshot();
    r->game->end_turn_pressed();
    ASSERT_TRUE(r->run_until([&] { return r->phase() >= 1 && r->phase() <= 3; }, 2000, false));
    // A hit effect still on its way to the old board.
    Scene& scene = r->engine().scene();
    scene.create<AnimWaiter>("GUI_1", 0, 0, [](AnimWaiter& w) { w.wait_for_anim = 1; });
    r->st().undoing = 1;
    ASSERT_TRUE(load_saved_game(*r->game));
    scene.flush();
    EXPECT_EQ(scene.count<AnimWaiter>(), 0);
    ASSERT_TRUE(r->run_until([&] { return r->phase() == 0; }, 5000, false));
    EXPECT_EQ(r->st().game_turn, 1);
    EXPECT_EQ(now(*r, 0), start);
    // The sequencer's pending steps died with the undo: the turn stays put.
    r->run_until([] { return false; }, 600, false);
    EXPECT_EQ(r->phase(), 0);
    EXPECT_EQ(now(*r, 0), start);
}

TEST_F(BattleSaveTest, ChestsAndConvoyAreLinkedByTheirIndices) {
    auto r = saving_run();
    MissionArgs m = mission_of("C");
    m.chests = 3;
    ASSERT_TRUE(r->start(m));
    ASSERT_TRUE(to_turn(*r, 1));
    BattleSave s = battle_save_of(r->st());
    ASSERT_GE(s.chest_pool.size(), 2u);
    SavedCell* free_cell = nullptr;
    for (SavedCell& c : s.board.cells) {
        const bool taken = std::any_of(s.board.units.begin(), s.board.units.end(), [&](auto& u) {
            return u.grid_x == c.grid_x && u.grid_y == c.grid_y;
        });
        if (!taken && c.chest_id == 0) {
            free_cell = &c;
            break;
        }
    }
    ASSERT_NE(free_cell, nullptr);
    free_cell->chest_id = 2;
    s.chest_pool[1].status = "F";
    apply_battle_save(r->st(), s, rng_rules());
    o_cell* c = r->st().board.at(free_cell->grid_x, free_cell->grid_y);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(r->st().chest_pool[1].cell, c);
    EXPECT_EQ(c->decal2, "s_chest_shiny");
    for (const SavedUnit& u : s.board.units) {
        if (u.zoloto_num < 0) continue;
        const o_unit* member = r->st().zoloto_pool[static_cast<std::size_t>(u.zoloto_num)].unit;
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->cell, r->st().board.at(u.grid_x, u.grid_y));
    }
}

// ---- older files

TEST_F(BattleSaveTest, OlderSnapshotsAreCompletedUnderGuards) {
    auto r = saving_run();
    ASSERT_TRUE(r->start(mission_of("C")));
    ASSERT_TRUE(to_turn(*r, 1));
    const BattleSave full = battle_save_of(r->st());
    Json j = to_json(full);
    j.erase("base_unitpool_2");
    j.erase("chest_turns");
    j["cells"][0].erase("base_x");
    const double off_place = j["cells"][0]["x"].get<double>() + 40;
    j["cells"][0]["x"] = off_place;
    log_take_recent();
    BattleSave s;
    std::string why;
    ASSERT_TRUE(battle_save_from_json(j, s, why)) << why;
    EXPECT_EQ(s.base_unitpool_2, full.unitpool2);
    EXPECT_FALSE(s.chest_turns.has_value());
    EXPECT_EQ(s.board.cells[0].base_x, off_place);
    EXPECT_EQ(s.board.cells[0].base_y, s.board.cells[0].y);
    const std::string log = log_take_recent();
    EXPECT_NE(log.find("base_unitpool_2"), std::string::npos);
    EXPECT_NE(log.find("base_x"), std::string::npos);
    EXPECT_EQ(log.find("chest_turns"), std::string::npos);

    apply_battle_save(r->st(), s, rng_rules());
    EXPECT_EQ(r->st().chest_turns.size(), r->st().chest_pool.size());
}

// ---- files that cannot be trusted

struct BadCase {
    const char* name;
    void (*spoil)(Json& j);
};

class BadSnapshot : public BattleSaveTest, public ::testing::WithParamInterface<BadCase> {};

// A trimmed corner of the board: a place inside the grid with no cell.
std::pair<int, int> hole_of(const Json& j) {
    const int w = j["grid_width"].get<int>(), h = j["grid_height"].get<int>();
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            bool found = false;
            for (const Json& c : j["cells"])
                found = found || (c["grid_x"] == x && c["grid_y"] == y);
            if (!found) return {x, y};
        }
    }
    return {-1, -1};
}

const BadCase kBadCases[] = {
    {"cell_of_another_type", [](Json& j) { j["cells"][3]["obj"] = "o_game"; }},
    {"unit_of_another_type", [](Json& j) { j["units"][0]["obj"] = "o_main"; }},
    {"unknown_unit_code", [](Json& j) { j["units"][0]["type"]["letter"] = "\xE2\x98\x83"; }},
    {"unknown_terrain", [](Json& j) { j["cells"][0]["type"]["letter"] = "Q"; }},
    {"cell_off_the_board", [](Json& j) { j["cells"][5]["grid_x"] = 99; }},
    {"unit_off_the_board", [](Json& j) { j["units"][0]["grid_y"] = -1; }},
    {"unit_where_there_is_no_cell",
     [](Json& j) {
         const auto [x, y] = hole_of(j);
         j["units"][0]["grid_x"] = x;
         j["units"][0]["grid_y"] = y;
     }},
    {"two_units_on_one_cell",
     [](Json& j) {
         j["units"][1]["grid_x"] = j["units"][0]["grid_x"];
         j["units"][1]["grid_y"] = j["units"][0]["grid_y"];
     }},
    {"chest_not_in_the_list", [](Json& j) { j["cells"][2]["chest_id"] = 40; }},
    {"convoy_member_not_in_the_list", [](Json& j) { j["units"][0]["zoloto_num"] = 30; }},
    {"site_off_the_board", [](Json& j) { j["zoloto_spawn_zone2_x"] = 77; }},
    {"unknown_hand_code", [](Json& j) { j["unitpool1"] = "f\xE2\x98\x83"; }},
    {"unknown_mission_type", [](Json& j) { j["mission_type"] = "X"; }},
    {"cooldowns_shorter_than_the_spellbook", [](Json& j) { j["spells_cd"] = "0"; }},
    {"cooldown_not_a_digit", [](Json& j) { j["spells_cd"] = "0x0"; }},
    {"convoy_member_of_unknown_status", [](Json& j) { j["zoloto_pool"][0]["status"] = "Z"; }},
    {"chest_of_unknown_status", [](Json& j) { j["chest_pool"][0]["status"] = ""; }},
    {"no_sparks_in_an_energy", [](Json& j) { j["sparks_in_energy"] = 0; }},
    {"grid_too_large", [](Json& j) { j["grid_width"] = 100000; }},
    // Positions far off the board would resume as an empty screen.
    {"cell_far_right", [](Json& j) { j["cells"][0]["x"] = 1e308; }},
    {"cell_rest_far_above", [](Json& j) { j["cells"][1]["base_y"] = -1e308; }},
    {"unit_far_below", [](Json& j) { j["units"][0]["y"] = 1e308; }},
    {"corner_far_left", [](Json& j) { j["top_left_x"] = -1e308; }},
    // A grid larger than its cells sizes the board beyond them and draws them off its middle.
    {"grid_wider_than_its_cells",
     [](Json& j) { j["grid_width"] = j["grid_width"].get<int>() + 6; }},
    {"grid_taller_than_its_cells",
     [](Json& j) { j["grid_height"] = j["grid_height"].get<int>() + 1; }},
    {"two_units_share_a_number",
     [](Json& j) { j["units"][1]["unit_id"] = j["units"][0]["unit_id"]; }},
    {"key_every_version_wrote_is_missing", [](Json& j) { j.erase("mana"); }},
    {"number_written_as_text", [](Json& j) { j["game_turn"] = "3"; }},
    {"not_an_object",
     [](Json& j) {
         j = Json::array({1, 2});
     }},
};

TEST_P(BadSnapshot, IsKeptAsideAndTheUndoLeavesTheTurnAsItWas) {
    auto r = saving_run();
    ASSERT_TRUE(r->start(mission_of("C")));
    ASSERT_TRUE(to_turn(*r, 1));
    Json j = to_json(read_snapshot());
    ASSERT_GE(j["units"].size(), 2u);
    GetParam().spoil(j);
    ASSERT_TRUE(json_write_file(battle_save_path(), j));

    // Something happened in the turn since it began.
    r->st().mana += 2;
    const BattleSave before = battle_save_of(r->st());
    const auto phases = r->phase_string();
    log_take_recent();
    r->st().undoing = 1;
    EXPECT_FALSE(load_saved_game(*r->game));
    EXPECT_EQ(battle_save_of(r->st()), before);
    EXPECT_EQ(r->st().undoing, 0);
    EXPECT_EQ(r->phase(), 0);
    EXPECT_GE(log_lines_with("the turn stays as it is"), 1);
    EXPECT_FALSE(file_exists(battle_save_path()));
    EXPECT_EQ(files_starting("savegameC.sav.bad").size(), 1u);
    r->run_until([] { return false; }, 200, false);
    EXPECT_EQ(r->phase_string(), phases);
}

INSTANTIATE_TEST_SUITE_P(Files, BadSnapshot, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Counters and amounts beyond their range are clamped, and the clamp is logged; the snapshot
// still loads.
struct ClampCase {
    const char* name;
    void (*spoil)(Json& j);
    const char* key;
    bool (*holds)(const BattleSave& s);
};

const ClampCase kClampCases[] = {
    {"turn", [](Json& j) { j["game_turn"] = 1e308; }, "game_turn",
     [](const BattleSave& s) { return s.game_turn == 1000000; }},
    {"tutorial_step", [](Json& j) { j["tutor_scenario_step"] = 1e308; }, "tutor_scenario_step",
     [](const BattleSave& s) { return s.tutor_scenario_step == 10000019; }},
    {"negative_mana_cap", [](Json& j) { j["mana_limit"] = -7; }, "mana_limit",
     [](const BattleSave& s) { return s.mana_limit == 0; }},
    {"deploy_band", [](Json& j) { j["start_deploy_distance"] = 1e308; }, "start_deploy_distance",
     [](const BattleSave& s) { return s.start_deploy_distance == 64; }},
    {"sparks_per_energy", [](Json& j) { j["sparks_in_energy"] = 1e9; }, "sparks_in_energy",
     [](const BattleSave& s) { return s.sparks_in_energy == 99; }},
    {"hit_points", [](Json& j) { j["units"][0]["current_hp"] = -1e308; }, "current_hp",
     [](const BattleSave& s) { return s.board.units[0].current_hp == -1000; }},
    {"chest_turn",
     [](Json& j) {
         j["chest_turns"] = Json::array({2, 1e308});
     },
     "turn",
     [](const BattleSave& s) {
         return s.chest_turns == std::vector<int>{2, 1000000};
     }},
};

class ClampedSnapshot : public BattleSaveTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ClampedSnapshot, LoadsWithTheValueClampedAndLogged) {
    auto r = saving_run();
    ASSERT_TRUE(r->start(mission_of("C")));
    ASSERT_TRUE(to_turn(*r, 1));
    Json j = to_json(read_snapshot());
    GetParam().spoil(j);
    log_take_recent();
    BattleSave s;
    std::string why;
    ASSERT_TRUE(battle_save_from_json(j, s, why)) << why;
    EXPECT_TRUE(GetParam().holds(s));
    EXPECT_EQ(log_lines_with(std::string("\"") + GetParam().key + "\""), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, ClampedSnapshot, ::testing::ValuesIn(kClampCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every number at the top of the snapshot under one rule, the run's and the progress's: a
// counter or amount outside its range is clamped into it, a phase or a switch outside its range
// refuses the file, a whole number written with a fraction is rounded, and every value that had
// to change is logged by name. (A fractional spark count was rounded silently, and a negative
// mana loaded and showed.)
enum class Outside { clamped, refused, refused_below };
struct SnapshotNumber {
    const char* key;
    int BattleSave::*member;
    int lo, hi;
    Outside outside;
};
const SnapshotNumber kSnapshotNumbers[] = {
    {"game_turn", &BattleSave::game_turn, 0, 1000000, Outside::clamped},
    {"game_phase", &BattleSave::game_phase, 0, 12, Outside::refused},
    {"battle_serial", &BattleSave::battle_serial, 0, 2147483647, Outside::clamped},
    // The economy no further than the run's own rules reach (a turn's income makes a token per
    // mana: a million of them took minutes a turn).
    {"mana", &BattleSave::mana, 0, 999, Outside::clamped},
    {"mana_limit", &BattleSave::mana_limit, 0, 999, Outside::clamped},
    {"mana_per_turn", &BattleSave::mana_per_turn, 0, 999, Outside::clamped},
    {"expa", &BattleSave::expa, 0, 2147483647, Outside::clamped},
    // No sparks in an energy would divide by zero.
    {"sparks_in_energy", &BattleSave::sparks_in_energy, 1, 99, Outside::refused_below},
    {"energy_sparks", &BattleSave::energy_sparks, 0, 99 * 99, Outside::clamped},
    {"max_energy", &BattleSave::max_energy, 0, 99, Outside::clamped},
    {"start_deploy_distance", &BattleSave::start_deploy_distance, 0, 64, Outside::clamped},
    {"deploys_available", &BattleSave::deploys_available, 0, 999, Outside::clamped},
    {"units_limit", &BattleSave::units_limit, 0, 999, Outside::clamped},
    {"take_button", &BattleSave::take_button, 0, 2, Outside::refused},
    {"zoloto_qty_on_mission_start", &BattleSave::zoloto_qty_on_mission_start, 0, 999,
     Outside::clamped},
    {"last_unit_id_used", &BattleSave::last_unit_id_used, 0, 1000000000, Outside::clamped},
    {"tutor_scenario_step", &BattleSave::tutor_scenario_step, 0, 10000019, Outside::clamped},
};
// The board's sizes and places: refused outside the board (the bad-snapshot cases above).
const char* const kSnapshotPlaces[] = {
    "grid_height",          "grid_width",           "top_left_y",           "bottom_left_y",
    "top_right_x",          "top_left_x",           "zoloto_spawn_point_x", "zoloto_spawn_point_y",
    "zoloto_spawn_zone1_x", "zoloto_spawn_zone1_y", "zoloto_spawn_zone2_x", "zoloto_spawn_zone2_y",
    "zoloto_spawn_zone3_x", "zoloto_spawn_zone3_y", "zoloto_spawn_zone4_x", "zoloto_spawn_zone4_y",
};
const double kNumberProbes[] = {2147483647.0, 1e300, 1000000, -5, -2147483648.0, 2.5, -0.4, 1.5};

class SnapshotNumbers : public BattleSaveTest {
  protected:
    // A snapshot of a played turn, as the game wrote it.
    Json played() {
        auto r = saving_run();
        EXPECT_TRUE(r->start(mission_of("C")));
        EXPECT_TRUE(to_turn(*r, 1));
        return to_json(read_snapshot());
    }
};

TEST_F(SnapshotNumbers, EveryTopLevelNumberIsInTheTable) {
    std::set<std::string> covered(std::begin(kSnapshotPlaces), std::end(kSnapshotPlaces));
    for (const SnapshotNumber& n : kSnapshotNumbers) covered.insert(n.key);
    const Json j = played();
    for (const auto& [key, value] : j.items())
        if (value.is_number()) {
            EXPECT_TRUE(covered.count(key)) << key;
        }
}

TEST_F(SnapshotNumbers, OutsideTheirRangeOrFractionalAreClampedOrRefusedAndLogged) {
    const Json played_json = played();
    for (const SnapshotNumber& n : kSnapshotNumbers) {
        for (const double probe : kNumberProbes) {
            Json j = played_json;
            j[n.key] = probe;
            log_take_recent();
            BattleSave s;
            std::string why;
            const bool loaded = battle_save_from_json(j, s, why);
            const bool below = probe < n.lo;
            const bool above = probe > n.hi;
            const bool refuse = (n.outside == Outside::refused && (below || above)) ||
                                (n.outside == Outside::refused_below && below);
            if (refuse) {
                EXPECT_FALSE(loaded) << n.key << " = " << probe;
                continue;
            }
            ASSERT_TRUE(loaded) << n.key << " = " << probe << ": " << why;
            const double want = std::clamp(std::round(probe), double(n.lo), double(n.hi));
            EXPECT_EQ(s.*n.member, want) << n.key << " = " << probe;
            EXPECT_EQ(log_lines_with(std::string("\"") + n.key + "\" was"), want != probe ? 1 : 0)
                << n.key << " = " << probe;
        }
    }
}

// The bounds and what the game wrote load as they are, silently.
TEST_F(SnapshotNumbers, AtTheEdgesOfTheirRangeLoadUnchanged) {
    const Json played_json = played();
    for (const SnapshotNumber& n : kSnapshotNumbers) {
        for (const int v : {n.lo, n.hi}) {
            Json j = played_json;
            j[n.key] = v;
            log_take_recent();
            BattleSave s;
            std::string why;
            ASSERT_TRUE(battle_save_from_json(j, s, why)) << n.key << " = " << v << ": " << why;
            EXPECT_EQ(s.*n.member, v) << n.key;
            EXPECT_EQ(log_take_recent(), "") << n.key << " = " << v;
        }
    }
}

// Numbers inside the board's cells and units, the chest turns and the prizes.
TEST_F(SnapshotNumbers, InsideRecordsFollowTheSameRule) {
    struct Case {
        const char* key;
        Json& (*at)(Json&);
        double (*get)(const BattleSave&);
        double probe, want;  // want NAN: the file is refused
    };
    const Case cases[] = {
        {"current_hp", [](Json& j) -> Json& { return j["units"][0]["current_hp"]; },
         [](const BattleSave& s) -> double { return s.board.units[0].current_hp; }, 2.5, 3},
        {"current_hp", [](Json& j) -> Json& { return j["units"][0]["current_hp"]; },
         [](const BattleSave& s) -> double { return s.board.units[0].current_hp; }, 5000, 1000},
        {"player", [](Json& j) -> Json& { return j["units"][0]["player"]; },
         [](const BattleSave& s) -> double { return s.board.units[0].player; }, 1.4, 1},
        {"player", [](Json& j) -> Json& { return j["units"][0]["player"]; },
         [](const BattleSave& s) -> double { return s.board.units[0].player; }, 7, NAN},
        {"halfroad2", [](Json& j) -> Json& { return j["cells"][0]["halfroad2"]; },
         [](const BattleSave& s) -> double { return s.board.cells[0].halfroad2; }, 0.4, 0},
        {"turn", [](Json& j) -> Json& { return j["chest_turns"][0]; },
         [](const BattleSave& s) -> double { return (*s.chest_turns)[0]; }, 3.5, 4},
        {"turn", [](Json& j) -> Json& { return j["chest_turns"][0]; },
         [](const BattleSave& s) -> double { return (*s.chest_turns)[0]; }, -2, 0},
    };
    const Json played_json = played();
    ASSERT_TRUE(played_json.contains("chest_turns") && !played_json["chest_turns"].empty());
    for (const Case& c : cases) {
        Json j = played_json;
        c.at(j) = c.probe;
        log_take_recent();
        BattleSave s;
        std::string why;
        const bool loaded = battle_save_from_json(j, s, why);
        if (std::isnan(c.want)) {
            EXPECT_FALSE(loaded) << c.key << " = " << c.probe;
            continue;
        }
        ASSERT_TRUE(loaded) << c.key << " = " << c.probe << ": " << why;
        EXPECT_EQ(c.get(s), c.want) << c.key << " = " << c.probe;
        EXPECT_EQ(log_lines_with(std::string("\"") + c.key + "\" was"), 1)
            << c.key << " = " << c.probe;
    }
}

// A snapshot with a number the game never writes loads, and a copy of it as it was is kept
// before the next turn's snapshot replaces it; a resumed battle shows the clamped counters.
TEST_F(SnapshotNumbers, AClampedSnapshotKeepsACopyAndTheBattleShowsTheClampedValues) {
    auto r = saving_run();
    ASSERT_TRUE(r->start(mission_of("C")));
    ASSERT_TRUE(to_turn(*r, 1));
    const Json clean = to_json(read_snapshot());
    Json j = clean;
    j["mana"] = -3;
    j["energy_sparks"] = 2.5;
    ASSERT_TRUE(json_write_file(battle_save_path(), j));
    r->st().undoing = 1;
    ASSERT_TRUE(load_saved_game(*r->game));
    EXPECT_EQ(r->st().mana, 0);
    EXPECT_EQ(r->st().mana_to_show, 0);
    EXPECT_EQ(r->st().energy_sparks, 3);
    const auto copies = files_starting("savegameC.sav.damaged-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(bytes_of(copies[0]), json_encode(j));

    std::filesystem::remove(copies[0]);
    BattleSave s;
    ASSERT_TRUE(json_write_file(battle_save_path(), clean));
    EXPECT_EQ(read_battle_save(battle_save_path(), s), SaveRead::loaded);
    EXPECT_TRUE(files_starting("savegameC.sav.damaged-").empty());
}

// Every counter of the table at a huge value in the file: the battle loads with it clamped, the
// change logged, and the file as it was kept aside.
TEST_F(SnapshotNumbers, HugeCountsInTheFileLoadClampedLoggedAndKeptAside) {
    const Json played_json = played();
    for (const SnapshotNumber& n : kSnapshotNumbers) {
        if (n.outside == Outside::refused || n.hi >= 1000000) continue;
        SCOPED_TRACE(n.key);
        for (const auto& f : files_starting("savegameC.sav.damaged-")) std::filesystem::remove(f);
        Json j = played_json;
        j[n.key] = 1000000;
        ASSERT_TRUE(json_write_file(battle_save_path(), j));
        log_take_recent();
        BattleSave s;
        ASSERT_EQ(read_battle_save(battle_save_path(), s), SaveRead::loaded);
        EXPECT_EQ(s.*n.member, n.hi);
        EXPECT_EQ(log_lines_with(std::string("\"") + n.key + "\" was 1000000"), 1);
        EXPECT_EQ(files_starting("savegameC.sav.damaged-").size(), 1u);
    }
}

// Code strings longer than the game can hold are cut there, logged, and the file kept aside;
// at their bound they load unchanged. (A hand of 100,000 codes made every frame slow.)
TEST_F(SnapshotNumbers, OverlongCodeStringsAreCutLoggedAndKeptAside) {
    struct Case {
        const char* key;
        const char* code1;  // alternated, a two-byte code among them where the key allows one
        const char* code2;
        std::size_t bound;
        std::string (*get)(const BattleSave&);
    };
    const Case cases[] = {
        {"unitpool1", "f", "ж", 64, [](const BattleSave& s) { return s.unitpool1; }},
        {"unitpool2", "f", "ж", 256, [](const BattleSave& s) { return s.unitpool2; }},
        {"base_unitpool_2", "f", "ж", 256, [](const BattleSave& s) { return s.base_unitpool_2; }},
        {"tile_pool", "M", "P", 64, [](const BattleSave& s) { return s.tile_pool; }},
        {"frags", "f", "ж", 20000, [](const BattleSave& s) { return s.frags; }},
        {"frags_all_sides", "f", "ж", 20000, [](const BattleSave& s) { return s.frags_all_sides; }},
        {"frags_bosses", "f", "ж", 20000, [](const BattleSave& s) { return s.frags_bosses; }},
        {"casted", "s", "R", 20000, [](const BattleSave& s) { return s.casted; }},
        {"ai_deploy_units_full_list", "f", "ж", 256,
         [](const BattleSave& s) { return s.ai_deploy_units_full_list.at(0); }},
        {"ai_deploy_modes_full_list", "1", "3", 256,
         [](const BattleSave& s) { return s.ai_deploy_modes_full_list.at(0); }},
    };
    const Json played_json = played();
    auto put = [](Json& j, const char* key, const std::string& v) {
        if (j[key].is_array()) {
            j[key][0] = v;
        } else {
            j[key] = v;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::string many;
        for (int i = 0; i < 100000; ++i) many += i % 2 ? c.code2 : c.code1;
        for (const bool at_bound : {false, true}) {
            for (const auto& f : files_starting("savegameC.sav.damaged-"))
                std::filesystem::remove(f);
            Json j = played_json;
            put(j, c.key, at_bound ? utf8::substr(many, 0, c.bound) : many);
            ASSERT_TRUE(json_write_file(battle_save_path(), j));
            log_take_recent();
            BattleSave s;
            ASSERT_EQ(read_battle_save(battle_save_path(), s), SaveRead::loaded);
            EXPECT_EQ(c.get(s), utf8::substr(many, 0, c.bound));
            EXPECT_EQ(log_lines_with(std::string("\"") + c.key + "\" was 100000 codes"),
                      at_bound ? 0 : 1);
            EXPECT_EQ(files_starting("savegameC.sav.damaged-").size(), at_bound ? 0u : 1u);
        }
    }
    // The spellbook and its cooldowns, a digit per slot, are cut alike and still match.
    Json j = played_json;
    j["spells_available"] = std::string(100000, 's');
    j["spells_cd"] = std::string(100000, '0');
    ASSERT_TRUE(json_write_file(battle_save_path(), j));
    BattleSave s;
    ASSERT_EQ(read_battle_save(battle_save_path(), s), SaveRead::loaded);
    EXPECT_EQ(s.spells_available, std::string(64, 's'));
    EXPECT_EQ(s.spells_cd, std::string(64, '0'));
}

// Stored positions only name a grid place: a board whose positions were shifted inside the
// board's area rests where its grid places are, as it was taken, and the shift is logged.
TEST_F(BattleSaveTest, PositionsOffTheirPlacesAreTakenFromTheGrid) {
    auto r = saving_run();
    ASSERT_TRUE(r->start(mission_of("C")));
    ASSERT_TRUE(to_turn(*r, 1));
    const BattleSave taken = read_snapshot();
    Json j = to_json(taken);
    for (const char* k : {"top_left_x", "top_right_x"}) j[k] = j[k].get<double>() + 150;
    for (Json& c : j["cells"]) {
        for (const char* k : {"x", "base_x"}) c[k] = c[k].get<double>() + 150;
        c["base_y"] = c["base_y"].get<double>() - 90;
    }
    for (Json& u : j["units"]) u["y"] = u["y"].get<double>() + 90;
    ASSERT_TRUE(json_write_file(battle_save_path(), j));
    log_take_recent();
    r->st().undoing = 1;
    ASSERT_TRUE(load_saved_game(*r->game));
    EXPECT_EQ(log_lines_with("taken from the grid"), 1);
    EXPECT_EQ(now(*r, 0), taken);
    const HexGeometry& g = r->st().board.geom;
    for (const o_cell* c : r->st().board.all_cells) {
        const Point p = hex_cell_center(g, c->grid_x, c->grid_y);
        EXPECT_EQ(std::pair(c->base_x, c->base_y), std::pair(p.x, p.y));
    }
}

// A snapshot that lost count of its unit numbers still hands out fresh ones after a load.
TEST_F(BattleSaveTest, UnitNumbersStayUniqueAfterALoad) {
    auto r = saving_run();
    ASSERT_TRUE(r->start(mission_of("C")));
    ASSERT_TRUE(to_turn(*r, 1));
    Json j = to_json(read_snapshot());
    ASSERT_GE(j["units"].size(), 2u);
    j["last_unit_id_used"] = 0;
    ASSERT_TRUE(json_write_file(battle_save_path(), j));
    r->st().undoing = 1;
    ASSERT_TRUE(load_saved_game(*r->game));
    o_cell* free_cell = nullptr;
    for (o_cell* c : r->st().board.all_cells) {
        if (!c->unit && !c->on_road() && (c->type.passability & kPassPlain)) free_cell = c;
    }
    ASSERT_NE(free_cell, nullptr);
    ASSERT_NE(create_battle_unit(r->game->units, free_cell, *unit_type("f"), 1), nullptr);
    std::set<int> ids;
    for (const BattleUnit* u : r->game->all_units()) EXPECT_TRUE(ids.insert(u->unit_id).second);
}

TEST_F(BattleSaveTest, SnapshotThatIsNotJsonIsKeptAside) {
    put(battle_save_path(), "{\"grid_height\": 6, \"cells\": [");
    BattleSave s;
    s.game_turn = 77;
    EXPECT_EQ(read_battle_save(battle_save_path(), s), SaveRead::unreadable);
    EXPECT_EQ(s.game_turn, 77);
    EXPECT_EQ(files_starting("savegameC.sav.bad").size(), 1u);
    EXPECT_EQ(read_battle_save(battle_save_path(), s), SaveRead::missing);
}

// A battle marked as on whose snapshot is gone or broken is not resumed into a battle without a
// board: the flag is cleared and saved and the main menu is built again.
TEST_F(BattleSaveTest, ResumeWithoutAUsableSnapshotDropsTheBattle) {
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken" : "missing");
        auto r = saving_run();
        if (broken) put(battle_save_path(), std::string("[]") + '\0');
        app().battle_on = 1;
        app().paused = "not_paused";
        Scene& scene = r->engine().scene();
        const int controllers = scene.count<o_game>();
        ASSERT_TRUE(main_menu_hooks().resume_saved_battle);
        main_menu_hooks().resume_saved_battle(scene);
        EXPECT_EQ(scene.count<o_game>(), controllers);
        EXPECT_EQ(app().battle_on, 0);
        EXPECT_EQ(app().paused, "pausing");
        EXPECT_EQ(saved_settings().battle_on, 0);
        EXPECT_EQ(files_starting("savegameC.sav.bad").size(), broken ? 1u : 0u);
    }
    // A controller someone made first and then asked to resume goes again.
    auto r = saving_run();
    app().battle_on = 1;
    ASSERT_EQ(r->engine().scene().count<o_game>(), 1);
    services().load_saved_game();
    r->engine().scene().flush();
    EXPECT_EQ(r->engine().scene().count<o_game>(), 0);
    EXPECT_EQ(app().battle_on, 0);
    r->game = nullptr;
    reset_app();
}

// The battle is on from its controller's creation to its results, in the settings file too:
// a battle that has ended is never offered for resume.
TEST_F(BattleSaveTest, BattleIsOnUntilItsResults) {
    app().battle_on = 0;
    GameRun r(nullptr, [] {
        install_save_services();
        install_battle_save_services();
    });
    EXPECT_EQ(app().battle_on, 1);
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(to_turn(r, 1));
    EXPECT_EQ(saved_settings().battle_on, 1);
    for (Zoloto& z : r.st().zoloto_pool) z.status = "K";
    ASSERT_TRUE(r.run_to_phase(10, 40000)) << r.phase_string();
    EXPECT_EQ(app().battle_on, 0);
    EXPECT_EQ(saved_settings().battle_on, 0);
    reset_app();
}

TEST_F(BattleSaveTest, ResumeFromTheMenuMakesAPreparedController) {
    {
        auto r = saving_run();
        ASSERT_TRUE(r->start(mission_of("C")));
        ASSERT_TRUE(to_turn(*r, 1));
    }
    const BattleSave saved = read_snapshot();
    GameUi ui;  // outlives the controller
    auto r = saving_run();
    Scene& scene = r->engine().scene();
    r->game->destroy();
    scene.flush();
    test::set_unusual_run_rules();
    o_game* g = resume_saved_battle(scene, [&](o_game& made) { made.set_ui(&ui); });
    test::reset_run_rules();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(&g->ui(), &ui);
    // The run's rules that the snapshot does not hold come from the run file.
    EXPECT_EQ(g->st.deploy_distance, 3);
    EXPECT_EQ(g->st.can_change_cells_under[2], 1);
    EXPECT_EQ(g->units.mana_for_enemy_kill, 2);
    EXPECT_EQ(g->sparks_per_turn, 2);
    EXPECT_EQ(g->run.zoloto_possible_types, "G");
    BattleSave s = battle_save_of(g->st);
    s.game_phase = 0;
    EXPECT_EQ(s, saved);
    EXPECT_EQ(g->st.game_next_phase, 6);
    reset_app();
}

// ---- the road

TEST(RestoreRoad, FollowsTheExitsToTheTower) {
    OwningBoardHost host;
    Board b;
    b.host = &host;
    b.build_grid(6, 4);
    // (0,1) right to (1,1), up-right to (1,0)... as exits 2, 1, 3, 2, 0.
    const int exits[] = {2, 1, 3, 2, 0};
    o_cell* c = b.at(0, 1);
    b.zoloto_spawn_point = c;
    std::vector<o_cell*> expected{c};
    for (int e : exits) {
        c->halfroad[2] = e;
        if (e == 0) break;
        c = shift_cell(c, 1, e - 2);
        ASSERT_NE(c, nullptr);
        expected.push_back(c);
    }
    restore_road(b);
    EXPECT_EQ(b.road_cells, expected);
    EXPECT_EQ(b.road_stop, expected.back());
    EXPECT_EQ(b.road_stop->decal2, "s_tower");
    EXPECT_EQ(b.road_length, 5);

    // A road that runs off the board has no tower.
    b.road_stop->decal2 = "s_empty";
    b.road_stop->halfroad[2] = 2;
    for (int x = b.road_stop->grid_x + 1; x < 6; ++x) b.at(x, b.road_stop->grid_y)->halfroad[2] = 2;
    restore_road(b);
    EXPECT_EQ(b.road_stop, nullptr);
    EXPECT_EQ(b.road_cells.back()->grid_x, 5);
    EXPECT_EQ(b.road_length, static_cast<int>(b.road_cells.size()));

    // No entry cell, no road.
    b.zoloto_spawn_point = nullptr;
    restore_road(b);
    EXPECT_TRUE(b.road_cells.empty());
    EXPECT_EQ(b.road_length, 0);
}

}  // namespace
}  // namespace kv
