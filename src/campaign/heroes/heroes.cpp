// The eleven hero kinds. Each starts from the base record and overrides its own rules, texts,
// portrait and levels; the skill trees still follow the base tree.
#include <string>
#include <utility>
#include <vector>

#include "campaign/heroes/hero.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"

namespace kv {

namespace {

// Experience needed for each level, from level 0 on. Most heroes climb the common ladder; Alma
// has a longer one of her own, and the last three heroes have seven levels only.
const std::vector<int> kCommonLadder = {0, 0, 100, 400, 1000, 2000, 3000, 4500, 6000, 8000, 10000};
// Parts from the common ladder at level 3, with 500 against 400, and ends at 15000 instead of
// 10000. The number of entries sets the number of levels: eleven here, for levels 0 to 10.
const std::vector<int> kAlmaLadder = {0, 0, 100, 500, 1500, 3000, 5000, 7500, 10000, 12500, 15000};
// Seven entries, so levels 0 to 6, with the same thresholds as the first seven of Alma's ladder.
// These vectors are built at program start, so a hero must not be created from another file's
// static initialiser, which may run before them.
const std::vector<int> kShortLadder = {0, 0, 100, 500, 1500, 3000, 5000};

// One level's reward before it is put into a MetaLevel. The effect is a borrowed pointer, given as
// a string literal or as null for a level without a reward; the value is a number or a code.
struct Bonus {
    const char* effect;
    NumOrText value;
};

Bonus add(const char* effect, double amount) {
    return {effect, amount};
}
// The explicit std::string makes the value text, which is how a code is told from an amount.
Bonus gets(const char* inventory, const char* code) {
    return {inventory, std::string(code)};
}
// Flags are switched on by the level; the value is only there to be shown.
Bonus flag(const char* effect) {
    return {effect, 1.0};
}

// Level 0 never carries a bonus; `bonuses` are those of level 1 on (a null effect: none).
std::vector<MetaLevel> levels(const std::vector<int>& ladder, std::vector<Bonus> bonuses) {
    // Starts with one empty level per ladder entry, so the ladder alone decides how many there
    // are. Rewards beyond its end are ignored, and levels beyond the last reward keep only their
    // threshold.
    std::vector<MetaLevel> out(ladder.size());
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        out[i].min_expa = ladder[i];
        // The size test has to come before the element is read. Level i takes entry i - 1: for
        // humans() level 5 has threshold 2000 and takes the fifth entry, 3 start_mana.
        if (i == 0 || i > bonuses.size() || bonuses[i - 1].effect == nullptr) continue;
        out[i].effect = bonuses[i - 1].effect;
        // Moving is fine because the list was taken by value and belongs to this call.
        out[i].value = std::move(bonuses[i - 1].value);
    }
    return out;
}

// Fills the place of level 1, so that the next entry lands on level 2. Its value is never copied,
// since levels() stops at the null effect.
const Bonus kNone{nullptr, 0.0};

// Everything not set afterwards keeps the base record's value, so a change to a default in Hero
// reaches each kind that does not name that field.
Hero named(const char* name, const char* description, const char* sprite) {
    Hero h;
    h.hero_name = name;
    h.hero_description = description;
    h.sprite = sprite;
    return h;
}

}  // namespace

Hero humans() {
    Hero h = named("Alfred", "First who answers the call", "s_hero_tutorio");
    h.start_mana = 0;
    h.mana_per_turn = 1;
    h.mana_limit = 5;
    h.start_energy_sparks = 2;
    h.units_limit = 5;
    h.unitpool_limit = 6;
    h.spells_limit = 2;
    h.tiles_limit = 5;
    h.zoloto_total = 4;
    // In all eleven kinds start_unitpool holds exactly unitpool_limit codes and start_tilepool
    // exactly tiles_limit: six and five here. Change a string and its limit together to keep that.
    h.start_unitpool = "ssfeea";
    h.units_inventory = "fb";
    h.spells_available = "sR";
    h.spells_inventory = "u";
    h.start_tilepool = "PFSML";
    h.tiles_inventory = "PPFSL";
    h.zoloto_possible_types = "Tt";
    h.meta_levels = levels(
        kCommonLadder, {kNone, gets("units_inventory", "h"), add("unitpool_limit", 1),
                        add("units_limit", 1), add("start_mana", 3), add("deploys_available", 1),
                        add("start_energy_sparks", 2), gets("spells_inventory", "v"),
                        add("mana_per_turn", 1), flag("can_change_cells_under_your")});
    // The sound-tuning build hands hero 1 every spell and the mana to try them.
    if (globals().sound_tune_version) {
        // Has to stay below the ordinary assignments, which would otherwise put the normal values
        // back. The levels are left as they are.
        h.start_mana = 30;
        h.mana_per_turn = 10;
        h.mana_limit = 10;
        h.spells_limit = 10;
        h.spells_inventory = constants().spells_all;
    }
    return h;
}

Hero forester() {
    Hero h = named("Brevnio", "Druidess of the Mighty Forest", "s_hero_brevnio");
    h.start_mana = 2;
    h.mana_per_turn = 2;
    h.mana_limit = 7;
    h.start_energy_sparks = 2;
    // One less than the base record's 3; node 26 of the skill tree adds one.
    h.start_deploy_distance = 2;
    h.units_limit = 4;
    h.unitpool_limit = 4;
    h.spells_limit = 4;
    h.tiles_limit = 5;
    h.zoloto_total = 3;
    h.pref_prize = 2;
    // Four codes, but more than four bytes in UTF-8, where a Cyrillic letter takes two. Neither
    // size() nor a byte index counts units here.
    h.start_unitpool = "плwu";
    h.units_inventory = "пл";
    h.spells_available = "0fSq";
    h.spells_inventory = "wx";
    h.start_tilepool = "FFPPL";
    h.tiles_inventory = "FPSM";
    h.zoloto_possible_types = "ди";
    h.meta_levels = levels(
        kCommonLadder,
        {kNone, gets("units_inventory", "П"), add("tiles_limit", 1), gets("units_inventory", "Л"),
         add("start_mana", 2), add("spells_limit", 1), gets("units_inventory", "ъ"),
         add("mana_limit", 2), add("unitpool_limit", 1), add("zoloto_total", 1)});
    return h;
}

// Shares the mana and unit limits of forester(), but has one spell more and one tile less, and
// keeps the base start_deploy_distance of 3.
Hero necro_forest_hero() {
    Hero h = named("Brevnio Returned", "Unnatural Druid", "s_hero_undead_brevnio");
    h.start_mana = 2;
    h.mana_per_turn = 2;
    h.mana_limit = 7;
    h.start_energy_sparks = 2;
    h.units_limit = 4;
    h.unitpool_limit = 4;
    h.spells_limit = 5;
    h.tiles_limit = 4;
    h.zoloto_total = 3;
    h.pref_prize = 2;
    h.start_unitpool = "плKz";
    h.units_inventory = "yk";
    h.spells_available = "X04wp";
    h.spells_inventory = "Sxqf";
    h.start_tilepool = "FFSS";
    h.tiles_inventory = "FPP";
    h.zoloto_possible_types = "nи";
    // start_mana appears twice, as 1 at level 2 and as 2 at level 9; each entry is a reward of its
    // own level.
    h.meta_levels =
        levels(kCommonLadder,
               {kNone, add("start_mana", 1), add("tiles_limit", 1), gets("units_inventory", "Л"),
                gets("units_inventory", "ю"), add("mana_limit", 1), add("spells_limit", 1),
                add("unitpool_limit", 1), add("start_mana", 2), add("zoloto_total", 1)});
    return h;
}

Hero ork_hero() {
    Hero h = named("Ogrri", "New leader of the Horde", "s_hero_orc_warrior");
    h.start_mana = 0;
    h.mana_per_turn = 1;
    h.mana_limit = 4;
    h.start_energy_sparks = 2;
    h.units_limit = 5;
    h.unitpool_limit = 6;
    h.spells_limit = 1;
    h.tiles_limit = 4;
    h.zoloto_total = 2;
    h.start_unitpool = "vvггчч";
    h.units_inventory = "v";
    h.spells_available = "s";
    h.spells_inventory = "";
    h.start_tilepool = "PPMM";
    h.tiles_inventory = "FSML";
    h.zoloto_possible_types = "Ф";
    // Levels 2 to 9 each give a code, spells at levels 5 and 9 and units at the rest. Case
    // matters: Г here is not the г of start_unitpool.
    h.meta_levels =
        levels(kCommonLadder, {kNone, gets("units_inventory", "Г"), gets("units_inventory", "ы"),
                               gets("units_inventory", "r"), gets("spells_inventory", "N"),
                               gets("units_inventory", "Ч"), gets("units_inventory", "Ы"),
                               gets("units_inventory", "R"), gets("spells_inventory", "2"),
                               add("zoloto_total", 1)});
    return h;
}

Hero demon_hero() {
    Hero h = named("Tosha", "Angry Demoness", "s_hero_demon_angry");
    h.start_mana = 0;
    h.mana_per_turn = 1;
    // The highest limit of any hero. The skill tree has two penalties on it, 2 and 4, and with
    // both taken 13 comes down to 7.
    h.mana_limit = 13;
    h.start_energy_sparks = 4;
    h.units_limit = 5;
    h.unitpool_limit = 5;
    h.spells_limit = 5;
    h.tiles_limit = 5;
    h.zoloto_total = 2;
    h.pref_prize = 4;
    h.start_unitpool = "iiтжэ";
    h.units_inventory = "тж";
    h.spells_available = "1crRt";
    h.spells_inventory = "s";
    h.start_tilepool = "PFSML";
    h.tiles_inventory = "PM";
    h.zoloto_possible_types = "q";
    h.meta_levels = levels(
        kCommonLadder,
        {kNone, gets("units_inventory", "o"), flag("take_button"), add("tiles_limit", 1),
         gets("units_inventory", "p"), add("sparks_per_turn", 1), add("money", 100),
         gets("units_inventory", "я"), add("start_energy_sparks", 2), add("zoloto_total", 1)});
    return h;
}

Hero necro_hero() {
    Hero h = named("Timeless One", "First Master Scholar", "s_hero_undead_mage");
    // Exactly what the first penalty of his skill tree takes: 5 - 5 leaves a start without mana.
    h.start_mana = 5;
    h.mana_per_turn = 1;
    h.mana_limit = 10;
    h.start_energy_sparks = 2;
    h.units_limit = 4;
    h.unitpool_limit = 4;
    h.spells_limit = 6;
    h.tiles_limit = 5;
    h.zoloto_total = 2;
    h.pref_prize = 2;
    // Every death on the board, the enemy's and his own, feeds him mana.
    h.mana_for_enemy_kill = 1;
    // The skill tree has one more point for each of these two rules, at stage 4 for his own and at
    // stage 8 for the enemy's.
    h.mana_for_our_kill = 1;
    h.start_unitpool = "kzKь";
    h.units_inventory = "kz";
    h.spells_available = "X45pUz";
    h.spells_inventory = "sR";
    h.start_tilepool = "PSSSM";
    h.tiles_inventory = "FSL";
    h.zoloto_possible_types = "n";
    h.meta_levels = levels(
        kCommonLadder,
        {kNone, gets("units_inventory", "б"), add("tiles_limit", 1), gets("units_inventory", "6"),
         add("unitpool_limit", 1), gets("units_inventory", "8"), add("tiles_limit", 1),
         gets("units_inventory", "j"), add("unitpool_limit", 1), add("zoloto_total", 1)});
    return h;
}

Hero dwarf_hero() {
    Hero h = named("Carl", "King's Pathfinder", "s_hero_dwarf_lamp");
    // No mana at all: the dwarves pay with sparks and gold.
    h.start_mana = 0;
    // The zeros must be written out, or the base record's 1 mana per turn and limit of 6 would
    // stand.
    h.mana_per_turn = 0;
    h.mana_limit = 0;
    h.spells_limit = 0;
    h.start_energy_sparks = 3;
    h.sparks_per_turn = 1;
    // Covers one of the two 50-gold penalties at stage 1 of the skill tree.
    h.money = 50;
    h.units_limit = 5;
    h.unitpool_limit = 6;
    h.tiles_limit = 6;
    h.zoloto_total = 3;
    h.take_button = 1;
    h.pref_prize = 4;
    h.can_change_cells_under_your = 1;
    // Each % is a code of its own. As a printf format the pair would print as one, so treat the
    // string as data only.
    h.start_unitpool = "%%шцVV";
    h.units_inventory = "";
    h.spells_available = "";
    h.spells_inventory = "";
    h.start_tilepool = "PPFMML";
    h.tiles_inventory = "PFM";
    h.zoloto_possible_types = "ф";
    h.meta_levels =
        levels(kCommonLadder,
               {kNone, add("deploy_distance", 1), gets("units_inventory", "m"), add("money", 100),
                add("start_energy_sparks", 3), gets("units_inventory", "з"), add("money", 150),
                add("tiles_limit", 1), gets("units_inventory", "щ"), add("zoloto_total", 1)});
    return h;
}

Hero human2_hero() {
    Hero h = named("Alma", "Wizard School graduate", "s_hero_human_mage");
    h.start_mana = 3;
    h.mana_per_turn = 2;
    h.mana_limit = 9;
    h.start_energy_sparks = 2;
    h.money = 20;
    h.units_limit = 4;
    h.unitpool_limit = 5;
    h.spells_limit = 6;
    h.tiles_limit = 5;
    // Alma herself is the convoy, and she has one life.
    h.zoloto_total = 1;
    // Lowered along with the total, since the base record allows 3. Neither her levels nor her
    // skill tree raise zoloto_total, so she stays at one.
    h.zoloto_max_qty_on_mission = 1;
    h.pref_prize = 2;
    h.start_unitpool = "sчzЛI";
    h.units_inventory = "ш";
    h.spells_available = "StpaLR";
    h.spells_inventory = "Um";
    h.start_tilepool = "PFSML";
    h.tiles_inventory = "PFL";
    h.zoloto_possible_types = "G";
    // Every even level gives 60 run experience, enough for one stage-1 node of her tree at 50 but
    // not for a stage-2 node at 70.
    h.meta_levels =
        levels(kAlmaLadder, {kNone, add("expa", 60), add("start_mana", 2), add("expa", 60),
                             add("tiles_limit", 1), add("expa", 60), add("unitpool_limit", 1),
                             add("expa", 60), add("start_energy_sparks", 2), add("expa", 60)});
    return h;
}

Hero drow_hero() {
    Hero h = named("Nyxira", "Hello underworld!", "s_hero_demon_smile");
    h.start_mana = 0;
    // Twice the base rate, which leaves 1 once the skill tree's penalty on mana_per_turn is taken.
    h.mana_per_turn = 2;
    h.mana_limit = 7;
    h.start_energy_sparks = 2;
    h.units_limit = 5;
    h.unitpool_limit = 6;
    h.spells_limit = 5;
    h.tiles_limit = 5;
    h.zoloto_total = 2;
    h.pref_prize = 4;
    h.start_unitpool = "кµµ÷£º";
    h.units_inventory = "°";
    h.spells_available = "NrSLt";
    h.spells_inventory = "uW";
    h.start_tilepool = "PFSML";
    h.tiles_inventory = "SM";
    h.zoloto_possible_types = "=";
    // Six entries for the seven steps of the short ladder, as level 0 takes none; the last code
    // comes at level 6, for 5000 experience.
    h.meta_levels =
        levels(kShortLadder, {kNone, add("money", 100), gets("units_inventory", "®"),
                              gets("units_inventory", "Ç"), gets("units_inventory", "Ð"),
                              gets("units_inventory", "§")});
    return h;
}

Hero dwarf_demon_hero() {
    Hero h = named("Elegrom Thravain", "Dwarf, demon, poet of the deep", "s_hero_demon_poet");
    h.start_mana = 0;
    h.mana_per_turn = 1;
    h.mana_limit = 7;
    h.start_energy_sparks = 4;
    h.money = 50;
    // The tree's stage-7 penalty takes one from this, back to the base value of 1. In the same way
    // its stage-1 penalty uses up all 4 starting sparks.
    h.deploy_distance = 2;
    h.units_limit = 4;
    h.unitpool_limit = 5;
    h.spells_limit = 4;
    h.tiles_limit = 5;
    h.zoloto_total = 2;
    h.take_button = 1;
    h.pref_prize = 4;
    h.start_unitpool = "i%тшV";
    h.units_inventory = "ж";
    h.spells_available = "crRs";
    h.spells_inventory = "tB";
    h.start_tilepool = "PFMML";
    h.tiles_inventory = "SMM";
    h.zoloto_possible_types = "фq";
    // Starting gold of 50 and the 50 of level 3 together make 100, the price of one gold penalty
    // at stage 1 of his tree.
    h.meta_levels = levels(kShortLadder, {kNone, gets("spells_inventory", "1"), add("money", 50),
                                          gets("spells_inventory", "3"), add("money", 50),
                                          gets("units_inventory", "э")});
    return h;
}

Hero drago_hero() {
    Hero h = named("Drago Heroes", "If they die, they die", "s_hero_helmet");
    h.start_mana = 3;
    h.mana_per_turn = 2;
    h.mana_limit = 8;
    h.start_energy_sparks = 3;
    // Five heroes in hand, but only two of them on the board at once.
    h.units_limit = 2;
    h.unitpool_limit = 5;
    h.spells_limit = 5;
    h.tiles_limit = 5;
    h.zoloto_total = 2;
    h.take_button = 1;
    h.pref_prize = 5;
    h.spark_for_enemy_kill = 1;
    h.start_unitpool = "αβγδε";
    h.units_inventory = "";
    h.spells_available = "SRwUa";
    h.spells_inventory = "huBbxXl";
    h.start_tilepool = "PFSML";
    h.tiles_inventory = "";
    // Gathers the codes found in the other heroes' lists, except Alma's G. A new code added to one
    // of those does not appear here by itself.
    h.zoloto_possible_types = "TtФnqдиф=";
    // Level 1 is reached without experience: every run starts with its 200 run experience.
    h.meta_levels =
        levels(kShortLadder, {add("expa", 200), gets("tiles_inventory", "L"),
                              gets("tiles_inventory", "M"), gets("tiles_inventory", "S"),
                              gets("tiles_inventory", "F"), gets("tiles_inventory", "P")});
    return h;
}

}  // namespace kv
