#include "shell/screenshots_leaderboard.h"

#include "platform/log.h"
#include "platform/services/store_client.h"

namespace kv {

void LeaderboardUploads::post(StoreClient& store, std::int64_t battles_completed,
                              std::int64_t bossfights_completed) {
    boards_[0].score = battles_completed;
    boards_[1].score = bossfights_completed;
    for (Board& b : boards_) {
        b.attempts = 0;
        b.wait = -1;
        b.post_id = 0;
        send(store, b);
    }
}

void LeaderboardUploads::step(StoreClient& store) {
    for (Board& b : boards_) {
        if (b.wait < 0) continue;
        if (--b.wait <= 0) {
            b.wait = -1;
            send(store, b);
        }
    }
}

void LeaderboardUploads::send(StoreClient& store, Board& b) {
    ++b.attempts;
    const std::int64_t id = store.leaderboard_post_score(b.name, b.score);
    if (id == 0) {
        b.post_id = 0;
        failed(b, "could not start");
        return;
    }
    b.post_id = id;
    upload_id_ = id;
}

void LeaderboardUploads::failed(Board& b, const char* why) {
    if (b.attempts >= kMaxAttempts) {
        log_warn("leaderboard upload to " + b.name + " " + why + "; dropped after " +
                 std::to_string(b.attempts) + " attempts");
        b.wait = -1;
        return;
    }
    b.wait = kFirstRetryFrames << (b.attempts - 1);  // 1 s, 2 s, 4 s
}

void LeaderboardUploads::on_store_event(const StoreEvent& e) {
    if (e.event_type != "leaderboard_upload" || e.post_id == 0) return;
    for (Board& b : boards_) {
        if (b.post_id != e.post_id) continue;
        log_info("leaderboard post id:" + std::to_string(e.post_id) + " to lb:" + e.lb_name +
                 " with score:" + std::to_string(e.score) +
                 " updated=" + std::to_string(e.updated));
        log_info(e.success == 1 ? "- Succeeded" : "- Failed");
        b.post_id = 0;
        if (e.success != 1) failed(b, "failed");
        return;
    }
}

bool LeaderboardUploads::busy() const {
    for (const Board& b : boards_)
        if (b.wait >= 0 || b.post_id != 0) return true;
    return false;
}

}  // namespace kv
