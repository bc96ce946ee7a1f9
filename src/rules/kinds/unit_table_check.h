#pragma once
// Checks of the unit property table that every start runs: the file as written (numbers,
// names, masks, summon chains, the defaults row) and the kinds built from it (the convoy kinds
// use the road, every faction boss is a boss). Each problem is one readable line; the game
// logs them and goes on, so a designer's slip shows in the log instead of in a battle.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The faction boss table of the campaign: faction letter and the code of its boss kind.
struct FactionBoss {
    std::string_view faction;
    std::string_view boss;
};
std::span<const FactionBoss> faction_bosses();

// Convoy kinds by hero (index 1 to 11; entry 0 is empty): codes of one string each.
std::span<const std::string_view> convoy_kinds_by_hero();

// The file's text, read by the loader's rules. `known_code(code)` tells whether a code names
// a kind (summons and upgrades must).
std::vector<std::string> check_unit_table_text(std::string_view text,
                                               bool (*known_code)(std::string_view code));

// The kinds as built now from the loaded table: every catalogue kind has its own row, the
// convoy kinds use the road, every faction boss is a boss.
std::vector<std::string> check_unit_kinds();

}  // namespace kv
