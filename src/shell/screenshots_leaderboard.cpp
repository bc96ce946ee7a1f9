/*
 * Sends two scores to the store client in rounds and matches the asynchronous results to them by
 * request id. post starts the first round, step counts the frames down to the next one when a
 * request did not start, and on_store_event clears the id of the board whose result arrived.
 */
#include "shell/screenshots_leaderboard.h"

#include "platform/log.h"
#include "platform/services/store_client.h"

namespace kv {

void LeaderboardUploads::post(StoreClient& store, std::int64_t battles_completed,
                              std::int64_t bossfights_completed) {
    boards_[0].score = battles_completed;
    boards_[1].score = bossfights_completed;
    attempts_ = 0;
    wait_ = -1;
    send_both(store);
}

void LeaderboardUploads::step(StoreClient& store) {
    if (wait_ < 0) return;
    // With wait_ at 60, the sixtieth call brings it to 0 and sends. It is set to -1 before the
    // call because send_both may set it again.
    if (--wait_ <= 0) {
        wait_ = -1;
        send_both(store);
    }
}

void LeaderboardUploads::send_both(StoreClient& store) {
    ++attempts_;
    bool all_started = true;
    for (Board& b : boards_) {
        b.post_id = store.leaderboard_post_score(b.name, b.score);
        if (b.post_id == 0) {
            all_started = false;
        } else {
            upload_id_ = b.post_id;
        }
    }
    if (all_started) return;
    // attempts_ already counts this round, so the fourth round that fails ends here with wait_
    // still at -1.
    if (attempts_ >= kMaxAttempts) {
        log_warn("leaderboard uploads could not start; dropped after " + std::to_string(attempts_) +
                 " attempts");
        return;
    }
    wait_ = kRetryFrames;
}

void LeaderboardUploads::on_store_event(const StoreEvent& e) {
    if (e.event_type != "leaderboard_upload" || e.post_id == 0) return;
    for (Board& b : boards_) {
        if (b.post_id != e.post_id) continue;
        log_info("leaderboard post id:" + std::to_string(e.post_id) + " to lb:" + e.lb_name +
                 " with score:" + std::to_string(e.score) +
                 " updated=" + std::to_string(e.updated));
        log_info(e.success == 1 ? "- Succeeded" : "- Failed");
        // Cleared so that busy() can turn false once both results are in.
        b.post_id = 0;
        return;
    }
}

bool LeaderboardUploads::busy() const {
    if (wait_ >= 0) return true;
    for (const Board& b : boards_)
        if (b.post_id != 0) return true;
    return false;
}

}  // namespace kv
