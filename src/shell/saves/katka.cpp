#include "shell/saves/katka.h"

#include <climits>

#include "platform/log.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "shell/saves/global.h"

namespace kv {
namespace {

// Where the run's numbers can stand. Rules and limits of every hero, with every level and
// skill, stay under 40 and never go below 0 (the skill screen refuses what would); gold and
// experience grow with play. A deploy band deeper than the widest board a reader takes is the
// whole board anyway.
constexpr int kRule = save_rule_max;
constexpr int kCount = save_count_max;
constexpr int kBand = 64;

struct IntField {
    const char* key;
    int KatkaSave::*member;
    int lo;
    int hi;
};

struct TextField {
    const char* key;
    std::string KatkaSave::*member;
    std::size_t max_codes;  // what the game can hold; a longer string is cut
};

// The hand's strings hold a few codes (their limits are single digits plus perks), the
// inventories what a long run gathers, the run's tallies a code per kill or cast.
constexpr std::size_t kHandCodes = 64;
constexpr std::size_t kInventoryCodes = 1000;
constexpr std::size_t kTallyCodes = 20000;

// Read first, every version wrote them (the node indexes and the list keys are separate).
constexpr IntField kFirstInts[] = {
    {"hero_active", &KatkaSave::hero_active, INT_MIN, INT_MAX},  // 1 to 11, checked below: it names the run's hero
    {"hero_meta_level", &KatkaSave::hero_meta_level, 0, 10},
    {"meta_expa", &KatkaSave::meta_expa, 0, kCount},
    {"sparks_in_energy", &KatkaSave::sparks_in_energy, 1, 99},  // a divisor of the spark store
    {"start_energy_sparks", &KatkaSave::start_energy_sparks, 0, kRule},
};

// Added by a later version: when one is missing all take their defaults.
constexpr IntField kGroupInts[] = {
    {"campaign_diffic", &KatkaSave::campaign_diffic, 1, 3},
    {"start_cooldown_decrease", &KatkaSave::start_cooldown_decrease, 0, kRule},
    {"sparks_per_turn", &KatkaSave::sparks_per_turn, 0, kRule},
    {"sparks_for_deploy", &KatkaSave::sparks_for_deploy, 0, kRule},
    {"sparks_for_tilechange", &KatkaSave::sparks_for_tilechange, 0, kRule},
    {"sparks_for_unitchange", &KatkaSave::sparks_for_unitchange, 0, kRule},
    {"deploy_distance", &KatkaSave::deploy_distance, 0, kBand},
    {"alma_gives_vigilance", &KatkaSave::alma_gives_vigilance, 0, 1},
    {"alma_has_armor", &KatkaSave::alma_has_armor, 0, kRule},
    {"alma_has_magic_armor", &KatkaSave::alma_has_magic_armor, 0, kRule},
};

// The rest, in the order of the file's table.
constexpr IntField kLaterInts[] = {
    {"max_energy", &KatkaSave::max_energy, 0, 99},
    {"start_deploy_distance", &KatkaSave::start_deploy_distance, 0, kBand},
    {"deploys_available", &KatkaSave::deploys_available, 0, kRule},
    {"zoloto_max_qty_on_mission", &KatkaSave::zoloto_max_qty_on_mission, 0, kRule},
    {"zoloto_total", &KatkaSave::zoloto_total, 0, kRule},
    {"start_mana", &KatkaSave::start_mana, 0, kRule},
    {"mana_limit", &KatkaSave::mana_limit, 0, kRule},
    {"mana_per_turn", &KatkaSave::mana_per_turn, 0, kRule},
    {"expa", &KatkaSave::expa, 0, kCount},
    {"money", &KatkaSave::money, 0, kCount},
    {"units_limit", &KatkaSave::units_limit, 0, kRule},
    {"take_button", &KatkaSave::take_button, 0, 2},
    {"unitpool_limit", &KatkaSave::unitpool_limit, 0, kRule},
    {"spells_limit", &KatkaSave::spells_limit, 0, kRule},
    {"tiles_limit", &KatkaSave::tiles_limit, 0, kRule},
    {"can_change_cells_under_your", &KatkaSave::can_change_cells_under_your, 0, 1},
    {"can_change_cells_under_enemy", &KatkaSave::can_change_cells_under_enemy, 0, 1},
    {"can_change_cells_under_ally", &KatkaSave::can_change_cells_under_ally, 0, 1},
    {"mana_for_enemy_kill", &KatkaSave::mana_for_enemy_kill, 0, kRule},
    {"mana_for_our_kill", &KatkaSave::mana_for_our_kill, 0, kRule},
    {"mana_for_our_evac", &KatkaSave::mana_for_our_evac, 0, kRule},
    {"spark_for_enemy_kill", &KatkaSave::spark_for_enemy_kill, 0, kRule},
    {"spark_for_our_kill", &KatkaSave::spark_for_our_kill, 0, kRule},
    {"spark_for_our_evac", &KatkaSave::spark_for_our_evac, 0, kRule},
    {"pref_prize", &KatkaSave::pref_prize, 0, save_item_class_max},
    {"quests_this_katka_earned_xp", &KatkaSave::quests_this_katka_earned_xp, 0, kCount},
    // Gold nodes that cost gold lower this tally, so it may go below 0.
    {"quests_this_katka_earned_gold", &KatkaSave::quests_this_katka_earned_gold, -kCount, kCount},
};

constexpr TextField kTexts[] = {
    {"campaign_faction", &KatkaSave::campaign_faction, 8},
    {"zoloto_possible_types", &KatkaSave::zoloto_possible_types, kHandCodes},
    {"start_unitpool", &KatkaSave::start_unitpool, kHandCodes},
    {"spells_available", &KatkaSave::spells_available, kHandCodes},
    {"start_tilepool", &KatkaSave::start_tilepool, kHandCodes},
    {"units_inventory", &KatkaSave::units_inventory, kInventoryCodes},
    {"tiles_inventory", &KatkaSave::tiles_inventory, kInventoryCodes},
    {"spells_inventory", &KatkaSave::spells_inventory, kInventoryCodes},
    {"quests_this_katka_killed", &KatkaSave::quests_this_katka_killed, kTallyCodes},
    {"quests_this_katka_enemy_killed", &KatkaSave::quests_this_katka_enemy_killed, kTallyCodes},
    {"quests_this_katka_bosses_killed", &KatkaSave::quests_this_katka_bosses_killed, kTallyCodes},
    {"quests_this_katka_casted", &KatkaSave::quests_this_katka_casted, kTallyCodes},
};

template <std::size_t N>
bool read_ints(const Json& j, KatkaSave& k, const IntField (&fields)[N], std::string& bad) {
    for (const IntField& f : fields)
        if (!read_int_clamped(j, f.key, k.*f.member, f.lo, f.hi)) {
            bad = f.key;
            return false;
        }
    return true;
}

// Older road maps carried no chest counts. The count is looked for on node 1, or on node 0 of
// a one-node map; a run without a road map (the tutorial's) has nothing to count.
bool missions_lack_chests(const Json& j) {
    const auto it = j.find("campaign");
    if (it == j.end() || !it->is_array() || it->empty()) return false;
    const Json& node = (*it)[it->size() > 1 ? 1 : 0];
    if (!node.is_object()) return true;
    const auto m = node.find("mission");
    return !(m != node.end() && m->is_object() && m->contains("chests"));
}

// A node index must name a node of the road map, or be -1.
int clamp_node_index(const char* key, int id, std::size_t nodes) {
    if (id == -1 || (id >= 0 && static_cast<std::size_t>(id) < nodes)) return id;
    log_clamp(key, std::to_string(id) + ", which names no node of the road map", "-1");
    return -1;
}

}  // namespace

Json to_json(const KatkaSave& k) {
    Json j = Json::object();
    j["campaign"] = to_json_list(k.campaign);
    j["mission_id_from"] = k.mission_id_from;
    j["mission_id_to"] = k.mission_id_to;
    j["trades"] = to_json_list(k.trades);
    j["reroll_price"] = to_json(k.reroll_price);
    j["meta_levels"] = to_json_list(k.meta_levels);
    j["skill_tree"] = to_json_list(k.skill_tree);
    for (const auto& f : kFirstInts) j[f.key] = k.*f.member;
    for (const auto& f : kGroupInts) j[f.key] = k.*f.member;
    for (const auto& f : kLaterInts) j[f.key] = k.*f.member;
    for (const auto& f : kTexts) j[f.key] = k.*f.member;
    j["last_banked_battle"] = k.last_banked_battle;
    return j;
}

int katka_chests_for(std::string_view type, std::string_view size, Rng& rng) {
    if (type == "H") return size == "S" ? 2 : size == "M" ? 3 : 4;
    if (type == "C" || type == "D") {
        if (size == "S") return 1;
        if (size == "M") return rng.irandom_range(1, 3) == 1 ? 2 : 1;
        if (size == "L") return rng.irandom_range(1, 3) == 1 ? 1 : 2;
        return 2;
    }
    if (type == "B") return 2;
    return 1;
}

int boss_diffic_for(int campaign_diffic, int total_diffic) {
    return campaign_diffic == 1 && total_diffic == 3 ? 2 : campaign_diffic;
}

bool katka_from_json(const Json& j, KatkaSave& out, Rng& rng, bool* damaged) {
    const std::string file(katka_file_name);
    const ReadingFile reading(file);
    KatkaSave k = out;
    std::string bad;
    auto refuse = [&](const std::string& key) {
        log_error(file + ": key \"" + key + "\" is missing or broken");
        return false;
    };
    // A guard stands in for keys older versions did not write, not for broken ones.
    auto note_broken = [&](const std::string& key) {
        if (damaged && j.contains(key)) *damaged = true;
    };

    // 1. What every version wrote.
    if (!read_list(j, "campaign", k.campaign)) return refuse("campaign");
    if (!read_text(j, "campaign_faction", k.campaign_faction)) return refuse("campaign_faction");
    if (!read_int_clamped(j, "mission_id_from", k.mission_id_from, -1, save_index_max))
        return refuse("mission_id_from");
    if (!read_int_clamped(j, "mission_id_to", k.mission_id_to, -1, save_index_max))
        return refuse("mission_id_to");
    if (!read_list(j, "meta_levels", k.meta_levels)) return refuse("meta_levels");
    if (!read_list(j, "skill_tree", k.skill_tree)) return refuse("skill_tree");
    if (!read_ints(j, k, kFirstInts, bad)) return refuse(bad);
    if (k.hero_active < 1 || k.hero_active > 11) return refuse("hero_active");

    // 2. The later economy keys stand or fall together.
    {
        KatkaSave g = k;
        bool ok = read_list(j, "trades", g.trades);
        if (!ok) bad = "trades";
        ok = ok && read_ints(j, g, kGroupInts, bad);
        if (ok) {
            k = std::move(g);
        } else {
            note_broken(bad);
            log_guard_failure(file, "load_katka", "key \"" + bad + "\" is missing",
                              "the defaults of all eleven later economy keys");
            k.trades.clear();
            k.campaign_diffic = 1;
            k.deploy_distance = 1;
            for (const auto& f : kGroupInts)
                if (f.member != &KatkaSave::campaign_diffic &&
                    f.member != &KatkaSave::deploy_distance)
                    k.*f.member = 0;
        }
    }

    // 3. The reroll price: gold, dearer with every act.
    if (!read_record(j, "reroll_price", k.reroll_price)) {
        note_broken("reroll_price");
        k.reroll_price = TradeItem{4, static_cast<double>(100 + 50 * k.campaign_diffic)};
        log_guard_failure(file, "load_katka", "key \"reroll_price\" is missing",
                          "a gold price for this act");
    }

    // 4. Chest counts, which older road maps did not carry.
    if (missions_lack_chests(j)) {
        for (CampaignNode& n : k.campaign)
            n.mission.chests = katka_chests_for(n.mission.mission_type, n.mission.size, rng);
        log_guard_failure(file, "load_katka", "missions have no \"chests\"",
                          "chest counts by mission type and size");
    }

    // 5. The rest.
    if (!read_ints(j, k, kLaterInts, bad)) return refuse(bad);
    for (const auto& f : kTexts)
        if (!read_codes_clamped(j, f.key, k.*f.member, f.max_codes)) return refuse(f.key);
    k.last_banked_battle = read_battle_serial(j, "last_banked_battle");

    k.mission_id_from = clamp_node_index("mission_id_from", k.mission_id_from, k.campaign.size());
    k.mission_id_to = clamp_node_index("mission_id_to", k.mission_id_to, k.campaign.size());
    // A number the game never writes: the file was damaged, so a copy of it is kept.
    if (damaged && reading.clamped()) *damaged = true;
    out = std::move(k);
    return true;
}

SaveRead load_katka_file(const std::string& path, KatkaSave& k, Rng& rng) {
    SaveRead status = SaveRead::missing;
    const std::optional<Json> j = open_json_save(path, status);
    if (!j) return status;
    bool damaged = false;
    if (!katka_from_json(*j, k, rng, &damaged)) {
        set_aside_unusable(path, "a run key is missing or broken");
        return SaveRead::unreadable;
    }
    if (damaged) keep_copy_aside(path, "a value was broken or out of range");
    return SaveRead::loaded;
}

bool save_katka_file(const std::string& path, const KatkaSave& k) {
    return json_write_file(path, to_json(k));
}

KatkaSave& katka() {
    static KatkaSave k;
    return k;
}

void katka_take_startup_defaults() {
    const Constants& c = constants();
    KatkaSave& k = katka();
    k.hero_active = c.hero_active;
    k.campaign.clear();
    k.campaign_faction = c.campaign_faction;
    k.campaign_diffic = c.campaign_diffic;
    k.trades.clear();
    k.reroll_price = TradeItem{c.reroll_price.type, static_cast<double>(c.reroll_price.value)};
    k.mission_id_from = c.mission_id_from;
    k.mission_id_to = c.mission_id_to;
    k.alma_gives_vigilance = globals().alma_gives_vigilance;
    k.alma_has_armor = globals().alma_has_armor;
    k.alma_has_magic_armor = globals().alma_has_magic_armor;
}

void save_katka() {
    KatkaSave& k = katka();
    const Globals& g = globals();
    k.alma_gives_vigilance = g.alma_gives_vigilance;
    k.alma_has_armor = g.alma_has_armor;
    k.alma_has_magic_armor = g.alma_has_magic_armor;
    if (!save_katka_file(game_save_path(katka_file_name), k))
        log_error("the run could not be saved");
}

SaveRead load_katka() {
    KatkaSave& k = katka();
    const SaveRead status = load_katka_file(game_save_path(katka_file_name), k, rng_rules());
    Globals& g = globals();
    if (status == SaveRead::loaded) {
        g.alma_gives_vigilance = k.alma_gives_vigilance;
        g.alma_has_armor = k.alma_has_armor;
        g.alma_has_magic_armor = k.alma_has_magic_armor;
    }
    g.boss_diffic = boss_diffic_for(k.campaign_diffic, global_progress().total_diffic);
    return status;
}

}  // namespace kv
