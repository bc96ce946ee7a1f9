#pragma once
// The seam to the store client: achievements, leaderboard uploads, screenshots and the user's
// language. This desktop build keeps achievements and scores itself, in "store.json" in the
// save area; OfflineStoreClient stands for a store client that never starts.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace kv {

// An asynchronous result, delivered from store_update().
struct StoreEvent {
    std::string event_type;  // "leaderboard_upload"
    std::int64_t post_id = 0;
    std::string lb_name;
    int success = 0;  // 1 or 0
    std::int64_t score = 0;
    int updated = 0;  // 1 when the stored score changed
};

class StoreClient {
  public:
    virtual ~StoreClient() = default;
    virtual bool store_is_initialised() const = 0;
    virtual void store_update() = 0;  // once at creation and every frame
    virtual bool store_stats_ready() const = 0;
    virtual bool achievement_is_unlocked(const std::string& id) const = 0;
    virtual void achievement_unlock(const std::string& id) = 0;
    // Request id of the upload, whose result arrives as an event; 0 when it cannot start.
    virtual std::int64_t leaderboard_post_score(const std::string& board, std::int64_t score) = 0;
    virtual std::string store_language() const = 0;
    // True once per request.
    virtual bool screenshot_requested() = 0;
    virtual void screenshot_hand_over(const std::string& file, int width, int height) = 0;

    void set_event_handler(std::function<void(const StoreEvent&)> fn) { handler_ = std::move(fn); }

  protected:
    void deliver(const StoreEvent& e) {
        if (handler_) handler_(e);
    }

  private:
    std::function<void(const StoreEvent&)> handler_;
};

// The store's language name ("english", "german", "schinese", ...) for a POSIX locale such as
// "pt_BR.UTF-8" or a tag such as "zh-Hant-TW"; "english" for anything it does not know.
std::string store_language_from_locale(std::string_view locale);
// From LC_ALL, LC_MESSAGES or LANG, the first that is set.
std::string system_store_language();

inline constexpr const char* kStoreFileName = "store.json";

class LocalStoreClient : public StoreClient {
  public:
    // Reads the file now (by default "store.json" in the save area); the stats count as
    // arrived at the first store_update().
    explicit LocalStoreClient(std::string path = save_path(kStoreFileName),
                              std::string language = system_store_language());

    bool store_is_initialised() const override { return true; }
    // Also asks for a screenshot when F12 was pressed this frame in the running engine's input.
    void store_update() override;
    bool store_stats_ready() const override { return stats_ready_; }
    bool achievement_is_unlocked(const std::string& id) const override;
    void achievement_unlock(const std::string& id) override;
    std::int64_t leaderboard_post_score(const std::string& board, std::int64_t score) override;
    std::string store_language() const override { return language_; }
    bool screenshot_requested() override;
    void screenshot_hand_over(const std::string& file, int width, int height) override;

    // Any other way the user asks for a screenshot.
    void request_screenshot() { screenshot_wanted_ = true; }
    static constexpr int kUploadDelayFrames = 3;  // results arrive this many updates later
    std::int64_t best_score(const std::string& board) const;  // -1 when none

  private:
    struct Upload {
        std::int64_t id;
        std::string board;
        std::int64_t score;
        int due;
    };
    void load();
    bool save();

    std::string path_, language_;
    bool stats_ready_ = false;
    bool writable_ = true;  // false when an unreadable file could not be moved aside
    bool dirty_ = false;
    int retry_in_ = 0;
    std::map<std::string, std::int64_t> achievements_;  // id -> unlock time (seconds)
    struct Board {
        std::int64_t best = 0;
        std::int64_t uploads = 0;
    };
    std::map<std::string, Board> boards_;
    std::deque<Upload> uploads_;
    std::int64_t next_id_ = 1;
    int frame_ = 0;
    bool screenshot_wanted_ = false;
};

// A store client that never starts: nothing unlocks, nothing uploads, no screenshots.
class OfflineStoreClient : public StoreClient {
  public:
    explicit OfflineStoreClient(std::string language = system_store_language())
        : language_(std::move(language)) {}
    bool store_is_initialised() const override { return false; }
    void store_update() override {}
    bool store_stats_ready() const override { return false; }
    bool achievement_is_unlocked(const std::string&) const override { return false; }
    void achievement_unlock(const std::string&) override {}
    std::int64_t leaderboard_post_score(const std::string&, std::int64_t) override { return 0; }
    std::string store_language() const override { return language_; }
    bool screenshot_requested() override { return false; }
    void screenshot_hand_over(const std::string&, int, int) override {}

  private:
    std::string language_;
};

}  // namespace kv
