/*
 * Checks the path from a sound's name to something the sound bank can play. load_other_sounds
 * fills the fixed ids for interface and battle events, while sound_bank_id turns the names used by
 * unit and spell kinds into bank ids, with an empty string for a name it cannot place. The tests
 * share the program-wide globals() and sound_ids(), and switch the tuning mode through a flag in
 * the former. Data for the unit kinds comes from datau.csv, so that test needs the data folder
 * given at build time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/sound_bank.h"
#include "rules/globals.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/spell.h"
#include "rules/unit.h"
#include "rules/unit_table.h"
#include "shell/sound/ids.h"

namespace kv {
namespace {

// Resets the shared ids and globals on both sides of a test, so neither loaded sounds nor the
// tuning flag leak from one test into the next.
class SoundIdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        reset_globals();
        sound_ids() = SoundIds{};
    }
    void TearDown() override {
        reset_globals();
        sound_ids() = SoundIds{};
    }
};

TEST_F(SoundIdsTest, LoadOtherSoundsFillsEveryIdWithItsAsset) {
    struct Row {
        const char* id;
        // A pointer to member lets the same table check a field before and after loading.
        Sound SoundIds::*field;
        const char* asset;
    };
    const Row rows[] = {
        {"snd_cell_slide", &SoundIds::snd_cell_slide, "snd_cell_slide"},
        {"snd_deploy", &SoundIds::snd_deploy, "snd_deploy"},
        {"snd_transform", &SoundIds::snd_transform, "snd_transform"},
        {"snd_magic", &SoundIds::snd_magic, "snd_magic"},
        {"snd_pyck", &SoundIds::snd_pyck, "snd_pyck3"},
        {"snd_click", &SoundIds::snd_click, "snd_click"},
        {"snd_bzzzt", &SoundIds::snd_bzzzt, "snd_pyck3"},
        {"snd_victory", &SoundIds::snd_victory, "snd_victory"},
        {"snd_lose", &SoundIds::snd_lose, "snd_lose"},
        {"snd_buy", &SoundIds::snd_buy, "snd_buy"},
        {"snd_turn_splash", &SoundIds::snd_turn_splash, "snd_turn_splash"},
        {"snd_autoturn", &SoundIds::snd_autoturn, "snd_autoturn"},
        {"snd_status_off", &SoundIds::snd_status_off, "snd_status_off"},
        {"snd_mana_plus", &SoundIds::snd_mana_plus, "snd_pyck3"},
        {"snd_waste", &SoundIds::snd_waste, "snd_pyck3"},
        {"snd_spark_plus", &SoundIds::snd_spark_plus, "snd_pyck3"},
        {"snd_fly_across_screen", &SoundIds::snd_fly_across_screen, "snd_pyck3"},
        {"snd_ready_to_act", &SoundIds::snd_ready_to_act, "snd_pyck3"},
        {"snd_success", &SoundIds::snd_success, "snd_success"},
        {"snd_fail", &SoundIds::snd_fail, "snd_fail"},
    };
    // The ids must start empty; otherwise the later comparison could pass on values that
    // load_other_sounds did not set.
    for (const Row& r : rows) EXPECT_TRUE((sound_ids().*r.field).empty()) << r.id;
    load_other_sounds();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(sound_ids().*r.field, r.asset);
        EXPECT_NE(game_sound_bank().find(r.asset), nullptr) << "the bank lacks it";
    }
    // The rules' own copies follow.
    EXPECT_EQ(globals().snd_pyck, "snd_pyck3");
    EXPECT_EQ(globals().snd_fly_across_screen, "snd_pyck3");
    EXPECT_EQ(globals().snd_magic, "snd_magic");
    EXPECT_EQ(globals().snd_cell_slide, "snd_cell_slide");
}

// Every sound a unit or spell kind names must play something, in the normal build and in the
// developer tuning mode, whose names follow the code.
TEST_F(SoundIdsTest, EverySoundTheKindsNameResolvesToABankSound) {
    register_unit_kinds();
    const auto table = read_file(std::string(KORVANE_DATA_DIR) + "/datau.csv");
    ASSERT_TRUE(table.has_value());
    // load_text returns a value when it fails, so an empty result means the table was loaded.
    ASSERT_FALSE(unit_table().load_text(*table, "datau.csv").has_value());
    const SoundBank& bank = game_sound_bank();
    // Units and spells are fetched again inside the loop because the names they carry can depend
    // on the flag.
    for (bool tuning : {false, true}) {
        globals().sound_tune_version = tuning;
        SCOPED_TRACE(tuning ? "tuning mode" : "normal build");
        for (std::string_view code : unit_kind_codes()) {
            const auto u = unit_type(code);
            ASSERT_TRUE(u.has_value()) << code;
            for (const Sound& s : {u->sound_attack, u->sound_attack2, u->sound_jump,
                                   u->sound_hurtdeath, u->sound_talkie, u->sound_move}) {
                // Two separate failures are told apart: an empty id means the name was not
                // understood, while a null lookup means that the name gave an id the bank does not
                // hold.
                const std::string id = sound_bank_id(s);
                EXPECT_FALSE(id.empty()) << "kind " << code << " names " << s;
                EXPECT_NE(bank.find(id), nullptr) << s << " -> " << id;
            }
        }
        for (std::string_view code : spell_codes()) {
            const auto sp = spell_type(code);
            ASSERT_TRUE(sp.has_value()) << code;
            if (sp->sound.empty()) continue;  // spells without a sound of their own
            EXPECT_FALSE(sound_bank_id(sp->sound).empty())
                << "spell " << code << " names " << sp->sound;
        }
    }
    // The fixture does not reset the unit table, so the test empties it itself.
    unit_table().clear();
}

TEST_F(SoundIdsTest, KindNamesMapOntoTheirFamily) {
    struct Case {
        const char* name;
        const char* id;
    };
    // A kind name is one character of code, an underscore, an action and optional digits. C_jump02
    // splits into C and jump, which gives the hoof step; the digits do not change the result. The
    // code may take several bytes, as ы does, and case can matter, though k and K share a family
    // here. In __death the first underscore is the code and the second the separator.
    const Case cases[] = {
        {"snd_click", "snd_click"},  // the bank's own ids stand as they are
        {"spell_R02", "spell_R02"},
        {"f_death", "snd_unit_death_human"},
        {"k_death", "snd_unit_death_undead"},
        {"K_death02", "snd_unit_death_undead"},
        {"__death", "snd_unit_death_demon"},  // the code "_" itself
        {"-_atk", "snd_unit_atk_blast"},
        {"a_atk", "snd_unit_atk_arrow"},
        {"ы_atk2", "snd_unit_atk_throw"},
        {"Ы_atk202", "snd_unit_atk_throw"},
        {"o_atk", "snd_unit_atk_fire"},
        {"C_jump02", "snd_unit_step_hoof"},
        {"Ö_jump02", "snd_unit_step_stomp"},
        {"г_death", "snd_unit_death_small"},
        {"Q_atk02", "snd_unit_atk_blade"},  // no family row: the general one
        {"spell_x", "snd_magic"},           // a spell the bank has no sound for
    };
    for (const Case& c : cases) EXPECT_EQ(sound_bank_id(c.name), c.id) << c.name;
}

TEST_F(SoundIdsTest, NamesThatMeanNothingPlayNothing) {
    // The fallbacks apply to well-formed names alone, so these give an empty id instead of a
    // general sound. The last case has an explicit length of 8 to keep its NUL and the text behind
    // it, which would otherwise be cut to a plain f.
    const std::string cases[] = {
        "",
        "nonsense",
        "_death",      // no code
        "ab_death",    // two codes
        "\xff_death",  // not UTF-8
        "f_death_extra",
        std::string(200, 'x') + "_death",
        std::string("f\0_death", 8),
    };
    for (const std::string& name : cases) EXPECT_EQ(sound_bank_id(name), "") << name;
}

TEST_F(SoundIdsTest, GetSoundIdAnswersOnlyInTheTuningMode) {
    // The flag is off after the fixture's reset, so even names that sound_bank_id can resolve get
    // no answer.
    for (const char* name : {"snd_click", "f_death", "spell_r", "nonsense", ""})
        EXPECT_FALSE(get_sound_id(name).has_value()) << name;
    globals().sound_tune_version = true;
    EXPECT_EQ(get_sound_id("f_death").value_or(""), "snd_unit_death_human");
    // In tuning mode an unknown name gives no value at all, not an empty string, so callers can
    // test has_value alone.
    EXPECT_FALSE(get_sound_id("nonsense").has_value());
}

}  // namespace
}  // namespace kv
