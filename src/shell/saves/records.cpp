/*
 * Turns the campaign's records into JSON objects and back through one to_json and from_json
 * overload per record type. Nesting works through those overloads: a campaign node writes its
 * mission, which writes its prize list, and reading takes the same path through read_record and
 * read_list. Field reads are chained with short-circuiting operators, so the first refused field
 * ends the read and leaves the fields before it already overwritten. Lists and nested records are
 * read into a temporary first, so they replace the caller's copy only once they were accepted
 * whole.
 */
#include "shell/saves/records.h"

#include <algorithm>

namespace kv {

Json to_json(const TradeItem& r) {
    return Json{{"type", r.type}, {"value", to_json_value(r.value)}};
}

Json to_json(const Trade& r) {
    return Json{
        {"price", to_json_list(r.price)}, {"goods", to_json_list(r.goods)}, {"done", r.done}};
}

Json to_json(const PrizeRecord& r) {
    return Json{{"container_id", r.container_id},
                {"prize_id", to_json_value(r.prize_id)},
                {"value", to_json_value(r.value)},
                {"shown", r.shown}};
}

Json to_json(const Mission& r) {
    return Json{{"enemy", r.enemy},
                {"terrain", r.terrain},
                {"prize", to_json_list(r.prize)},
                {"mission_type", r.mission_type},
                {"size", r.size},
                {"difficulty", r.difficulty},
                {"chests", r.chests}};
}

Json to_json(const CampaignNode& r) {
    return Json{{"mission_id", r.mission_id},
                {"done", r.done},
                {"id_prev1", r.id_prev1},
                {"id_prev2", r.id_prev2},
                {"id_prev3", r.id_prev3},
                {"stage", r.stage},
                {"line", json_number(r.line)},
                {"mission", to_json(r.mission)},
                {"last", r.last},
                {"x_offset", r.x_offset},
                {"y_offset", r.y_offset}};
}

Json to_json(const MetaLevel& r) {
    Json j{{"min_expa", r.min_expa}, {"effect", r.effect}};
    // The key is left out when there is no value, and from_json takes a missing key as no value,
    // so the optional survives a round trip.
    if (r.value) j["value"] = to_json_value(*r.value);
    return j;
}

Json to_json(const SkillNode& r) {
    return Json{{"effect", r.effect},          {"value", to_json_value(r.value)},
                {"id_prev1", r.id_prev1},      {"id_prev2", r.id_prev2},
                {"id_prev3", r.id_prev3},      {"stage", r.stage},
                {"line", json_number(r.line)}, {"skill_id", r.skill_id},
                {"locked", r.locked},          {"expa", r.expa}};
}

Json to_json(const Quest& r) {
    return Json{{"type", r.type},
                {"letter", r.letter},
                {"target_num", r.target_num},
                {"cur_num", r.cur_num},
                {"prev_num", r.prev_num},
                {"reward", r.reward},
                {"rew_value", to_json_value(r.rew_value)},
                {"active", r.active},
                {"hero", r.hero}};
}

namespace {

// The counter limit as a double, for the fields that may hold either a number or a text.
constexpr double kCount = save_count_max;
constexpr int kIndex = save_index_max;

// An index of a node in the same list, or -1 for none.
bool read_index(const Json& j, const char* key, int& out) {
    return read_int_clamped(j, key, out, -1, kIndex);
}

}  // namespace

// Tries the accepted shapes of "value" in turn: a plain number or text, then an object with a
// "letter", then null. For example {"type": 0, "value": {"letter": "A"}} gives the value "A", and
// a null gives 0.0.
bool from_json(const Json& j, TradeItem& out) {
    if (!j.is_object() || !read_int_clamped(j, "type", out.type, 0, save_item_class_max))
        return false;
    const auto it = j.find("value");
    // The key itself must be there even when its value may be null; the fallbacks below also
    // dereference this iterator.
    if (it == j.end()) return false;
    // Amounts of gold and experience; a kind's code is a text.
    if (read_any_clamped(j, "value", out.value, 0, kCount)) return true;
    // A kind record written whole stands for its code; a convoy life may carry nothing.
    if (it->is_object()) {
        std::string letter;
        if (!read_text(*it, "letter", letter)) return false;
        out.value = std::move(letter);
        return true;
    }
    if (it->is_null()) {
        out.value = 0.0;
        return true;
    }
    return false;
}

bool from_json(const Json& j, Trade& out) {
    return read_list(j, "price", out.price) && read_list(j, "goods", out.goods) &&
           read_int_clamped(j, "done", out.done, 0, 1);
}

bool from_json(const Json& j, PrizeRecord& out) {
    return read_text(j, "container_id", out.container_id) &&
           read_any_clamped(j, "prize_id", out.prize_id, 0, save_item_class_max) &&
           read_any_clamped(j, "value", out.value, 0, kCount) &&
           read_int_clamped(j, "shown", out.shown, 0, 1);
}

bool from_json(const Json& j, Mission& out) {
    if (!(read_text(j, "enemy", out.enemy) && read_text(j, "terrain", out.terrain) &&
          read_list(j, "prize", out.prize) && read_text(j, "mission_type", out.mission_type) &&
          read_text(j, "size", out.size)))
        return false;
    // The tier is stored as text, but a number is what every reader makes of it anyway.
    int tier = 0;
    // A tier that reads as a number is clamped to 1 to 3 and turned back into text, so 7 ends up
    // as "3". Only when that read fails is the stored text taken unchanged.
    if (read_int_clamped(j, "difficulty", tier, 1, 3))
        out.difficulty = std::to_string(tier);
    else if (!read_text(j, "difficulty", out.difficulty))
        return false;
    // A mission has at most four chests; older files have no count (the run loader adds it).
    if (!read_int_clamped(j, "chests", out.chests, 0, 99)) out.chests = 0;
    // Also reached when the chest count could not be read; only the fields above can refuse a
    // mission.
    return true;
}

// The links to previous nodes are limited to -1 to 999, not to the length of the list that holds
// this node, because the list cannot be seen from here.
bool from_json(const Json& j, CampaignNode& out) {
    return read_int_clamped(j, "mission_id", out.mission_id, 0, kIndex) &&
           read_int_clamped(j, "done", out.done, 0, 1) && read_index(j, "id_prev1", out.id_prev1) &&
           read_index(j, "id_prev2", out.id_prev2) && read_index(j, "id_prev3", out.id_prev3) &&
           read_int_clamped(j, "stage", out.stage, 0, 99) &&
           read_real_clamped(j, "line", out.line, -99, 99) &&
           read_record(j, "mission", out.mission) && read_int_clamped(j, "last", out.last, 0, 1) &&
           read_int_clamped(j, "x_offset", out.x_offset, -999, 999) &&
           read_int_clamped(j, "y_offset", out.y_offset, -999, 999);
}

bool from_json(const Json& j, MetaLevel& out) {
    if (!(read_int_clamped(j, "min_expa", out.min_expa, 0, save_count_max) &&
          read_text(j, "effect", out.effect)))
        return false;
    // Clears what a reused record may still hold, so a level without the key does not keep an old
    // value.
    out.value.reset();
    if (j.contains("value")) {
        NumOrText v;
        // A value that is present but of the wrong kind refuses the level instead of counting as
        // absent. Negative amounts are allowed here, unlike in prices and prizes.
        if (!read_any_clamped(j, "value", v, -kCount, kCount)) return false;
        out.value = std::move(v);
    }
    return true;
}

bool from_json(const Json& j, SkillNode& out) {
    return read_text(j, "effect", out.effect) &&
           read_any_clamped(j, "value", out.value, -kCount, kCount) &&
           read_index(j, "id_prev1", out.id_prev1) && read_index(j, "id_prev2", out.id_prev2) &&
           read_index(j, "id_prev3", out.id_prev3) &&
           read_int_clamped(j, "stage", out.stage, 0, 99) &&
           read_real_clamped(j, "line", out.line, -99, 99) &&
           read_int_clamped(j, "skill_id", out.skill_id, 0, kIndex) &&
           read_int_clamped(j, "locked", out.locked, 0, 1) &&
           read_int_clamped(j, "expa", out.expa, 0, save_count_max);
}

bool from_json(const Json& j, Quest& out) {
    if (!(read_text(j, "type", out.type) && read_text(j, "letter", out.letter) &&
          read_int_clamped(j, "target_num", out.target_num, 0, save_count_max) &&
          read_int_clamped(j, "cur_num", out.cur_num, 0, save_count_max) &&
          read_int_clamped(j, "prev_num", out.prev_num, 0, save_count_max) &&
          read_int_clamped(j, "reward", out.reward, 0, 7) &&
          read_any_clamped(j, "rew_value", out.rew_value, -kCount, kCount) &&
          read_int_clamped(j, "active", out.active, 0, 1) &&
          read_int_clamped(j, "hero", out.hero, 0, 11)))
        return false;
    // Progress is kept between 0 and the target.
    out.cur_num = clamp_logged("cur_num", out.cur_num, 0, out.target_num);
    // The range cannot be inverted, because target_num was itself clamped to 0 or more before this
    // point. With a target of 5, a stored cur_num of 9 becomes 5 and a prev_num of 3 stays 3.
    out.prev_num = clamp_logged("prev_num", out.prev_num, 0, out.target_num);
    return true;
}

}  // namespace kv
