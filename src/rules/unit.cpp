/*
 * Keeps a registry of constructors by kind code and builds unit records with them. unit_type puts
 * the code on a build stack and hands a default record to the registered constructor; that calls
 * unit_load_all_props, which reads the property table and goes back into unit_type for summoned
 * kinds. The registry, the stack and the optional memo are function-local statics that outlive a
 * single build. Kinds must be registered and the table loaded before the first build, or records
 * come out missing or with struct defaults.
 */
#include "rules/unit.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/log.h"
#include "rules/code_string.h"
#include "rules/globals.h"
#include "rules/unit_table.h"

namespace kv {
namespace {

// The map serves lookups and the vector keeps a stable order for listing, since an unordered_map
// has none. Both must hold the same codes, each once.
struct KindRegistry {
    std::unordered_map<std::string, UnitKindFn> by_code;
    std::vector<std::string> order;
};

KindRegistry& registry() {
    static KindRegistry r;
    return r;
}

// Codes whose records are being built right now, outermost first. A kind that (through its
// summons) asks for itself again gets no record instead of recursing without end.
std::vector<std::string>& build_stack() {
    static std::vector<std::string> s;
    return s;
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. NaN and infinities become 0, and
// the clamp to one billion either way keeps the result inside a 32-bit int.
int to_int(double v) {
    constexpr double lim = 1e9;
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -lim, lim)));
}

// An empty box stands for no summon, whether the text is empty, names no registered kind, or names
// one that is already being built further up the stack.
Box<Unit> summon_of(const std::string& s) {
    if (s.empty()) return {};
    auto u = unit_type(s);
    if (!u) return {};
    return Box<Unit>(std::move(*u));
}

}  // namespace

const Phrases& default_phrases() {
    static const Phrases p = {{
        {"Bravo!", "Way to go!", "Nice!", "Great!", "Good job!", "Nice job!"},
        {"Thanks!", "Close call!", "Thank you for protecting us!", "That was close!",
         "Danger is gone. For now"},
        {"OH NO!", "I'm next!", "Please protect us!", "Save us!", "That could be me",
         "Don't let them kill us", "PLEASE!"},
        {"Ha-ha!", "Who's next?", "You're dead now", "Killed you", "I'm stronger"},
        {"I will revenge!", "We will revenge for you!", "They will pay for it", "What a shame",
         "We should protect the rest", "Must protect civillians!"},
        {"Let's fight!", "I'm here", "What do we have here?"},
        {"See you soon", "We'll meet again", "I'll be back"},
        {"WE DID IT!", "Boss is down", "We are the champions!"},
    }};
    return p;
}

// A null constructor has to be refused here because unit_type calls the stored pointer without
// checking it.
void register_unit_kind(std::string_view code, UnitKindFn build) {
    if (!is_single_code(code) || build == nullptr) {
        log_error("unit kinds: refused to register \"" + std::string(code) + "\"");
        return;
    }
    KindRegistry& r = registry();
    auto [it, inserted] = r.by_code.insert_or_assign(std::string(code), build);
    // Only a new code is appended, so replacing a constructor keeps its place: registering A, B
    // and then A again leaves the order A, B.
    if (inserted) r.order.push_back(it->first);
}

void clear_unit_kinds() {
    registry().by_code.clear();
    registry().order.clear();
}

bool unit_kind_registered(std::string_view code) {
    return registry().by_code.count(std::string(code)) != 0;
}

const std::vector<std::string>& registered_unit_codes() {
    return registry().order;
}

namespace {
// Holds finished records by code. Failed builds are not kept, so a code without a record is looked
// up afresh on each request.
struct KindMemo {
    bool on = false;
    std::unordered_map<std::string, Unit> records;
};
KindMemo& kind_memo() {
    static KindMemo m;
    return m;
}
}  // namespace

void set_unit_kind_memo(bool on) {
    kind_memo().on = on;
    kind_memo().records.clear();
}

// The memo lookup makes its own key and unit_type finishes before `out` is written, which is what
// lets `code` point into `out`. Copy-assigning from the memo lets the strings and vectors in `out`
// keep their buffers.
bool unit_type_into(std::string_view code, Unit& out) {
    if (KindMemo& m = kind_memo(); m.on) {
        if (const auto it = m.records.find(std::string(code)); it != m.records.end()) {
            out = it->second;
            return true;
        }
    }
    std::optional<Unit> u = unit_type(code);
    if (!u) return false;
    out = std::move(*u);
    return true;
}

std::optional<Unit> unit_type(std::string_view code) {
    if (KindMemo& m = kind_memo(); m.on) {
        const std::string key(code);
        if (const auto it = m.records.find(key); it != m.records.end()) return it->second;
        // Built as ever (its summons too), then kept.
        m.on = false;
        // With the memo switched off, this call takes the build path below instead of coming back
        // here. Summons built inside it bypass the memo too, so if A summons B, only A is stored
        // and a later request for B builds it separately.
        std::optional<Unit> u = unit_type(code);
        m.on = true;
        if (u) m.records.emplace(key, *u);
        return u;
    }
    if (!is_single_code(code)) return std::nullopt;
    const auto it = registry().by_code.find(std::string(code));
    if (it == registry().by_code.end()) return std::nullopt;

    auto& stack = build_stack();
    // If A summons B and B summons A, the stack holds A, B when A is asked for again. The log
    // shows "A -> B -> A", the inner request yields nullopt, and B is finished without that summon
    // while the outer A still gets its record.
    if (std::find(stack.begin(), stack.end(), code) != stack.end()) {
        std::string chain;
        for (const auto& c : stack) chain += c + " -> ";
        log_error("unit kinds: summon chain loops: " + chain + std::string(code));
        return std::nullopt;
    }
    // Popped on every way out, so one failed build cannot block the kind for good.
    stack.emplace_back(code);
    // Nested builds have already removed their own entries when this runs, so the last entry is
    // the one pushed just above.
    struct Guard {
        std::vector<std::string>& s;
        ~Guard() { s.pop_back(); }
    } guard{stack};
    Unit u;
    u.letter = std::string(code);
    it->second(u);
    return u;
}

// Overwrites the rule fields and leaves art and sounds alone, so a constructor must make its rule
// overrides after this call. Overriding an input such as a passability mask afterwards does not
// redo the values derived from it below.
void unit_load_all_props(Unit& u, std::string_view code_in) {
    // The caller may pass u.letter itself; keep a copy before the record changes.
    const std::string code(code_in);
    const UnitPropertyTable& t = unit_table();
    u.letter = code;
    u.weight_nominal = 1;

    if (t.loaded()) {
        // The row is looked up once and then read by column. An empty cell or a code without a row
        // falls back to the defaults row. The row points into the table's lines, so the table must
        // not be reloaded during a build.
        const UnitPropertyTable::Row row = t.row(code);
        auto num = [&](int col) { return row.num(col); };
        auto whole = [&](int col) { return to_int(row.num(col)); };
        auto text = [&](int col) { return row.text(col); };

        u.name = text(kColName);
        u.upgrade_letter = text(kColUpgradeLetter);
        // This always sets the optional, even to an empty string. With a loaded table, only the
        // summoner branch below brings it back to nullopt.
        u.attack_zone_type = text(kColAttackZoneType);
        u.attack_type = text(kColAttackType);
        u.spawn_after_death = summon_of(text(kColSpawnAfterDeath));
        u.spawn_instead_attack = summon_of(text(kColSpawnInsteadAttack));
        u.protect_tiles_nearby = text(kColProtectTilesNearby);
        u.is_ranged_for_ambush = whole(kColIsRangedForAmbush);
        u.preferred_passability = whole(kColPreferredPassability);
        u.unpreferred_passability = whole(kColUnpreferredPassability);
        u.spawn_preferences = whole(kColSpawnPreferences);
        u.stop_on_unpreferred = whole(kColStopOnUnpreferred);
        u.move_speed = whole(kColMoveSpeed);
        u.road_user = whole(kColRoadUser);
        u.boss = whole(kColBoss);
        u.can_push = whole(kColCanPush);
        u.non_pushable = whole(kColNonPushable);
        u.no_los_attack = whole(kColNoLosAttack);
        u.multi_attack = whole(kColMultiAttack);
        u.attack_back = whole(kColAttackBack);
        u.attack_back_infinite = whole(kColAttackBackInfinite);
        u.death_after_attack = whole(kColDeathAfterAttack);
        u.advance_after_attack = whole(kColAdvanceAfterAttack);
        u.super_advance = whole(kColSuperAdvance);
        u.attack_from_preferred = whole(kColAttackFromPreferred);
        u.attack_to_preferred = whole(kColAttackToPreferred);
        u.no_attack_after_move = whole(kColNoAttackAfterMove);
        u.poison1_instead_hurt = whole(kColPoison1InsteadHurt);
        u.poison2_instead_hurt = whole(kColPoison2InsteadHurt);
        u.weaken_instead_hurt = whole(kColWeakenInsteadHurt);
        u.push_instead_hurt = whole(kColPushInsteadHurt);
        u.charm_instead_hurt = whole(kColCharmInsteadHurt);
        u.forest_vision = whole(kColForestVision);
        u.deploy_outside_zone = whole(kColDeployOutsideZone);
        u.magic_armor = whole(kColMagicArmor);
        u.extra_hp = whole(kColExtraHp);
        u.cant_be_targeted = whole(kColCantBeTargeted);
        u.vigilant = whole(kColVigilant);
        u.weight_modifier = num(kColWeightModifier);
        u.weight_secret_modifier = num(kColWeightSecretModifier);
        u.not_returnable = whole(kColNotReturnable);
        u.give_feat_spd1 = whole(kColGiveFeatSpd1);
        u.give_feat_spd2 = whole(kColGiveFeatSpd2);
        u.give_feat_shield = whole(kColGiveFeatShield);
        u.give_feat_nolos = whole(kColGiveFeatNolos);
        u.give_feat_vigilance = whole(kColGiveFeatVigilance);
        u.give_feat_revenge = whole(kColGiveFeatRevenge);
        u.give_feat_forest_vision = whole(kColGiveFeatForestVision);
        u.mana_for_frag = num(kColManaForFrag);
        u.spark_for_frag = num(kColSparkForFrag);
        u.mana_for_kill = whole(kColManaForKill);
        u.spark_for_kill = whole(kColSparkForKill);
        u.manacost = whole(kColManacost);
        u.exp_for_kill = whole(kColExpForKill);
        u.gold_exp_prize_chance = num(kColGoldExpPrizeChance);
        u.jump_weight = num(kColJumpWeight);
        u.jump_height = num(kColJumpHeight);
        u.attack_everyone = whole(kColAttackEveryone);
        u.gold_price = num(kColGoldPrice);
    } else {
        // Warns once per run. The build carries on with the values the record already holds, and
        // the derivations below still apply.
        static bool warned = false;
        if (!warned) {
            log_error("unit kinds built before the unit property table was loaded");
            warned = true;
        }
    }

    // Column 18 is only a placeholder: the masks decide where a unit may be deployed.
    u.spawn_preferences = u.preferred_passability | u.unpreferred_passability;
    // Replaces the union just computed: preferred 2 with unpreferred 12 gives 14, and this narrows
    // it to 2.
    if (u.attack_from_preferred != 0) u.spawn_preferences = u.preferred_passability;
    if (u.spawn_instead_attack) {
        u.attack_type = "spawn";
        u.attack_zone_type.reset();
        u.cant_be_targeted = 1;
    }
    // Must come before the multi_attack test, which then turns the attack type to "multi". That
    // test also wins over "spawn": a summoner with multi_attack ends as "multi" but still has no
    // zone type and cannot be targeted.
    if (u.attack_everyone != 0) u.multi_attack = 1;
    if (u.multi_attack != 0) u.attack_type = "multi";
    // The zone is built last because it needs the final zone type. The call without one serves
    // summoners and records built with no table loaded.
    if (u.attack_zone_type)
        apply_atk_zone(u, *u.attack_zone_type);
    else
        apply_atk_zone(u);
}

// Names are formed from the code, so "k" gets "k_jump" and "K" gets "K_jump02". The suffix keeps
// codes that differ only in case from having sound names that differ only in case. Outside the
// tuning mode, or for a code that is not single, the sounds already set stay.
void load_unit_sounds(Unit& u, std::string_view code) {
    if (!globals().sound_tune_version || !is_single_code(code)) return;
    const std::string c(code);
    const std::string up = is_upper_case_code(code) ? "02" : "";
    u.sound_jump = c + "_jump" + up;
    u.sound_attack = c + "_atk" + up;
    u.sound_attack2 = c + "_atk2" + up;
    u.sound_hurtdeath = c + "_death" + up;
}

}  // namespace kv
