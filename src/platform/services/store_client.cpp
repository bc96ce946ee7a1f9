/*
 * Keeps achievements and leaderboard scores in memory and rewrites them to one JSON file, and also
 * maps locales to store language names. Construction loads the file, but unlocks and score posts
 * are turned away until the first store_update(), which has to run every frame. Unlocks are
 * recorded and saved at once, while scores wait in a queue that store_update() drains, saving each
 * before it reports the result through the event handler. A failed save is handled differently in
 * each case: an unlock stays in memory and is retried, an upload is rolled back and reported as
 * unsuccessful.
 */
#include "platform/services/store_client.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/files.h"
#include "platform/json_io.h"
#include "platform/log.h"

namespace kv {
namespace {

constexpr std::size_t kMaxAchievements = 1000;
constexpr std::size_t kMaxBoards = 100;
constexpr std::size_t kMaxPendingUploads = 32;
constexpr int kRetryFrames = 120;

bool valid_achievement_id(std::string_view id) {
    // The minimum of 5 demands at least one character after the four of the prefix, so "ach_"
    // alone is refused.
    if (id.size() < 5 || id.size() > 64 || id.substr(0, 4) != "ach_") return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // above 0x7f can have.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

bool valid_board_name(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    // Only control characters are refused; bytes from 0x80 up pass, so UTF-8 names are accepted.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string store_language_from_locale(std::string_view locale) {
    // "ll_CC.codeset@modifier" or "ll-Script-CC": language, then script or region.
    std::string s = lower(locale);
    // Without a '.' or '@' the search gives npos and the whole string stays. "pt_BR.UTF-8" becomes
    // "pt_br", which splits into lang "pt" and rest "br".
    s = s.substr(0, s.find_first_of(".@"));
    std::replace(s.begin(), s.end(), '-', '_');
    const std::string lang = s.substr(0, s.find('_'));
    // With no separator, lang is the whole string and substr(lang.size() + 1) would throw, hence
    // the size test.
    std::string rest = s.size() > lang.size() ? s.substr(lang.size() + 1) : "";
    // Compares whole parts between underscores, so a short region code can't match inside a longer
    // part. "zh-Hant-TW" leaves rest "hant_tw", whose first part already selects "tchinese".
    auto has = [&](std::string_view part) {
        std::size_t pos = 0;
        while (pos <= rest.size()) {
            std::size_t end = rest.find('_', pos);
            if (end == std::string::npos) end = rest.size();
            if (rest.substr(pos, end - pos) == part) return true;
            pos = end + 1;
        }
        return false;
    };
    if (lang == "de") return "german";
    if (lang == "fr") return "french";
    if (lang == "it") return "italian";
    if (lang == "es") {
        // Spain's Spanish is "spanish"; every American variety is "latam".
        return rest.empty() || has("es") ? "spanish" : "latam";
    }
    if (lang == "pt") return has("br") ? "brazilian" : "portuguese";
    if (lang == "ru") return "russian";
    if (lang == "zh") {
        if (has("hant") || has("tw") || has("hk") || has("mo")) return "tchinese";
        return "schinese";
    }
    if (lang == "ja") return "japanese";
    if (lang == "ko") return "koreana";
    if (lang == "pl") return "polish";
    if (lang == "tr") return "turkish";
    return "english";
}

std::string system_store_language() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty counts as unset, and the next one is tried.
        const char* v = std::getenv(name);
        if (v && *v) return store_language_from_locale(v);
    }
    return "english";
}

LocalStoreClient::LocalStoreClient(std::string path, std::string language)
    : path_(std::move(path)), language_(std::move(language)) {
    load();
}

void LocalStoreClient::load() {
    if (!file_exists(path_)) return;
    std::optional<Json> doc = json_read_file(path_);
    if (!doc || !doc->is_object()) {
        const std::string aside = keep_aside(path_);
        if (aside.empty()) {
            // Never write over a file we could not read and could not move.
            writable_ = false;
            log_error("store: " + path_ + " is unreadable and could not be moved aside; " +
                      "achievements and scores of this session will not be saved");
        } else {
            log_warn("store: " + path_ + " was unreadable, kept as " + aside);
        }
        // Starts with empty maps. If the old file was moved aside, the next save writes a new one
        // at path_.
        return;
    }
    int skipped = 0;
    const Json& ach = (*doc)["achievements"];
    if (ach.is_object()) {
        for (auto it = ach.begin(); it != ach.end(); ++it) {
            // The same limits as for new unlocks apply here, so a hand-edited file can't bring in
            // ids that achievement_unlock() would refuse.
            if (achievements_.size() >= kMaxAchievements || !valid_achievement_id(it.key()) ||
                !it.value().is_number_integer()) {
                ++skipped;
                continue;
            }
            achievements_[it.key()] = it.value().get<std::int64_t>();
        }
    }
    const Json& lbs = (*doc)["leaderboards"];
    if (lbs.is_object()) {
        for (auto it = lbs.begin(); it != lbs.end(); ++it) {
            const Json& v = it.value();
            // The order of the tests matters: v is const, so indexing it is only valid once it is
            // known to be an object that contains the key.
            if (boards_.size() >= kMaxBoards || !valid_board_name(it.key()) || !v.is_object() ||
                !v.contains("best") || !v["best"].is_number_integer() || !v.contains("uploads") ||
                !v["uploads"].is_number_integer() || v["uploads"].get<std::int64_t>() < 0) {
                ++skipped;
                continue;
            }
            boards_[it.key()] =
                Board{v["best"].get<std::int64_t>(), v["uploads"].get<std::int64_t>()};
        }
    }
    if (skipped > 0) {
        log_warn("store: " + std::to_string(skipped) + " bad entries in " + path_ + " skipped");
    }
}

// Writes the complete state each time, so any successful save also stores unlocks that an earlier
// one failed to write.
bool LocalStoreClient::save() {
    if (!writable_) return false;
    Json doc = Json::object();
    doc["version"] = 1;
    doc["achievements"] = Json::object();
    for (const auto& [id, when] : achievements_) doc["achievements"][id] = when;
    doc["leaderboards"] = Json::object();
    for (const auto& [name, b] : boards_) {
        doc["leaderboards"][name] = Json{{"best", b.best}, {"uploads", b.uploads}};
    }
    if (!json_write_file(path_, doc)) {
        log_warn("store: could not write " + path_);
        return false;
    }
    return true;
}

void LocalStoreClient::store_update() {
    ++frame_;
    stats_ready_ = true;
    // The key the store overlay offers for screenshots, read from the game's input state
    // like every other key, so an input script's F12 counts too.
    if (Engine* e = engine_ptr(); e && e->input().key_pressed(vk_f12)) {
        screenshot_wanted_ = true;
    }
    // Counts down only while an unlock is unsaved. After a failure the next attempt comes 120
    // updates later, not every frame.
    if (dirty_ && --retry_in_ <= 0) {
        dirty_ = !save();
        retry_in_ = kRetryFrames;
    }
    // Each upload gets the same delay, so the queue is ordered by due and checking the front is
    // enough.
    while (!uploads_.empty() && uploads_.front().due <= frame_) {
        // Copied and popped before deliver(), so a handler may post another score without
        // disturbing this entry.
        Upload up = uploads_.front();
        uploads_.pop_front();
        Board before = boards_.count(up.board) ? boards_[up.board] : Board{0, 0};
        Board& b = boards_[up.board];
        // The first upload always sets the score, even zero or a negative one. Later, with best
        // 50, posting 40 leaves best at 50 but still raises uploads, and the event carries updated
        // 0.
        const bool updated = b.uploads == 0 || up.score > b.best;
        if (updated) b.best = up.score;
        ++b.uploads;
        const bool ok = save();
        if (!ok) {
            // Not recorded, so not reported as done.
            if (before.uploads == 0) {
                boards_.erase(up.board);
            } else {
                boards_[up.board] = before;
            }
        }
        StoreEvent e;
        e.event_type = "leaderboard_upload";
        e.post_id = up.id;
        e.lb_name = up.board;
        e.success = ok ? 1 : 0;
        e.score = up.score;
        e.updated = ok && updated ? 1 : 0;
        deliver(e);
    }
}

bool LocalStoreClient::achievement_is_unlocked(const std::string& id) const {
    return achievements_.count(id) != 0;
}

void LocalStoreClient::achievement_unlock(const std::string& id) {
    if (!stats_ready_) {
        log_warn("store: achievement " + id + " unlocked before the stats arrived; ignored");
        return;
    }
    if (!valid_achievement_id(id)) {
        log_warn("store: not an achievement id: " + id.substr(0, 64));
        return;
    }
    // A repeated unlock keeps the first time and writes nothing.
    if (achievements_.count(id)) return;
    if (achievements_.size() >= kMaxAchievements) return;
    achievements_[id] = static_cast<std::int64_t>(std::time(nullptr));
    log_info("store: achievement unlocked: " + id);
    if (!save()) {
        // Kept for this session and written again shortly.
        dirty_ = true;
        retry_in_ = kRetryFrames;
    }
}

std::int64_t LocalStoreClient::leaderboard_post_score(const std::string& board,
                                                      std::int64_t score) {
    if (!stats_ready_) return 0;
    if (!valid_board_name(board)) {
        log_warn("store: not a leaderboard name: " + board.substr(0, 64));
        return 0;
    }
    if (uploads_.size() >= kMaxPendingUploads) return 0;
    if (!boards_.count(board) && boards_.size() >= kMaxBoards) return 0;
    // Ids start at 1, which leaves 0 free to mean that no upload was started.
    const std::int64_t id = next_id_++;
    // store_update() raises frame_ before it checks the queue, so a score posted at frame 10 is
    // due at 13 and handled by the third update after it.
    uploads_.push_back(Upload{id, board, score, frame_ + kUploadDelayFrames});
    return id;
}

std::int64_t LocalStoreClient::best_score(const std::string& board) const {
    auto it = boards_.find(board);
    // Scores still waiting in the queue are not counted.
    return it == boards_.end() ? -1 : it->second.best;
}

bool LocalStoreClient::screenshot_requested() {
    const bool r = screenshot_wanted_;
    // Clearing the flag on reading makes several requests between two calls count as one.
    screenshot_wanted_ = false;
    return r;
}

void LocalStoreClient::screenshot_hand_over(const std::string& file, int width, int height) {
    if (file.empty() || width <= 0 || height <= 0) {
        log_warn("store: screenshot hand-over without a file or a size; ignored");
        return;
    }
    log_info("store: screenshot " + file + " (" + std::to_string(width) + " x " +
             std::to_string(height) + ")");
}

}  // namespace kv
