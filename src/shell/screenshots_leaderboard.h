#pragma once
// o_steam's leaderboard uploads after a battle: "Battles completed" and "Bosses defeated"
// from the global counters. When either upload cannot start, both are sent again a second
// later, until both have started or four rounds were tried (then a log line). Results are
// only logged: an upload that started is never sent again, whatever its result. Each board
// keeps its own request id, so both results are logged.
#include <array>
#include <cstdint>
#include <string>

namespace kv {

class StoreClient;
struct StoreEvent;

inline constexpr const char* kBoardBattles = "Battles completed";
inline constexpr const char* kBoardBosses = "Bosses defeated";

class LeaderboardUploads {
  public:
    static constexpr int kRetryFrames = 60;  // one second at the frame rate
    static constexpr int kMaxAttempts = 4;

    // Timer 0 of o_steam (store ready): both scores go up now; an earlier round still
    // waiting for a retry is replaced.
    void post(StoreClient& store, std::int64_t battles_completed,
              std::int64_t bossfights_completed);
    // Every frame while the store is ready: sends both again when a retry is due.
    void step(StoreClient& store);
    // The store's asynchronous events while it is ready: our results are logged. Events of
    // other requests are ignored.
    void on_store_event(const StoreEvent& e);

    // Request id of the latest upload that started, 0 before any.
    std::int64_t upload_ID() const { return upload_id_; }
    // A retry is due or a result is awaited.
    bool busy() const;

  private:
    struct Board {
        std::string name;
        std::int64_t score = 0;
        std::int64_t post_id = 0;  // waiting for this result; 0 none
    };
    void send_both(StoreClient& store);

    std::array<Board, 2> boards_{Board{kBoardBattles}, Board{kBoardBosses}};
    std::int64_t upload_id_ = 0;
    int attempts_ = 0;  // rounds sent for the current scores
    int wait_ = -1;     // frames until the next round; -1 none
};

}  // namespace kv
