/*
 * Turns a short mission code, a faction letter followed by a tier digit, into the text that
 * describes the enemy roster or the map. A roster is drawn from fixed tables, varied by chance,
 * replaced by a gentler list for new players and finally stripped of kinds the mission type rules
 * out. A map becomes a recipe of RND, a size letter and five weight digits. Randomness comes from
 * the generator the caller passes in, so the order of draws is part of the result: moving one
 * changes what a given seed produces.
 */
#include "campaign/mission_strings.h"

#include <array>

#include "platform/rng.h"
#include "platform/utf8.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {

namespace {

// Compositions per faction and tier; one is drawn uniformly.
constexpr std::string_view kH1[] = {
    "aaaaaFFFFFsssssййййй", "bbbbbfffffeeeee",      "bbbbbeeeeeййййй",
    "bbbbbfffffSSSSSййййй", "aaaaasssssfffffxxxxx", "bbbbaaaaeeeeexxxxx",
};
// Each character is one code and a repeat is one more of the same kind: hhhfffffSSSSSbbbbb is 3 h
// and 5 each of f, S and b. Many codes in these tables take more than one UTF-8 byte, so a roster
// is decoded to whole characters before it is edited.
constexpr std::string_view kH2[] = {
    "aaaaaXXXXXsssssFFFFF", "lBBBBBFFFFFeeeee",   "BBBBBcccccfffffFFFFF",
    "hhhfffffSSSSSbbbbb",   "AAAsssssfffffXXXXX", "AAAeeeeeaaaaafffff",
};
constexpr std::string_view kH3[] = {
    "LLBBBBBXXXXXCCCCC", "llAAAAASSSSSEEEEE", "LLAAAAAhhhhhccccc",
    "lBBBBBXXXXXHHHHH",  "lAAAAAhhhhhEEEEE",  "LAAAAASSSSSccccc",
};
constexpr std::string_view kN1[] = {
    "KKKKKZZZZZ77777",      "юююююzzzzz77777", "99999kkkkk44444",
    "KKKKKббббб44444zzzzz", "KKKKKkkkkkььььь", "99999ббббб88888",
};
constexpr std::string_view kN2[] = {
    "jjjббббб4444455555", "ZZZZZ77777ЮЮЮЮЮKKKKK", "БББББЬЬЬЬЬ5555599999",
    "нKKKKKььььь88888",   "jjjKKKKKБББББZZZZZ",   "jjj66666юююююььььь",
};
constexpr std::string_view kN3[] = {
    "55555jjjjj8888877777", "6666688888ЮЮЮЮЮKKKKK", "JJJЬЬЬЬЬ99999БББББ",
    "нн99999ЬЬЬЬЬ88888",    "jjjjj99999БББББ55555", "ннJJJЮЮЮЮЮЬЬЬЬЬ",
};
constexpr std::string_view kI1[] = {
    "тттттPPPPPжжжжжiiiii", "oooooэээээтттттжжжжж", "мммммжжжжжЖЖЖЖЖppppp",
    "iiiiiтттттpppppIIIII", "жжжжжoooooIIIIIЖЖЖЖЖ", "iiiiioooooЖЖЖЖЖэээээ",
};
constexpr std::string_view kI2[] = {
    "тттттPPPPPЖЖЖЖЖIIIII", "OOOяяяяяoooooжжжжж",   "мммммяяяяяЖЖЖЖЖPPPPP",
    "QQQIIIIIтттттppppp",   "oooooяяяяяIIIIIЖЖЖЖЖ", "OOOOOжжжжжмммммiiiii",
};
constexpr std::string_view kI3[] = {
    "мммммЯЯЯЯЯPPPPPOOOOO", "--мммммЯЯЯЯЯQQQQQ",  "--ЭЭЭPPPPPQQQQQ",
    "QQQQQOOOOOЯЯЯЯЯIIIII", "---IIIIIяяяяяммммм", "OOOOOQQQQQPPPPPЭЭЭ",
};
constexpr std::string_view kF1[] = {
    "ПППППЛЛЛЛЛwwwww",      "uuuuuwwwwwППППП",      "ъъъuuuuuпппппwwwww",
    "uuuuuпппппЛЛЛЛЛППППП", "wwwwwПППППлллллЛЛЛЛЛ", "uuuuuпппппyyyллллл",
};
constexpr std::string_view kF2[] = {
    "uuuuuЛЛЛЛЛъъъъъППППП", "uuuuuwwwwwyyyyyППППП", "ЪЪЪuuuuuПППППЛЛЛЛЛ",
    "uuuuuлллллЛЛЛЛЛUUUUU", "yyyyyЛЛЛЛЛUUUUUwwwww", "ДДПППППЛЛЛЛЛyyyyy",
};
constexpr std::string_view kF3[] = {
    "uuuuuЪЪЪЪЪyyyyyЛЛЛЛЛ", "ДДДъъъъъUUUUUyyyyy", "wwwwwЪЪЪЪЪUUUUUyyyyy",
    "ДДДuuuuuЛЛЛЛЛUUUUU",   "YYЛЛЛЛЛwwwwwyyyyy",  "YYДДДПППППЪЪЪЪЪ",
};
// Four rows here against six in the other tier tables; the draw goes by the list's own size, so
// lengths may differ.
constexpr std::string_view kD1[] = {
    "цццццшшшшш%%%%%VVVVV",
    "шшшшшцццццЩЩЩЩЩmmm",
    "%%%%%шшшшшVVVVVЩЩЩЩЩ",
    "цццццззз%%%%%VVVVV",
};
constexpr std::string_view kD2[] = {
    "шшшшш%%%%%щщщVVVVV",   "цццццшшшшшmmmmmMMM", "ШШШШШ%%%%%ЩЩЩЩЩmmmmm",
    "цццццззззз%%%%%VVVVV", "шшшшшЗЗЗцццццVVVVV", "ИИшшшшш%%%%%mmmmm",
};
constexpr std::string_view kD3[] = {
    "шшшшшЩЩЩЩЩШШШШШmmmmm", "ЗЗЗЗЗщщщщщmmmmmццццц", "ИИщщщщщЗЗЗЗЗmmmmm",
    "ШШШШШЩЩЩЩЩзззззMMMMM", "ИИMMMMMззззз%%%%%",    "ИИшшшшшMMMMMЩЩЩЩЩ",
};
constexpr std::string_view kO1[] = {
    "ЫЫЫЫЫчччччгггггvvvvv", "ыыыыыЫЫчччччГГГГГ",    "ыыыыыгггггrrrrr",
    "чччччЧЧЧvvvvvыыыыы",   "ГГГГГгггггvvvvvrrrrr", "чччччгггггrrrrrЫЫЫ",
};
constexpr std::string_view kO2[] = {
    "ЫЫЫЫЫГГГГГчччччггггг", "ЫЫЫыыыыыЧЧЧЧЧrrrrr",   "$ыыыыыгггггrrrrr",
    "ыыыыычччччЧЧЧЧЧvvvvv", "ГГГГГRRRRRгггггvvvvv", "чччччЫЫЫЫЫгггггrrrrr",
};
constexpr std::string_view kO3[] = {
    "$$вввввыыыыыЧЧЧЧЧ", "##ЫЫЫЫЫГГГГГRRRRR", "$$ЫЫЫЫЫrrrrrЧЧЧЧЧ",
    "$ыыыыывввввЧЧЧЧЧ",  "#ГГГГГRRRRRЫЫЫЫЫ",  "$rrrrrЫЫЫЫЫЧЧЧЧЧ",
};
constexpr std::string_view kU1[] = {
    "§°°°°°ºººººÇÇÇÇÇ",     "÷÷÷÷÷ккккк£££££µµµµµ", "ÑÑÐÐÐÐÐ÷÷÷÷÷ккккк",
    "кккккµµµµµººººº÷÷÷÷÷", "ººººº®®®®®°°°°°ÐÐÐÐÐ", "ʘʘʘ®®®®®°°°°°£££££",
};
constexpr std::string_view kU2[] = {
    "®®®®®£££££°°°°°ÑÑÑ",   "ÑÑÑкккккµµµµµ§§",    "£££££÷÷÷÷÷µµµµµ¥",
    "ººººº®®®®®°°°°°ÐÐÐÐÐ", "^^^кккккµµµµµ÷÷÷÷÷", "ʘʘʘʘʘ®®®®®°°°°°£££££",
};
constexpr std::string_view kU3[] = {
    "ʘʘʘ®®®®®°°°°°ººº",     "ÇÇÇÇÇÑÑÑÑÑ§§§ÐÐÐÐÐ", "¥¥÷÷÷÷÷µµµµµ^^^^^",
    "ÐÐÐÐÐ^^^^^ÇÇÇÇÇÑÑÑÑÑ", "ººººº®®®®®÷÷÷÷÷ÏÏ",  "µµµµµʘʘʘʘʘ£££££ÏÏ",
};
// Newcomers.
constexpr std::string_view kHNew[] = {
    "bbbbbйййййeeeee",
    "bbbbbfffffeeeee",
    "bbbbbйййййsssss",
};
constexpr std::string_view kNNew[] = {
    "KKKKKZZZZZ77777",
    "KKKKKzzzzz77777",
    "KKKKKkkkkk44444",
};
constexpr std::string_view kINew[] = {
    "oooooiiiiiжжжжж",
    "тттттiiiiiЖЖЖЖЖ",
    "тттттiiiiiIIIII",
};
constexpr std::string_view kFNew[] = {
    "ппппплллллuuuuu",
    "wwwwwлллллuuuuu",
    "ПППППлллллЛЛЛЛЛ",
};
// With a single row, each newcomer draw for this faction gives the same roster.
constexpr std::string_view kDNew[] = {
    "цццццVVVVV%%%%%",
};
constexpr std::string_view kONew[] = {
    "ыыыыыvvvvvччччч",
    "чччччыыыыыггггг",
};
constexpr std::string_view kUNew[] = {
    "кккккµµµµµ÷÷÷÷÷",
    "°°°°°®®®®®ººººº",
    "кккккÇÇÇÇÇ£££££",
};

// Rows follow the letters of kFactions and columns are tier minus 1, so N at tier 2 is
// kTiers[1][1], which is kN2. The spans let lists of different lengths share one table.
constexpr std::span<const std::string_view> kTiers[][3] = {
    {kH1, kH2, kH3}, {kN1, kN2, kN3}, {kI1, kI2, kI3}, {kF1, kF2, kF3},
    {kD1, kD2, kD3}, {kO1, kO2, kO3}, {kU1, kU2, kU3},
};
// Same row order as kTiers, since one index serves both tables.
constexpr std::span<const std::string_view> kNewcomers[] = {kHNew, kNNew, kINew, kFNew,
                                                            kDNew, kONew, kUNew};
// A letter's position is its row in both tables above. A new faction needs its letter and its rows
// at the same place in each.
constexpr std::string_view kFactions = "HNIFDOU";

// Index of a faction in the tables; the boss letters share their faction's lists. -1: none.
int faction_index(char32_t c) {
    switch (c) {
        case 'h':
            c = 'H';
            break;
        case 'n':
            c = 'N';
            break;
        case 'i':
            c = 'I';
            break;
        case 'o':
            c = 'O';
            break;
        default:
            break;
    }
    // Must come before the narrowing cast: U+0148, for one, would be cut to 0x48 and pass for 'H'.
    if (c >= 0x80) return -1;
    const std::size_t at = kFactions.find(static_cast<char>(c));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The tier digit, brought into 1..3 so that no code can reach past the table.
int tier_of(std::string_view code) {
    // H2 gives 2, H7 is brought down to 3, and H0 or a character that is no digit gives 1.
    const char32_t d = utf8::at(code, 1);
    if (d >= '1' && d <= '3') return static_cast<int>(d - '0');
    if (d > '3' && d <= '9') return 3;
    return 1;
}

// The list must not be empty, or the upper bound would be -1 and there would be no element to
// return.
template <class List>
std::string_view pick(const List& list, Rng& rng) {
    const auto last = static_cast<std::int64_t>(list.size()) - 1;
    return list[static_cast<std::size_t>(rng.irandom_range(0, last))];
}

// True with chance 1/n.
bool one_in(Rng& rng, int n) {
    return rng.irandom_range(1, n) == 1;
}

// Every occurrence of the run `from`, left to right, becomes `to`.
void replace_all(std::u32string& s, std::u32string_view from, std::u32string_view to) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        // Near the end substr returns a shorter piece, which compares unequal, so the last
        // characters are copied without a separate bounds check.
        if (std::u32string_view(s).substr(i, from.size()) == from) {
            out += to;
            i += from.size();
        } else {
            out += s[i++];
        }
    }
    s = std::move(out);
}

// Changes each occurrence at once, so one successful draw turns a whole group of five into the
// other kind.
void swap_code(std::u32string& s, char32_t from, char32_t to) {
    for (char32_t& c : s) {
        if (c == from) c = to;
    }
}

void drop_code(std::u32string& s, char32_t code) {
    std::erase(s, code);
}

// The faction's chance substitutions of a tier, each its own draw in this order.
void substitute(char32_t faction, int tier, std::string_view type, std::u32string& s, Rng& rng) {
    const bool capture = type == "H";
    // The draw is made even when the roster lacks the code. How many draws take place thus depends
    // on faction, tier and mission type, not on which composition was picked.
    auto maybe = [&](char32_t from, char32_t to, int n) {
        if (one_in(rng, n)) swap_code(s, from, to);
    };
    switch (faction) {
        case 'H':
            if (tier == 1) {
                maybe(U'a', U'æ', 4);
            } else if (tier == 2) {
                maybe(U'B', U'æ', 3);
                maybe(U'a', U'æ', 3);
                // A leader turned fire adept would be trimmed from a capture mission again.
                if (!capture) maybe(U'l', U'Å', 2);
                if (!capture) maybe(U'L', U'Å', 2);
            } else {
                maybe(U'B', U'æ', 3);
                maybe(U'a', U'æ', 3);
                maybe(U'A', U'æ', 5);
                if (!capture) maybe(U'l', U'Å', 2);
                if (!capture) maybe(U'L', U'Å', 3);
            }
            break;
        case 'F':
            if (tier == 2) {
                maybe(U'Y', U'`', 2);
                maybe(U'U', U'У', 3);
            } else if (tier == 3) {
                maybe(U'Y', U'`', 2);
                maybe(U'U', U'У', 2);
                // Three characters become one, so the roster gets shorter: YYДДДПППППЪЪЪЪЪ turns
                // into YYÖПППППЪЪЪЪЪ.
                if (one_in(rng, 3)) replace_all(s, U"ДДД", U"Ö");
            }
            break;
        case 'D':
            if (tier == 2) {
                maybe(U'щ', U'~', 3);
                maybe(U'Щ', U'~', 4);
            } else if (tier == 3) {
                maybe(U'щ', U'~', 3);
                maybe(U'Щ', U'~', 3);
            }
            break;
        default:
            break;
    }
}

// Kinds that cannot serve in a mission of this type.
void trim(char32_t faction, std::string_view type, std::u32string& s) {
    const bool capture = type == "H", defence = type == "D";
    switch (faction) {
        case 'H':
            if (capture) drop_code(s, U'Å');
            break;
        case 'N':
            if (capture) drop_code(s, U'н');
            break;
        case 'I':
            if (defence) drop_code(s, U'-');
            break;
        case 'F':
            if (capture) {
                // Both codes go, because the substitution may already have turned Y into the other
                // one.
                drop_code(s, U'Y');
                drop_code(s, U'`');
            }
            break;
        case 'D':
            if (defence) {
                drop_code(s, U'И');
                drop_code(s, U'ц');
            }
            break;
        case 'O':
            if (capture || defence) drop_code(s, U'$');
            if (capture) drop_code(s, U'#');
            break;
        case 'U':
            if (capture) drop_code(s, U'¥');
            break;
        default:
            break;
    }
}

// Weight ranges of plain, forest, swamp, mountain and lake: {lo, hi, defence lo, defence hi}.
using TerrainRanges = std::array<std::array<int, 4>, 5>;
struct FactionTerrain {
    char faction;
    TerrainRanges ranges;
};
// Found by letter, so the order of entries is free. Bounds have to stay within 0 to 9, since each
// weight is written as one digit. For H, plain is drawn from 4 to 6 normally and from 6 to 8 in
// defence.
constexpr FactionTerrain kTerrain[] = {
    {'I', {{{3, 5, 4, 6}, {2, 4, 3, 5}, {2, 4, 3, 5}, {1, 2, 0, 1}, {1, 2, 0, 1}}}},
    {'O', {{{3, 5, 5, 7}, {1, 2, 1, 2}, {1, 2, 1, 2}, {3, 5, 4, 6}, {1, 2, 1, 2}}}},
    {'D', {{{3, 5, 4, 6}, {1, 2, 1, 2}, {1, 2, 0, 1}, {4, 6, 5, 7}, {1, 2, 0, 1}}}},
    {'N', {{{1, 3, 2, 4}, {1, 2, 1, 2}, {4, 6, 6, 8}, {1, 2, 0, 1}, {1, 2, 0, 1}}}},
    {'H', {{{4, 6, 6, 8}, {1, 3, 1, 3}, {1, 3, 1, 3}, {1, 2, 0, 1}, {1, 2, 0, 1}}}},
    {'F', {{{3, 5, 4, 6}, {5, 7, 7, 9}, {1, 2, 1, 2}, {1, 2, 0, 1}, {1, 2, 0, 1}}}},
    {'U', {{{3, 5, 4, 6}, {1, 2, 1, 2}, {2, 4, 3, 5}, {2, 4, 3, 5}, {1, 2, 0, 1}}}},
};

char digit(Rng& rng, int lo, int hi) {
    return static_cast<char>('0' + rng.irandom_range(lo, hi));
}

}  // namespace

// Collects the program-wide facts the roster depends on, so make_enemies_string itself reads only
// its arguments and can be given other values.
EnemyStringInputs enemy_string_inputs_from_run() {
    return {global_progress().battles_completed_total, katka().campaign_faction};
}

// Unlike the tier in a mission code, one outside 1 to 3 is not adjusted here: it gives an empty
// span, as an unknown faction does. The span points into the constant tables and stays valid.
std::span<const std::string_view> enemy_compositions(char32_t faction, int tier) {
    const int f = faction_index(faction);
    if (f < 0 || tier < 1 || tier > 3) return {};
    return kTiers[f][tier - 1];
}

std::span<const std::string_view> newcomer_compositions(char32_t faction) {
    const int f = faction_index(faction);
    if (f < 0) return {};
    return kNewcomers[f];
}

std::string make_enemies_string(std::string_view code, std::string_view mission_type, int newbie,
                                const EnemyStringInputs& in, Rng& rng) {
    const char32_t first = utf8::at(code, 0);
    const int f = faction_index(first);
    // The fixed rosters here and just below return before the generator is touched.
    if (f < 0) return std::string(kFallbackEnemies);
    if ((first == 'H' || first == 'h') && mission_type == "B" && in.campaign_faction == "h") {
        return std::string(kHeroBossEnemies);
    }
    // Uses the capital from the table, not the letter as given, so that a boss code such as h2
    // reaches the 'H' cases of the substitution and trimming.
    const char32_t faction = static_cast<unsigned char>(kFactions[static_cast<std::size_t>(f)]);
    const int tier = tier_of(code);
    std::u32string s = utf8::decode(pick(kTiers[f][tier - 1], rng));
    // Done before the newcomer test, so these draws are spent even when the roster is then thrown
    // away.
    substitute(faction, tier, mission_type, s, rng);
    // Wide sums must not wrap into "experienced".
    if (static_cast<long long>(in.battles_completed_total) + newbie < 8) {
        // Replaces the roster whatever its tier, and without substitutions. With 5 battles and a
        // newbie value of 2 the sum is 7 and this list is used; with 3 it is 8 and the tier roster
        // stays.
        s = utf8::decode(pick(kNewcomers[f], rng));
    }
    trim(faction, mission_type, s);
    return utf8::encode(s);
}

std::string make_map_string(std::string_view code, std::string_view size,
                            std::string_view mission_type, Rng& rng) {
    const char32_t first = utf8::at(code, 0);
    const FactionTerrain* terrain = nullptr;
    for (const FactionTerrain& t : kTerrain) {
        // Compared as given, without mapping boss letters to their faction: a code starting with h
        // finds no terrain and gets a random map.
        if (first == static_cast<unsigned char>(t.faction)) terrain = &t;
    }
    if (!terrain) return create_random_map_string(rng);
    // The board builder knows only these sizes; a recipe it would refuse is never written.
    char letter = 'M';
    if (size == "S" || size == "M" || size == "L" || size == "B") letter = size[0];
    // Offset of the pair to use in each range row: 0 for the ordinary bounds, 2 for the defence
    // ones.
    const int at = mission_type == "D" ? 2 : 0;
    std::string out = "RND";
    out += letter;
    // Code H with size L in a defence mission can give RNDL72201: plain 7, forest 2, swamp 2,
    // mountain 0, lake 1.
    for (const auto& r : terrain->ranges) out += digit(rng, r[at], r[at + 1]);
    return out;
}

// Has the same layout as a faction recipe but a fixed size M. The first three weights run from 1
// to 5 and the last two, mountain and lake, only from 1 to 2, as in RNDM34112.
std::string create_random_map_string(Rng& rng) {
    std::string out = "RNDM";
    for (int i = 0; i < 3; ++i) out += digit(rng, 1, 5);
    for (int i = 0; i < 2; ++i) out += digit(rng, 1, 2);
    return out;
}

}  // namespace kv
