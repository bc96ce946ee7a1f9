#pragma once
// o_steam's leaderboard uploads after a battle: "Battles completed" and "Bosses defeated"
// from the global counters. An upload that cannot start, or whose result comes back failed,
// is sent again after 1, 2 and then 4 seconds; after that it is dropped with a log line.
// Each board keeps its own request id, so both results are logged.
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
    static constexpr int kFirstRetryFrames = 60;  // one second at the frame rate
    static constexpr int kMaxAttempts = 4;

    // Timer 0 of o_steam (store ready): both scores go up now; an earlier upload still
    // waiting for a retry is replaced.
    void post(StoreClient& store, std::int64_t battles_completed,
              std::int64_t bossfights_completed);
    // Every frame while the store is ready: sends what is due again.
    void step(StoreClient& store);
    // The store's asynchronous events while it is ready: our results are logged, a failed one
    // is tried again later. Events of other requests are ignored.
    void on_store_event(const StoreEvent& e);

    // Request id of the latest upload that started, 0 before any.
    std::int64_t upload_ID() const { return upload_id_; }
    // An upload waits for a retry or for its result.
    bool busy() const;

  private:
    struct Board {
        std::string name;
        std::int64_t score = 0;
        std::int64_t post_id = 0;  // waiting for this result; 0 none
        int attempts = 0;
        int wait = -1;  // frames until the next try; -1 none
    };
    void send(StoreClient& store, Board& b);
    void failed(Board& b, const char* why);

    std::array<Board, 2> boards_{Board{kBoardBattles}, Board{kBoardBosses}};
    std::int64_t upload_id_ = 0;
};

}  // namespace kv
