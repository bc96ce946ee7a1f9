#pragma once
// The campaign's records as the run and progress files hold them: plain data, each written
// whole as a JSON object of its fields and read back into the same fields.
//
// Reading is strict: a record whose field is missing or of the wrong kind is refused (false),
// so a damaged file is never taken for a good one. The one exception is `Mission.chests`,
// which older run files lack and the run loader computes.
#include <optional>
#include <string>
#include <vector>

#include "shell/saves/common.h"

namespace kv {

// What the run and the progress files may hold; every number read back is clamped to these.
// Counters that grow with play (gold, experience, totals) stay far below int's edge, so two of
// them still add up; rules (mana, sparks, limits) are under 40 with every hero, level and skill
// and stay small enough that the battle's sums and products of them cannot overflow.
inline constexpr int save_count_max = 999999999;
inline constexpr int save_rule_max = 999;
inline constexpr int save_index_max = 999;     // a node of a road map or a skill tree
inline constexpr int save_item_class_max = 6;  // 0 unit ... 6 a convoy life

// One item of a price, of the goods or of the reroll price. `type` is the item class: 0 unit,
// 1 tile, 2 spell, 4 gold, 5 experience, 6 a convoy life. `value` is the kind's code for
// classes 0 to 2 (the kind record is rebuilt from it), the amount for 4 and 5, and 0 for 6.
struct TradeItem {
    int type = 0;
    NumOrText value = 0.0;
    friend bool operator==(const TradeItem&, const TradeItem&) = default;
};

struct Trade {
    std::vector<TradeItem> price;
    std::vector<TradeItem> goods;
    int done = 0;
    friend bool operator==(const Trade&, const Trade&) = default;
};

// A prize slot as the run file stores it (the battle works on its own Prize).
// `prize_id` is the item class, or the text "empty" in a battle's result list.
struct PrizeRecord {
    std::string container_id = "reward";
    NumOrText prize_id = 0.0;
    NumOrText value = std::string();
    int shown = 0;
    friend bool operator==(const PrizeRecord&, const PrizeRecord&) = default;
};

struct Mission {
    std::string enemy;    // EnemiesString
    std::string terrain;  // MapString, or a premade map's name
    std::vector<PrizeRecord> prize;
    std::string mission_type;  // "C", "D", "H", "B", or a shop letter
    std::string size;          // "S", "M", "L", "B"
    std::string difficulty;    // the tier as one character, "1" to "3"
    int chests = 0;
    friend bool operator==(const Mission&, const Mission&) = default;
};

struct CampaignNode {
    int mission_id = 0;
    int done = 0;
    int id_prev1 = -1, id_prev2 = -1, id_prev3 = -1;
    int stage = 1;
    double line = 0;
    Mission mission;
    int last = 0;
    int x_offset = 0, y_offset = 0;
    friend bool operator==(const CampaignNode&, const CampaignNode&) = default;
};

// A hero level; `value` is absent when `effect` is "none".
struct MetaLevel {
    int min_expa = 0;
    std::string effect = "none";
    std::optional<NumOrText> value;
    friend bool operator==(const MetaLevel&, const MetaLevel&) = default;
};

struct SkillNode {
    std::string effect;
    NumOrText value = 0.0;
    int id_prev1 = -1, id_prev2 = -1, id_prev3 = -1;
    int stage = 1;
    double line = 0;
    int skill_id = 0;
    int locked = 1;
    int expa = 0;
    friend bool operator==(const SkillNode&, const SkillNode&) = default;
};

struct Quest {
    std::string type;
    std::string letter;
    int target_num = 0;
    int cur_num = 0;
    int prev_num = 0;
    int reward = 0;
    NumOrText rew_value = std::string();
    int active = 1;
    int hero = 0;
    friend bool operator==(const Quest&, const Quest&) = default;
};

Json to_json(const TradeItem& r);
Json to_json(const Trade& r);
Json to_json(const PrizeRecord& r);
Json to_json(const Mission& r);
Json to_json(const CampaignNode& r);
Json to_json(const MetaLevel& r);
Json to_json(const SkillNode& r);
Json to_json(const Quest& r);

// False, with `out` unusable, when the JSON is not such a record.
bool from_json(const Json& j, TradeItem& out);
bool from_json(const Json& j, Trade& out);
bool from_json(const Json& j, PrizeRecord& out);
bool from_json(const Json& j, Mission& out);  // a missing `chests` reads as 0
bool from_json(const Json& j, CampaignNode& out);
bool from_json(const Json& j, MetaLevel& out);
bool from_json(const Json& j, SkillNode& out);
bool from_json(const Json& j, Quest& out);

template <class T>
Json to_json_list(const std::vector<T>& v) {
    Json a = Json::array();
    for (const T& r : v) a.push_back(to_json(r));
    return a;
}

// A list of records under `key`; false when missing, not a list, or any entry is refused.
template <class T>
bool read_list(const Json& obj, const char* key, std::vector<T>& out) {
    if (!obj.is_object()) return false;
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_array()) return false;
    std::vector<T> v;
    v.reserve(it->size());
    for (const Json& e : *it) {
        T r;
        if (!from_json(e, r)) return false;
        v.push_back(std::move(r));
    }
    out = std::move(v);
    return true;
}

template <class T>
bool read_record(const Json& obj, const char* key, T& out) {
    if (!obj.is_object()) return false;
    const auto it = obj.find(key);
    if (it == obj.end()) return false;
    T r;
    if (!from_json(*it, r)) return false;
    out = std::move(r);
    return true;
}

}  // namespace kv
