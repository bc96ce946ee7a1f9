/*
 * Builds complete units from one macro list of kinds, which is expanded several times to give the
 * table of rows, the indexes, the codes and one public function per kind. A build starts from a
 * default Unit, derives picture and sound names from the row, sets the speech, loads the property
 * table's values and then lays the current act's changes over them. The same builders are
 * registered by code, so looking a kind up by code and calling its function lead to the same
 * steps. Units are made anew on each call and read the globals at that moment, so one built
 * earlier does not follow a change of act. The last functions gather the text keys that units can
 * use.
 */
#include "rules/kinds/unit_kinds.h"

#include <array>
#include <optional>
#include <unordered_map>

#include "platform/utf8.h"
#include "rules/globals.h"
#include "rules/unit_table.h"
#include "rules/zones.h"

namespace kv {
namespace {

// The order matters: unit_phrase_keys walks from kGrowl to kSilentLook and expects a key for each
// value between them. A new single-key group belongs inside that range, with a case in speech_key;
// the values outside it are handled separately.
enum Speech {
    kBase,
    kGrowl,
    kLoudGrowl,
    kBoneClicks,
    kSilence,
    kDeadSilence,
    kSparkling,
    kSnorting,
    kRoar,
    kMachineHum,
    kOink,
    kHowl,
    kChattering,
    kSilentLook,
    kSqueaks,
    kNone,
};

// One key per noise group: such a kind says the same in every situation.
constexpr std::string_view speech_key(Speech s) {
    switch (s) {
        case kGrowl:
            return "talk_growl";
        case kLoudGrowl:
            return "talk_loud_growl";
        case kBoneClicks:
            return "talk_bone_clicks";
        case kSilence:
            return "talk_silence";
        case kDeadSilence:
            return "talk_dead_silence";
        case kSparkling:
            return "talk_sparkling";
        case kSnorting:
            return "talk_snorting";
        case kRoar:
            return "talk_roar";
        case kMachineHum:
            return "talk_machine_hum";
        case kOink:
            return "talk_oink";
        case kHowl:
            return "talk_howl";
        case kChattering:
            return "talk_chattering";
        case kSilentLook:
            return "talk_silent_look";
        default:
            return "";
    }
}
// The base record's picture, kept where a kind has no art of its own for a role.
const Sprite kPlaceholder = "s_Succubus_tutor";

constexpr std::string_view kSqueakHappy = "talk_squeak_happy";
constexpr std::string_view kSqueak = "talk_squeak";

// The views point at string literals from the macro list, so copies of a row stay valid for the
// whole run.
struct KindInfo {
    std::string_view kind;
    std::string_view code;
    std::string_view sprite;
    Speech speech;
};

#define KV_KIND_INFO(kind, code, sprite, speech) KindInfo{#kind, code, sprite, speech},
constexpr KindInfo kKinds[] = {KV_UNIT_KIND_LIST(KV_KIND_INFO)};
#undef KV_KIND_INFO
constexpr std::size_t kKindCount = std::size(kKinds);
// Stops the build when a kind is added or dropped without a deliberate change of this number.
static_assert(kKindCount == 144);

#define KV_KIND_INDEX(kind, code, sprite, speech) kIndex_##kind,
// Expanded from the same list as kKinds, so kIndex_<kind> is that kind's row number by
// construction.
enum KindIndex : std::size_t { KV_UNIT_KIND_LIST(KV_KIND_INDEX) };
#undef KV_KIND_INDEX

// The codes are repeated as an array of their own because unit_kind_codes hands out a span, which
// needs them side by side in memory.
#define KV_KIND_CODE(kind, code, sprite, speech) std::string_view(code),
constexpr std::string_view kCodes[] = {KV_UNIT_KIND_LIST(KV_KIND_CODE)};
#undef KV_KIND_CODE

// Whether `code` is one of the codes of `list` (a string of single-code-point codes).
bool in(std::string_view list, std::string_view code) {
    // Every kind's build asks this many times: one byte search instead of indexing the list by
    // code point. A whole UTF-8 sequence only matches at a code point's start.
    const char32_t c = utf8::at(code, 0);
    // A code that reads as 0 belongs to no list.
    if (c == 0) return false;
    return list.find(utf8::encode(c)) != std::string_view::npos;
}

// Upper-case letters of the scripts the codes use: their own sounds end "02".
bool is_upper(std::string_view code) {
    // Covers Latin, accented Latin without the multiplication sign at 0xD7, Greek and Cyrillic.
    // Digits and signs count as lower case, so "9" gets no suffix.
    const char32_t c = utf8::at(code, 0);
    return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
           (c >= 0x391 && c <= 0x3A9) || (c >= 0x400 && c <= 0x42F);
}

// "W" with "_jump" gives "W_jump02" and "w" gives "w_jump", so the two names differ by more than
// letter case.
std::string own_sound(std::string_view code, std::string_view what) {
    return std::string(code) + std::string(what) + (is_upper(code) ? "02" : "");
}

// Names are first derived from the base sprite, then overridden for single kinds. Later
// assignments win and some copy fields set above them, so the order of the lines is part of the
// result.
void set_art(Unit& u, const KindInfo& k) {
    const std::string base(k.sprite);
    const std::string_view c = k.code;
    const std::string idle = base + "_idle";
    u.sprite = base;
    u.sprite_idle = idle;
    u.sprite_move = base + "_move";
    u.sprite_jump = base + "_jump";
    u.sprite_hurt = base + "_death";
    // These codes keep the attack picture of the default record.
    if (!in("Tt=", c)) u.sprite_attack = base + "_attack";

    if (in("-цИ&", c)) u.sprite_move = u.sprite_jump = idle;  // they never walk
    if (in("jJэЭпП±=§", c)) u.sprite_jump = u.sprite_move;
    if (in("®ºʘ", c)) u.sprite_move = u.sprite_jump = base + "_movejump";
    if (c == "Й") u.sprite_move = u.sprite_attack = u.sprite_jump;
    if (c == "G") u.sprite_attack = idle;

    // Two-way attackers: one picture for each way, the general one stays the base's.
    if (in("юЮIЖмыЫÇ", c)) {
        // The general picture is set to the placeholder, so the real art of these kinds is found
        // only in the melee and ranged fields.
        u.sprite_attack = kPlaceholder;
        u.sprite_attack_m = base + "_attack_melee";
        u.sprite_attack_r = base + "_attack_ranged";
    }
    if (c == "Ш") {
        u.sprite_attack = u.sprite_attack_r = base + "_attack_ranged";
        u.sprite_attack_m = base + "_attack_melee";
    }
    // One picture serves all three roles; this copies the general one, so it has to follow the
    // line that sets it.
    if (c == "$") u.sprite_attack_m = u.sprite_attack_r = u.sprite_attack;
    if (c == "9") {
        // Its ranged art serves both as the general and the ranged picture.
        u.sprite_attack = u.sprite_attack_r = base + "_attack_r";
        u.sprite_attack_m = base + "_attack_m";
    }
    if (c == "W") u.sprite_attack = "s_TreantGuard_attack_spell";
    if (c == "№") u.sprite_attack = "s_DemonDestroyer_attack_melee";
    if (c == "З") u.sprite_hurt = "s_DwarfDemolitionist_death_bomb";

    if (in("cCeE-dD_№pPлЛUWъЪmMЦФrRvвGУ~Ö^Ï", c)) u.sprite_shadow_idle = "s_shadow_large";
    if (in("п±", c)) u.sprite_shadow_idle = kNoSprite;
    if (c == "п") u.sprite_shadow_hurt = kNoSprite;
    if (in("Пц", c)) u.sprite_shadow_hurt = "s_shadow_middle";

    struct Art {
        std::string_view codes;
        std::string_view sprite;
    };
    static constexpr Art projectiles[] = {
        {"bB", "s_bolt"},
        {"aAKтu", "s_arrow"},
        {"9юЮN", "s_LichSpell"},
        {"I", "s_Trident"},
        {"Ж", "s_fireball2"},
        {"-", "s_fireball__"},
        {"м", "s_DemonButcherKnife"},
        {"oO", "s_fireball"},
        {"зЗ", "s_Grenade"},
        {"И", "s_CannonBall"},
        {"ыЫ", "s_ThrowingAxe"},
        {"Ç", "s_effect_purple_ball"},
        {"ºʘ", "s_magic_bolt_1"},
        {"шШ", "s_empty"},
    };
    // There is no early exit, so a code listed in two rows would take the later one. A code in no
    // row keeps the record's own projectile. "K", for instance, is found in "aAKтu" and gets
    // "s_arrow".
    for (const Art& a : projectiles)
        if (in(a.codes, c)) u.projectile_sprite = a.sprite;

    static constexpr Art hits[] = {
        {"z4Z89ьjJюЮN", "s_LichSpell3"},
        {"-цИ", "s_tnt_blast"},
        {"dD", "s_effect_devil_fire"},
        {"oO", "s_ammo_fireball_hit"},
        {"Qºʘ", "s_fireball"},
        {"Д", "s_effect_midas_touch"},
        {"Wβ", "s_effect_wood_spikes_2"},
        {"Ъ", "s_effect_stone_spikes"},
        {"шШ", "s_effect_bolt_hit"},
        {"зЗ", "s_Grenade_blast"},
        {"Цδ", "s_effect_earth_1"},
        {"α«", "s_effect_lightning_blue"},
        {"γ", "s_effect_green_wind"},
        {"ε", "s_effect_water_attack"},
        {"æÖ", "s_dragon_breath"},
        {"кµ÷", "s_effect_poison_ball_2"},
        {"Ç", "s_effect_purple_ball"},
        {"Ñ", "s_DrowArrows"},
        {"§", "s_effect_purple_ball_2"},
        {"&", "s_effect_lightning_red"},
        {"Ï", "s_effect_bluefire"},
    };
    for (const Art& a : hits)
        if (in(a.codes, c)) u.sprite_target_hurt = a.sprite;

    // The thanks screen shows the current boss faction's boss.
    if (in("gWЦ", c)) u.sprite_promiser = u.sprite_idle;
    // Has to stay below the attack overrides, since it copies their outcome: "№" gets
    // "s_DemonDestroyer_attack_melee" here too, not a name made from its base sprite.
    if (in("123NdD_№Ёαβγδε«»&", c)) u.sprite_promiser = u.sprite_attack;
}

// The codes in the two negated lists are exceptions that keep the sound already in the record. For
// the others the name is built from the code itself, except where "o_atk" is shared.
void set_sounds(Unit& u, std::string_view c) {
    if (!in("hstgнαβγ", c)) u.sound_hurtdeath = own_sound(c, "_death");
    if (!in("fFxXTt5k76БюЮnNяЯqчЧыЫёЁЙG=", c))
        u.sound_attack = in("oO", c) ? "o_atk" : own_sound(c, "_atk");
    // The case suffix follows the whole name, so the second attack of "N" is "N_atk202".
    if (in("юЮNЖм$ыЫÇ", c)) u.sound_attack2 = c == "Ж" ? "o_atk" : own_sound(c, "_atk2");
    // Hooves, paws and heavy feet.
    if (in("cCeErR7mMVлЛUУ`vв8^ÖÏЦ~WwъЪÐФжЖgHhщЩ%6юЮ", c)) u.sound_jump = own_sound(c, "_jump");
}

// Replaces what the phrase lists hold but never their number, so code that indexes them by
// situation keeps working. kNone leaves every list empty, and a reader must expect that.
void set_speech(Unit& u, Speech s) {
    switch (s) {
        case kBase:
            return;  // the record's own lists
        case kNone:
            for (auto& list : u.phrases) list.clear();
            return;
        case kSqueaks:
            for (std::size_t i = 0; i < u.phrases.size(); ++i) {
                // The index is the situation: lists 0, 1, 3 and 7 get the happy squeak and the
                // others the plain one.
                const bool happy = i == 0 || i == 1 || i == 3 || i == 7;
                u.phrases[i] = {std::string(happy ? kSqueakHappy : kSqueak)};
            }
            return;
        default:
            for (auto& list : u.phrases) list = {std::string(speech_key(s))};
            return;
    }
}

// --- values that depend on the act ---------------------------------------------------------

enum class Op { kExtraHp, kMagicArmor, kPoison1, kNoLos, kZone, kSummon };
// Which field counts depends on op: zones and summons read text, the other operations read number.
// The text is a view, so give it a literal or something else that outlives the table.
struct ActValue {
    Op op;
    int number = 0;
    std::string_view text;
};
// Act 2 has no list because the values loaded from the property table stand for it unchanged.
struct PerAct {
    std::string_view code;
    std::vector<ActValue> act1;
    std::vector<ActValue> act3;
};

ActValue hp(int v) {
    return {Op::kExtraHp, v, {}};
}
ActValue ma(int v) {
    return {Op::kMagicArmor, v, {}};
}
ActValue zone(std::string_view z) {
    return {Op::kZone, 0, z};
}
ActValue summons(std::string_view code) {
    return {Op::kSummon, 0, code};
}

// Built on first use and then kept. The numbers are final values, not additions: "2" has extra_hp
// 1 in act 1, and extra_hp 0 with magic_armor 1 in act 3. An empty list means that act keeps the
// loaded values. Entries are applied from left to right.
const std::vector<PerAct>& per_act_table() {
    static const std::vector<PerAct> t = {
        {"g", {hp(1), ma(0), summons("F")}, {hp(1)}},
        {"1", {hp(0)}, {hp(0), ma(1)}},
        {"2", {hp(1)}, {hp(0), ma(1)}},
        {"3", {hp(1)}, {hp(0), ma(1), zone("semi_12")}},
        {"н", {}, {summons("5")}},
        {"N", {hp(2), ma(0), zone("circle_12_lines_3")}, {hp(1), ma(2)}},
        {"d", {hp(1), ma(0)}, {hp(3), ma(0)}},
        {"D", {hp(0), ma(1)}, {hp(2), ma(1)}},
        {"_", {hp(1), ma(0), summons("ж")}, {hp(1), ma(1)}},
        {"№", {hp(1), ma(0)}, {hp(1), ma(1), zone("semi_12")}},
        {"Y", {}, {summons("ъ")}},
        {"W", {hp(3), ma(0), {Op::kPoison1, 1, {}}, zone("circle_12")}, {hp(3), ma(1)}},
        {"Ц", {zone("circle_1"), {Op::kNoLos, 0, {}}}, {ma(1)}},
        {"#", {}, {summons("V")}},
        {"ё", {hp(0), ma(0)}, {hp(1), ma(1)}},
        {"Ё", {hp(1), ma(0)}, {hp(2), ma(1)}},
        {"`", {}, {summons("Л")}},
        {"«", {hp(1), ma(1)}, {zone("circle_12_lines_3")}},
        {"»", {summons("г")}, {hp(1)}},
        {"¥", {summons("к")}, {summons("÷")}},
        {"&", {hp(1)}, {hp(2)}},
    };
    return t;
}

void apply_act_value(Unit& u, const ActValue& v) {
    switch (v.op) {
        case Op::kExtraHp:
            u.extra_hp = v.number;
            break;
        case Op::kMagicArmor:
            u.magic_armor = v.number;
            break;
        case Op::kPoison1:
            u.poison1_instead_hurt = v.number;
            break;
        case Op::kNoLos:
            u.no_los_attack = v.number;
            break;
        case Op::kZone:
            // A summoner has no zone; giving it one would break what the battle relies on.
            if (!u.spawn_instead_attack) apply_atk_zone(u, v.text);
            break;
        case Op::kSummon: {
            // Yields a whole unit of the summoned kind. No kind summoned by per_act_table has a
            // row of its own there, so the act changes do not chain from one summoner to the next.
            auto summoned = unit_type(v.text);
            if (!summoned) break;  // no such kind: keep what the table gave
            u.spawn_instead_attack = Box<Unit>(std::move(*summoned));
            // The summoned unit is already stored at this point; only the switch to a pure
            // summoner is skipped, so attack type, zone and targeting stay as loaded.
            if (u.multi_attack != 0) break;  // a multi attacker stays one, as in the loader
            u.attack_type = "spawn";
            // The old zone type is dropped before the zone is applied again, so the summoner does
            // not keep the one it had as an attacker.
            u.attack_zone_type.reset();
            apply_atk_zone(u);
            u.cant_be_targeted = 1;
            break;
        }
    }
}

// Uses the first row with this code and returns, so give a kind one row only. A kind without a row
// is left as it is.
void apply_per_act(Unit& u, std::string_view code) {
    for (const PerAct& p : per_act_table()) {
        if (p.code != code) continue;
        const int act = unit_act_in_force();
        // An act other than 1 or 3 gives a null pointer, and nothing is changed.
        const auto* values = act == 1 ? &p.act1 : act == 3 ? &p.act3 : nullptr;
        if (values)
            for (const ActValue& v : *values) apply_act_value(u, v);
        return;
    }
}

// Zero means the perk is not held and leaves the unit's value alone. Otherwise the value is
// replaced, not raised: with alma_has_armor at 2, extra_hp becomes 2 whatever was loaded.
void apply_alma_perks(Unit& u) {
    const Globals& g = globals();
    if (g.alma_gives_vigilance != 0) u.give_feat_vigilance = 1;
    if (g.alma_has_armor != 0) u.extra_hp = g.alma_has_armor;
    if (g.alma_has_magic_armor != 0) u.magic_armor = g.alma_has_magic_armor;
}

// The order is what makes overrides work. The property table is loaded before the act's values,
// which would otherwise be overwritten by it, and the perks come last so that they win over both.
void build_kind(Unit& u, const KindInfo& k) {
    u.letter = std::string(k.code);
    set_art(u, k);
    set_sounds(u, k.code);
    set_speech(u, k.speech);
    load_unit_sounds(u, k.code);
    unit_load_all_props(u, k.code);
    apply_per_act(u, k.code);
    if (k.code == "G") apply_alma_perks(u);
}

// Fixes the row number at compile time, which gives each kind a plain function taking only the
// unit. That can be stored as a UnitKindFn without carrying any state.
template <std::size_t I>
void build_at(Unit& u) {
    build_kind(u, kKinds[I]);
}

template <std::size_t... I>
constexpr std::array<UnitKindFn, sizeof...(I)> make_builders(std::index_sequence<I...>) {
    // Expands to &build_at<0>, &build_at<1> and so on, so entry i builds the kind in row i of
    // kKinds.
    return {&build_at<I>...};
}
constexpr auto kBuilders = make_builders(std::make_index_sequence<kKindCount>{});

}  // namespace

// Gives each kind a public function of the same name that returns a fresh unit. The property table
// has to be loaded before the call, because the build reads its values.
#define KV_DEFINE_UNIT_KIND(kind, code, sprite, speech) \
    Unit kind() {                                       \
        Unit u;                                         \
        build_at<kIndex_##kind>(u);                     \
        return u;                                       \
    }
KV_UNIT_KIND_LIST(KV_DEFINE_UNIT_KIND)
#undef KV_DEFINE_UNIT_KIND

void register_unit_kinds() {
    // Has to run before units are looked up by code. Row and builder share the index, which keeps
    // each code with its own function.
    for (std::size_t i = 0; i < kKindCount; ++i) register_unit_kind(kKinds[i].code, kBuilders[i]);
}

std::span<const std::string_view> unit_kind_codes() {
    return kCodes;
}

// Compares whole codes, case included, and goes through the rows in order. An empty result means
// the code is unknown; is_kind_code in the start-up code relies on that.
std::string_view unit_kind_name(std::string_view code) {
    for (const KindInfo& k : kKinds)
        if (k.code == code) return k.kind;
    return {};
}

std::vector<std::string> unit_phrase_keys() {
    std::vector<std::string> keys;
    // Keeps the first occurrence of a key, so the result has no repeats and its order is stable
    // from run to run.
    auto add = [&](std::string_view key) {
        for (const auto& k : keys)
            if (k == key) return;
        keys.emplace_back(key);
    };
    for (const auto& list : default_phrases())
        for (const auto& key : list) add(key);
    // Depends on the order of Speech. The squeaks lie outside this range and have two keys, so
    // they are added by hand below.
    for (int s = kGrowl; s <= kSilentLook; ++s) add(speech_key(static_cast<Speech>(s)));
    add(kSqueakHappy);
    add(kSqueak);
    return keys;
}

std::vector<std::string> unit_text_keys() {
    std::vector<std::string> keys = unit_phrase_keys();
    for (const KindInfo& k : kKinds) {
        // A kind's name in the property table is itself a text key. Kinds with an empty name are
        // skipped, and kinds that share a name add it once.
        std::string name = unit_prop_string(k.code, kColName);
        if (name.empty()) continue;
        bool seen = false;
        for (const auto& key : keys) seen = seen || key == name;
        if (!seen) keys.push_back(std::move(name));
    }
    return keys;
}

}  // namespace kv
