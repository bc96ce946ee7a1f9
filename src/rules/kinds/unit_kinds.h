/*
 * Generates the constructors of the unit kinds from one macro list, so that names, codes, sprites
 * and speech groups stand in one row per kind. A user of the list passes a macro of four
 * parameters, which is expanded once per row, from top to bottom. Codes are text rather than
 * single bytes: "f" takes one byte in UTF-8, "й" two and "№" three. They also differ by case and
 * alphabet, as Latin "m" is dwarf_bear and Cyrillic "м" is demon_butcher. Registration comes
 * before building a kind by its code, while the constructors can be named directly.
 */
#pragma once
// The 144 unit kinds. A kind sets its art, sounds and speech; every rule value comes from the
// unit property table; 21 kinds then take the values of the act in force, and "G" takes hero
// 8's perks. Other layers build kinds by code with unit_type() once register_unit_kinds() ran.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/unit.h"

namespace kv {

// (constructor, code, base sprite, speech group), in catalogue order: the korvapedia's order
// and the order of every code list derived from all kinds.
#define KV_UNIT_KIND_LIST(X)                                  \
    X(zoloto, "T", "s_Queen", kBase)                          \
    X(zoloto_2, "t", "s_OldMan", kBase)                       \
    X(alma, "G", "s_LadyArchmage", kBase)                     \
    X(peasant, "й", "s_Peasant", kBase)                       \
    X(footmen, "f", "s_SpearMan", kBase)                      \
    X(footmen_2, "F", "s_VikingSpearman", kBase)              \
    X(scout, "s", "s_BanditThug", kBase)                      \
    X(scout_2, "S", "s_Bandit", kBase)                        \
    X(axer, "x", "s_BanditBrute", kBase)                      \
    X(axer_2, "X", "s_VikingBerserker", kBase)                \
    X(horselight, "e", "s_BanditHorseman", kBase)             \
    X(horselight_2, "E", "s_VikingHorseman", kBase)           \
    X(horsemen, "c", "s_HorseMan", kBase)                     \
    X(horsemen_2, "C", "s_Cavalier", kBase)                   \
    X(heavymen, "h", "s_ShieldMan", kBase)                    \
    X(heavymen_2, "H", "s_VikingSwordman", kBase)             \
    X(arbalest, "b", "s_BanditCrossBowman", kBase)            \
    X(arbalest_2, "B", "s_CrossBow", kBase)                   \
    X(archer, "a", "s_VikingArcher", kBase)                   \
    X(archer_2, "A", "s_Archer", kBase)                       \
    X(leader, "l", "s_Prince", kBase)                         \
    X(leader_2, "L", "s_VikingJarl", kBase)                   \
    X(fire_small, "±", "s_LiveFire", kSparkling)              \
    X(fire_apprentice, "æ", "s_FireMage", kBase)              \
    X(fire_adept, "Å", "s_FireEnchantress", kBase)            \
    X(king, "g", "s_King", kBase)                             \
    X(satyr_zoloto, "и", "s_Satyr", kBase)                    \
    X(dryad_zoloto, "д", "s_YoungDryad", kBase)               \
    X(pixie, "п", "s_Pixie", kSparkling)                      \
    X(pixie_2, "П", "s_Fairy", kBase)                         \
    X(deer, "л", "s_Deer1", kSnorting)                        \
    X(deer_2, "Л", "s_Deer2", kSnorting)                      \
    X(dryad_druid, "Д", "s_DryadEnchantress", kBase)          \
    X(unicorn, "У", "s_Unicorn", kSparkling)                  \
    X(dryad_hunter, "u", "s_DryadHuntress", kBase)            \
    X(dryad_deer, "U", "s_DryadDeer", kBase)                  \
    X(satyr, "y", "s_SatyrWarrior", kBase)                    \
    X(satyr_2, "Y", "s_SatyrDruid", kBase)                    \
    X(deer_druid, "`", "s_DeerDruid", kSnorting)              \
    X(dragon_green, "Ö", "s_GreenDragon", kRoar)              \
    X(moss_golem, "ъ", "s_OvergrownGolem", kBase)             \
    X(moss_golem_2, "Ъ", "s_OvergrownGiant", kBase)           \
    X(trent, "w", "s_Treant", kBase)                          \
    X(trent_2, "W", "s_TreantGuard", kBase)                   \
    X(orc_zoloto, "Ф", "s_Boar", kOink)                       \
    X(goblin, "г", "s_Goblin", kBase)                         \
    X(goblin_2, "Г", "s_GoblinThief", kBase)                  \
    X(orc, "ч", "s_Orc", kBase)                               \
    X(orc_2, "Ч", "s_OrcWarrior", kBase)                      \
    X(wolf_rider, "r", "s_WolfRider", kBase)                  \
    X(wolf_rider_2, "R", "s_WargRider", kBase)                \
    X(wolf, "v", "s_Wolf", kHowl)                             \
    X(axe_thrower, "ы", "s_OrcAxeThrower", kBase)             \
    X(axe_thrower_2, "Ы", "s_OrcBerserker", kBase)            \
    X(orc_werewolf, "в", "s_OrcWerewolf", kHowl)              \
    X(orc_shaman, "#", "s_OrcShaman", kBase)                  \
    X(orc_priest, "$", "s_OrcPriest", kBase)                  \
    X(orc_chief, "ё", "s_OrcWarChief", kBase)                 \
    X(orc_chief_2, "Ё", "s_OrcVeteran", kBase)                \
    X(orc_warlock, "«", "s_Orc_Warlock", kBase)               \
    X(goblin_warlock, "»", "s_GoblinShaman", kBase)           \
    X(succubus, "q", "s_Succubus", kBase)                     \
    X(imp, "i", "s_Imp", kBase)                               \
    X(imp_2, "I", "s_FireImp", kBase)                         \
    X(demon_archer, "т", "s_DemonArcher", kBase)              \
    X(gog, "o", "s_DemonFireThrower", kBase)                  \
    X(gog_2, "O", "s_DemonFireKeeper", kBase)                 \
    X(demon, "p", "s_ClawedDemon", kBase)                     \
    X(demon_2, "P", "s_DemonTormentor", kBase)                \
    X(demon_spider, "я", "s_DemonWarden", kBase)              \
    X(demon_spider_2, "Я", "s_HellWarden", kBase)             \
    X(zerg, "э", "s_DemonCreature", kBase)                    \
    X(zerg_2, "Э", "s_HellCreature", kBase)                   \
    X(beast, "ж", "s_DemonBeast", kBase)                      \
    X(beast_2, "Ж", "s_HellBeast", kBase)                     \
    X(demon_butcher, "м", "s_DemonButcher", kBase)            \
    X(succubus_2, "Q", "s_Demoness", kBase)                   \
    X(demon_cannon, "-", "s_DemonCannon", kNone)              \
    X(high_demon, "_", "s_DemonDestroyer", kBase)             \
    X(high_demon_2, "№", "s_DemonDestroyer", kBase)           \
    X(devil, "d", "s_HighDemon", kBase)                       \
    X(devil_2, "D", "s_DemonLord", kBase)                     \
    X(wise_undead, "n", "s_Necromancer", kBase)               \
    X(skeleton, "k", "s_Skeleton", kBoneClicks)               \
    X(skeleton_armor, "6", "s_SkeletonWarrior", kBoneClicks)  \
    X(skeleton_horse, "7", "s_SkeletonHorseman", kBoneClicks) \
    X(skeleton_archer, "K", "s_SkeletonArcher", kBoneClicks)  \
    X(skeleton_mage, "9", "s_SkeletonMage", kBoneClicks)      \
    X(zombie, "z", "s_Zombie", kGrowl)                        \
    X(zombie_runner, "4", "s_ZombieRunner", kGrowl)           \
    X(zombie_2, "Z", "s_ZombieButcher", kLoudGrowl)           \
    X(zombie_warrior, "5", "s_ZombieWarrior", kLoudGrowl)     \
    X(zombie_dog, "8", "s_ZombieDog", kLoudGrowl)             \
    X(ghoul, "ь", "s_Ghoul", kLoudGrowl)                      \
    X(ghoul_2, "Ь", "s_SpikedGhoul", kLoudGrowl)              \
    X(banshee, "j", "s_Banshee", kSilence)                    \
    X(banshee_2, "J", "s_BansheeQueen", kDeadSilence)         \
    X(death_guard, "ю", "s_DeathKnight", kBase)               \
    X(death_guard_2, "Ю", "s_DreadKnight", kBase)             \
    X(ghost, "б", "s_Ghost", kSilence)                        \
    X(ghost_2, "Б", "s_Reaper", kDeadSilence)                 \
    X(necromancer, "н", "s_Lich", kBase)                      \
    X(zombie_boss_1, "1", "s_ZombieCrusher", kLoudGrowl)      \
    X(zombie_boss_2, "2", "s_ZombieCrusher2", kLoudGrowl)     \
    X(zombie_boss_3, "3", "s_ZombieCrusher3", kLoudGrowl)     \
    X(lich, "N", "s_ArchLich", kBase)                         \
    X(dwarf_zoloto, "ф", "s_DwarfMiner", kBase)               \
    X(dwarf_warrior, "%", "s_DwarfWarrior", kBase)            \
    X(dwarf_guard, "щ", "s_DwarfShieldbreaker", kBase)        \
    X(dwarf_guard_2, "Щ", "s_DwarfKing", kBase)               \
    X(dwarf_shooter, "ш", "s_DwarfHunter", kBase)             \
    X(dwarf_shooter_2, "Ш", "s_DwarfRifleman", kBase)         \
    X(dwarf_bomb, "з", "s_DwarfGrenadier", kBase)             \
    X(dwarf_bomb_2, "З", "s_DwarfDemolitionist", kBase)       \
    X(bear, "V", "s_Bear", kRoar)                             \
    X(dwarf_bear, "m", "s_DwarfBearRider", kBase)             \
    X(dwarf_bear_2, "M", "s_DwarfArmoredBearRider", kBase)    \
    X(dwarf_tnt, "ц", "s_tnt", kNone)                         \
    X(dwarf_cannon, "И", "s_Cannon", kNone)                   \
    X(iron_golem, "~", "s_SteelGolem", kMachineHum)           \
    X(dwarf_golem, "Ц", "s_DwarvenGolem", kMachineHum)        \
    X(mana_vessel, "=", "s_AbyssElemental", kSilence)         \
    X(rat_small, "к", "s_Rat", kSqueaks)                      \
    X(rat_daggers, "µ", "s_RatManAssassin", kSqueaks)         \
    X(rat_bow, "÷", "s_RatManArcher", kSqueaks)               \
    X(rat_shaman, "¥", "s_RatManShaman", kSqueaks)            \
    X(gnoll_mace, "£", "s_GnollWarrior", kBase)               \
    X(minotaur, "Ð", "s_Minotaur", kBase)                     \
    X(behemoth, "^", "s_Monster", kRoar)                      \
    X(drow_sword, "Ç", "s_AbyssSwordsman", kBase)             \
    X(drow_bow, "Ñ", "s_AbyssHuntress", kBase)                \
    X(drow_sorceress, "§", "s_AbyssSorceress", kBase)         \
    X(dragon_red, "Ï", "s_BlackDragon", kRoar)                \
    X(eye_small, "°", "s_EyeCrawler", kSilentLook)            \
    X(eye_flying, "®", "s_EyeStinger", kSilentLook)           \
    X(eye_shooter, "º", "s_Watcher", kSilentLook)             \
    X(eye_shooter_2, "ʘ", "s_EvilEye", kSilentLook)           \
    X(beholder, "&", "s_Beholder", kSilentLook)               \
    X(bunny, "Й", "s_Bunny", kChattering)                     \
    X(hero_plain, "α", "s_LightningWarrior", kBase)           \
    X(hero_forest, "β", "s_WindWarrior", kBase)               \
    X(hero_swamp, "γ", "s_WaterSpearwoman", kBase)            \
    X(hero_mountain, "δ", "s_EarthWarrior", kBase)            \
    X(hero_lake, "ε", "s_IceSwordswoman", kBase)

// Uses the first parameter and drops the other three, so the row of "T" becomes `Unit zoloto();`.
// The speech group names therefore need no declaration here, but an expansion that uses the fourth
// parameter needs them in scope. The first column must be a valid C++ identifier. A name or code
// entered twice would still compile at this point, since C++ lets a function be declared again and
// the code is thrown away. A sprite does not identify a kind either: high_demon and high_demon_2
// share "s_DemonDestroyer".
#define KV_DECLARE_UNIT_KIND(kind, code, sprite, speech) Unit kind();
// No semicolon follows because each expanded row brings its own. The results are plain functions
// in namespace kv, such as wolf() and bear(), so a local variable of the same name hides them. The
// helper macro is dropped right after use, while the list macro stays defined for any file that
// includes this header. When adding a row, keep the backslash at the end of each line but the
// last; without it the list ends early and the rows below become stray code. A row put in the
// middle shifts the position of all later kinds.
KV_UNIT_KIND_LIST(KV_DECLARE_UNIT_KIND)
#undef KV_DECLARE_UNIT_KIND

// Registers every kind with the unit factory, in catalogue order. Safe to call again.
void register_unit_kinds();

// The 144 codes in catalogue order.
std::span<const std::string_view> unit_kind_codes();

// Constructor name of a code ("footmen" for "f"); "" when no kind has it.
std::string_view unit_kind_name(std::string_view code);

// Every speech key the kinds use (looked up through Text), each once.
std::vector<std::string> unit_phrase_keys();
// The speech keys and the name key of every kind as the loaded property table gives it.
std::vector<std::string> unit_text_keys();

}  // namespace kv
