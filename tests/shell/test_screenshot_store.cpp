// What o_steam does with the store client: screenshots in the save area and the leaderboard
// uploads after a battle, against a scripted store and against the local store client.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/store_client.h"
#include "shell/screenshots.h"
#include "shell/screenshots_leaderboard.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// A store whose uploads start or not as the test says, and that records what it was given.
class ScriptedStore : public StoreClient {
  public:
    bool store_is_initialised() const override { return true; }
    void store_update() override {}
    bool store_stats_ready() const override { return true; }
    bool achievement_is_unlocked(const std::string&) const override { return false; }
    void achievement_unlock(const std::string&) override {}
    // Every attempt is recorded before a refusal is decided, so posts also counts uploads that did
    // not start. A return of 0 means not started, and only a started upload uses up an id.
    std::int64_t leaderboard_post_score(const std::string& board, std::int64_t score) override {
        posts.push_back({board, score});
        // Indexing the map adds a zero entry for a board it has not seen, so a board the test does
        // not name starts at once.
        if (refuse[board] > 0) {
            --refuse[board];
            return 0;
        }
        return next_id++;
    }
    std::string store_language() const override { return "english"; }
    bool screenshot_requested() override {
        // The request is cleared as it is read, so one wanted = true is worth one screenshot and a
        // test that needs another must set it again.
        const bool r = wanted;
        wanted = false;
        return r;
    }
    void screenshot_hand_over(const std::string& file, int w, int h) override {
        handed.push_back({file, w, h});
    }
    void send(const StoreEvent& e) { deliver(e); }

    struct Post {
        std::string board;
        std::int64_t score;
    };
    struct HandOver {
        std::string file;
        int w, h;
    };
    std::vector<Post> posts;
    std::vector<HandOver> handed;
    std::map<std::string, int> refuse;  // uploads of a board that will not start
    // The tests spell these ids out: when nothing is refused, the first post gets 100 and 101. The
    // start must stay away from 0, which means that no upload began.
    std::int64_t next_id = 100;
    bool wanted = false;
};

class SaveAreaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        // Taking the log also empties it, so lines from an earlier test cannot satisfy a search in
        // this one.
        log_take_recent();
        // The process id and the test name keep runs side by side out of each other's folders, and
        // the removal below clears what an interrupted run may have left under the same name.
        dir_ = fs::temp_directory_path() /
               ("korvane-shots-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        set_save_area(dir_.string());
    }
    void TearDown() override {
        // With an error_code the removal reports a failure instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Saves a small file where asked, as the backend saves a PNG.
    static bool fake_png(const std::string& path) { return write_file_atomic(path, "PNG"); }
    std::string in_area(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    ScriptedStore store_;
};

using Screenshots = SaveAreaTest;

TEST_F(Screenshots, NumberedFromTheCounterAndContinuedAcrossRuns) {
    EXPECT_EQ(screenshot_file_name(0), "Korvane_0.png");
    EXPECT_EQ(screenshot_file_name(12), "Korvane_12.png");
    int scrn_num = 0;
    for (int expected : {0, 1}) {
        // The counter goes in by value and the next one comes back in the result, so the caller
        // has to carry it over, as the end of the loop does.
        const ScreenshotResult r = take_screenshot(scrn_num, fake_png, store_, 1920, 1080);
        ASSERT_TRUE(r.saved);
        EXPECT_EQ(r.path, in_area(screenshot_file_name(expected)));
        scrn_num = r.scrn_num;
    }
    EXPECT_EQ(scrn_num, 2);
    // The next run starts from the saved counter.
    const ScreenshotResult r = take_screenshot(scrn_num, fake_png, store_, 1280, 720);
    EXPECT_EQ(r.path, in_area("Korvane_2.png"));
    // The list spans both runs: entries 0 and 1 come from the loop at 1920x1080, entry 2 from the
    // later call at 1280x720.
    ASSERT_EQ(store_.handed.size(), 3u);
    EXPECT_EQ(store_.handed[0].file, in_area("Korvane_0.png"));
    EXPECT_EQ(store_.handed[0].w, 1920);
    EXPECT_EQ(store_.handed[0].h, 1080);
    EXPECT_EQ(store_.handed[2].w, 1280);
}

TEST_F(Screenshots, NeverOverAnEarlierFile) {
    // A counter behind the files (settings lost, or an older settings file restored).
    for (int n : {3, 4, 6}) ASSERT_TRUE(write_file_atomic(in_area(screenshot_file_name(n)), "old"));
    // Counter 3 finds 3 and 4 taken and stops at 5, giving back 6. That number is taken too, so
    // the next call lands on 7. The counter returned is the number used plus one, not the next
    // free one.
    ScreenshotResult r = take_screenshot(3, fake_png, store_, 800, 600);
    EXPECT_EQ(r.path, in_area("Korvane_5.png"));
    EXPECT_EQ(r.scrn_num, 6);
    r = take_screenshot(r.scrn_num, fake_png, store_, 800, 600);
    EXPECT_EQ(r.path, in_area("Korvane_7.png"));
    for (int n : {3, 4, 6}) EXPECT_EQ(read_file(in_area(screenshot_file_name(n))), "old");
    // A counter a damaged settings file made negative starts at 0.
    r = take_screenshot(-40, fake_png, store_, 800, 600);
    // Number 0 is free here, since the files present are 3 to 7, so -40 gives Korvane_0.png and a
    // counter of 1.
    EXPECT_EQ(r.path, in_area("Korvane_0.png"));
    EXPECT_EQ(r.scrn_num, 1);
}

TEST_F(Screenshots, AFailedSaveIsNotHandedOverNorCounted) {
    ScreenshotResult r = take_screenshot(
        4, [](const std::string&) { return false; }, store_, 800, 600);
    EXPECT_FALSE(r.saved);
    // The counter stays at 4, so the number is not lost and the next successful screenshot can
    // still use it.
    EXPECT_EQ(r.scrn_num, 4);
    EXPECT_TRUE(r.path.empty());
    r = take_screenshot(4, static_cast<VideoBackend*>(nullptr), store_, 800, 600);  // headless
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.scrn_num, 4);
    EXPECT_TRUE(store_.handed.empty());
    EXPECT_NE(log_take_recent().find("screenshot"), std::string::npos);
}

TEST_F(Screenshots, TakenOnlyWhenTheStoreRunsAndAsked) {
    // Notes each path it is asked to save and writes a real file there, so the test can tell a
    // request that never reached the backend from one that did.
    struct Backend : VideoBackend {
        bool pump_events(Input&) override { return true; }
        void begin_frame() override {}
        void begin_gui() override {}
        void end_frame() override {}
        bool save_screenshot(const std::string& path) override {
            saved.push_back(path);
            return write_file_atomic(path, "PNG");
        }
        std::vector<std::string> saved;
    } backend;
    // The second argument is the store's state and the third the screenshot counter.
    EXPECT_FALSE(screenshot_on_request(store_, 1, 0, &backend, 800, 600).saved) << "not asked";
    store_.wanted = true;
    EXPECT_FALSE(screenshot_on_request(store_, 0, 0, &backend, 800, 600).saved)
        << "no store client: no screenshots";
    // Set again because the call above may or may not have used up the request; the test does not
    // depend on which.
    store_.wanted = true;
    ScreenshotResult r = screenshot_on_request(store_, 1, 0, &backend, 800, 600);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(r.scrn_num, 1);
    EXPECT_EQ(backend.saved, std::vector<std::string>{in_area("Korvane_0.png")});
    // The request was spent by the call before, so even the higher state 2 takes nothing.
    EXPECT_FALSE(screenshot_on_request(store_, 2, r.scrn_num, &backend, 800, 600).saved)
        << "once per request";
}

class Uploads : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        log_take_recent();
    }
    // Frames until the next post, or -1 within `limit`.
    int frames_to_next_post(int limit = 2000) {
        // A round posts both boards within one step, so the growth of the list is what counts, not
        // its size. The frame returned is counted from 1: a retry due on the 60th step gives 60.
        const std::size_t before = store_.posts.size();
        for (int n = 1; n <= limit; ++n) {
            up_.step(store_);
            if (store_.posts.size() > before) return n;
        }
        return -1;
    }
    // The score is fixed at 7 and updated follows success, whatever was posted. A log line with
    // score:7 after a post of 12 therefore shows that the logged score comes from the event.
    static StoreEvent result(std::int64_t id, const std::string& board, int success) {
        StoreEvent e;
        e.event_type = "leaderboard_upload";
        e.post_id = id;
        e.lb_name = board;
        e.success = success;
        e.score = 7;
        e.updated = success;
        return e;
    }
    ScriptedStore store_;
    LeaderboardUploads up_;
};

TEST_F(Uploads, BothBoardsGoUpAndBothResultsAreLogged) {
    up_.post(store_, 12, 3);
    ASSERT_EQ(store_.posts.size(), 2u);
    EXPECT_EQ(store_.posts[0].board, "Battles completed");
    EXPECT_EQ(store_.posts[0].score, 12);
    EXPECT_EQ(store_.posts[1].board, "Bosses defeated");
    EXPECT_EQ(store_.posts[1].score, 3);
    // The second board is posted last, so its id, 101, is the one reported.
    EXPECT_EQ(up_.upload_ID(), 101);
    EXPECT_TRUE(up_.busy());

    up_.on_store_event(result(100, "Battles completed", 1));
    up_.on_store_event(result(101, "Bosses defeated", 1));
    // Kept in a string because taking the log empties it, and several searches follow.
    const std::string log = log_take_recent();
    EXPECT_NE(log.find("leaderboard post id:100 to lb:Battles completed with score:7 updated=1"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("leaderboard post id:101 to lb:Bosses defeated"), std::string::npos);
    EXPECT_NE(log.find("- Succeeded"), std::string::npos);
    EXPECT_FALSE(up_.busy());
    EXPECT_EQ(frames_to_next_post(300), -1) << "nothing is sent again";
}

TEST_F(Uploads, OtherEventsAndUnknownIdsAreIgnored) {
    up_.post(store_, 1, 1);
    // Drops whatever the post itself logged, so the empty log expected below speaks for the three
    // events alone.
    log_take_recent();
    // Id 100 is being waited for, so nothing but the event type can make this one ignored. Of the
    // two that follow, 555 was never given out, and 0 must not match a board that has no upload
    // waiting.
    StoreEvent other = result(100, "Battles completed", 0);
    other.event_type = "stats_received";
    up_.on_store_event(other);
    up_.on_store_event(result(555, "Battles completed", 0));
    up_.on_store_event(result(0, "Battles completed", 0));
    EXPECT_EQ(log_take_recent(), "");
    EXPECT_EQ(frames_to_next_post(300), -1);
}

// When either board cannot start, both are sent again a second later, until both start.
TEST_F(Uploads, WhenEitherCannotStartBothAreSentAgainASecondLater) {
    // Rounds one and two start Bosses defeated alone, as 100 and 101. Round three starts both, as
    // 102 and 103.
    store_.refuse["Battles completed"] = 2;
    up_.post(store_, 12, 3);
    EXPECT_EQ(store_.posts.size(), 2u);
    EXPECT_EQ(frames_to_next_post(), 60) << "one second later";
    EXPECT_EQ(frames_to_next_post(), 60);
    ASSERT_EQ(store_.posts.size(), 6u) << "both boards each round; started at the third";
    // Each round adds two entries, so even places hold the first board and odd places the second.
    // The scores must be the ones from the original post in every round.
    for (std::size_t i = 0; i < store_.posts.size(); i += 2) {
        EXPECT_EQ(store_.posts[i].board, "Battles completed");
        EXPECT_EQ(store_.posts[i].score, 12);
        EXPECT_EQ(store_.posts[i + 1].board, "Bosses defeated");
        EXPECT_EQ(store_.posts[i + 1].score, 3);
    }
    EXPECT_EQ(frames_to_next_post(600), -1);
    // Only the latest round's requests are waited for.
    up_.on_store_event(result(101, "Bosses defeated", 1));
    // Id 101 belongs to round two, which round three replaced, so its result leaves no line.
    EXPECT_EQ(log_take_recent().find("post id:101"), std::string::npos);
    up_.on_store_event(result(102, "Battles completed", 1));
    up_.on_store_event(result(103, "Bosses defeated", 1));
    EXPECT_FALSE(up_.busy());
}

TEST_F(Uploads, GivesUpAfterAFewTriesWithALogLine) {
    store_.refuse["Bosses defeated"] = 1000;
    up_.post(store_, 12, 3);
    std::vector<int> delays;
    // The loop ends when 2000 frames pass without a post, which returns -1. The first round went
    // up inside post itself, so three delays mean four rounds and eight posts.
    for (int d; (d = frames_to_next_post()) > 0;) delays.push_back(d);
    EXPECT_EQ(delays, (std::vector<int>{60, 60, 60}));
    EXPECT_EQ(store_.posts.size(), 2u * 4u) << "four rounds of both boards";
    EXPECT_NE(
        log_take_recent().find("leaderboard uploads could not start; dropped after 4 attempts"),
        std::string::npos);
    EXPECT_TRUE(up_.busy()) << "the other board still waits for its result";
}

// A result that comes back failed is logged and nothing more: the upload had started.
TEST_F(Uploads, AFailedResultIsNotSentAgainAndANewBattleReplacesARetry) {
    up_.post(store_, 12, 3);
    up_.on_store_event(result(100, "Battles completed", 0));
    EXPECT_NE(log_take_recent().find("- Failed"), std::string::npos);
    // 600 frames are ten times the retry delay, so a repeat would have shown up.
    EXPECT_EQ(frames_to_next_post(600), -1);
    EXPECT_EQ(store_.posts.size(), 2u);

    // The next battle ends while a retry waits: the new scores go up and the old retry is gone.
    store_.refuse["Bosses defeated"] = 1;
    // The second board is refused once, which leaves a retry due 60 frames later with scores 13
    // and 4.
    up_.post(store_, 13, 4);
    EXPECT_TRUE(up_.busy());
    const std::size_t n = store_.posts.size();
    up_.post(store_, 14, 5);
    // The new post starts both boards at once. Had the old retry survived, the 600 frames below
    // would show another round.
    ASSERT_EQ(store_.posts.size(), n + 2);
    EXPECT_EQ(store_.posts.back().score, 5);
    EXPECT_EQ(frames_to_next_post(600), -1);
}

// Against the local store client, as the game runs it: results arrive a few updates later.
TEST(UploadsLocalStore, ScoresReachTheFileAndTheResultsAreLogged) {
    log_set_quiet(true);
    const fs::path dir = fs::temp_directory_path() / ("korvane-lb-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "store.json").string();
    {
        // This client lives in the inner block, so it is gone before another one opens the same
        // file to check what was kept.
        LocalStoreClient store(path, "english");
        LeaderboardUploads up;
        store.set_event_handler([&up](const StoreEvent& e) { up.on_store_event(e); });
        store.store_update();
        // Whatever the first update logged is dropped before the scores are posted.
        log_take_recent();
        up.post(store, 21, 2);
        // One update more than the upload delay, so results due at its end have arrived. The store
        // is updated before the step, so a result is handled before the retry logic runs in that
        // frame.
        for (int i = 0; i < LocalStoreClient::kUploadDelayFrames + 1; ++i) {
            store.store_update();
            up.step(store);
        }
        EXPECT_FALSE(up.busy());
        EXPECT_EQ(store.best_score("Battles completed"), 21);
        EXPECT_EQ(store.best_score("Bosses defeated"), 2);
        const std::string log = log_take_recent();
        // The local client reports the score that was really posted, so 21 is expected here.
        EXPECT_NE(log.find("to lb:Battles completed with score:21 updated=1"), std::string::npos)
            << log;
        EXPECT_NE(log.find("to lb:Bosses defeated with score:2 updated=1"), std::string::npos);
    }
    LocalStoreClient again(path, "english");
    EXPECT_EQ(again.best_score("Battles completed"), 21) << "kept across runs";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kv
