// The leaderboard scores go up when a battle ends: a real battle played headless to its end on
// the frame loop, with the store client object on "main_layer" as the game has it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "battle/controller/o_game.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/services/store_client.h"
#include "rules/globals.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/services.h"
#include "rules/unit_table.h"
#include "shell/app_state.h"
#include "shell/o_steam.h"
#include "shell/saves/global.h"
#include "shell/shell_links.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// A ready (or not) store that records each post with its frame and answers every upload that
// started two updates later, successfully or not as the test says.
class BoardStore : public StoreClient {
  public:
    bool store_is_initialised() const override { return true; }
    void store_update() override {
        ++updates;
        // An upload made at update 5 is answered at update 7. Entries are added in update order,
        // so looking at the front is enough.
        while (!pending.empty() && pending.front().made + 2 <= updates) {
            // A copy, because the erase below would leave a reference to the front dangling.
            const Pending p = pending.front();
            pending.erase(pending.begin());
            StoreEvent e;
            e.event_type = "leaderboard_upload";
            e.post_id = p.id;
            e.lb_name = p.board;
            e.success = results_fail ? 0 : 1;
            e.score = p.score;
            e.updated = e.success;
            deliver(e);
        }
    }
    bool store_stats_ready() const override { return ready; }
    bool achievement_is_unlocked(const std::string&) const override { return false; }
    void achievement_unlock(const std::string&) override {}
    std::int64_t leaderboard_post_score(const std::string& board, std::int64_t score) override {
        // Noted before the refusal check, so refused tries count as posts too. The frame is -1
        // when there is no engine.
        posts.push_back({board, score, engine_ptr() ? engine_ptr()->frame() : -1});
        // A reference, so the decrement below lowers the counter of the board being posted to.
        int& refuse = board == kBoardBattles ? refuse_battles : refuse_bosses;
        if (refuse > 0) {
            --refuse;
            // 0 says the upload did not start. Real ids begin at 1, so the two cannot be confused.
            return 0;
        }
        pending.push_back({next_id, board, score, updates});
        return next_id++;
    }
    std::string store_language() const override { return "english"; }
    bool screenshot_requested() override { return false; }
    void screenshot_hand_over(const std::string&, int, int) override {}

    struct Post {
        std::string board;
        std::int64_t score;
        std::int64_t frame;
    };
    bool ready = true, results_fail = false;
    // How many of the next posts each board turns away, and the number of store updates so far,
    // which times the answers.
    int refuse_battles = 0, refuse_bosses = 0, updates = 0;
    std::int64_t next_id = 1;
    std::vector<Post> posts;
    struct Pending {
        std::int64_t id;
        std::string board;
        std::int64_t score;
        int made;  // the update it was made at
    };
    std::vector<Pending> pending;
};

class BattleEndUpload : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        // Empties the kept log, so what a test takes later holds only its own lines.
        log_take_recent();
        reset_app();
        reset_globals();
        reset_services();
        global_progress() = GlobalSave{};
        // The static runs the table's set-up once per process; an empty result means it worked,
        // and later tests assert the same stored answer.
        static const bool table = !init_units_properties().has_value();
        ASSERT_TRUE(table);
        register_unit_kinds();
        // The process id and the test name keep runs at the same time out of each other's save
        // area.
        dir_ = fs::temp_directory_path() /
               ("korvane-battle-end-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        set_save_area(dir_.string());
        set_app_window(&window_);
        EngineOptions eo;
        eo.headless = true;
        engine_ = std::make_unique<Engine>(eo);
    }
    void TearDown() override {
        // The objects are destroyed and flushed while the engine, services and window are still
        // there; only then do those go.
        engine_->scene().destroy_everything();
        engine_->scene().flush();
        engine_.reset();
        reset_services();
        set_app_window(nullptr);
        global_progress() = GlobalSave{};
        // With an error code, a folder that cannot be removed does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The store object first, as start-up makes it, then a defence battle without enemies.
    o_steam& start(std::unique_ptr<StoreClient> client) {
        // The client is handed over inside the creation callback, because callers check steam_api
        // as soon as start returns, with no frame in between.
        o_steam* s = engine_->scene().create<o_steam>(
            "main_layer", 150, 150, [&client](o_steam& st) { st.client = std::move(client); });
        game_ = engine_->scene().create<o_game>("GUI_1", 0, 0);
        // Each deployment through this hook yields no unit, although the mission below does list
        // enemies.
        game_->ai.deploy_unit = [](o_game&, Unit, char) { return nullptr; };
        game_->on_phase_begin = [this](o_game& g) {
            // -1 stands for not ended yet, so only the first entry into phase 10 sets the frame.
            if (g.st.game_phase == 10 && end_frame_ < 0) end_frame_ = engine_->frame();
        };
        // A fixed seed gives the rules the same random numbers in each run.
        rng_rules().reseed(11);
        RunState run;
        run.start_unitpool = "ffa";
        MissionArgs m;
        m.mission_type = "D";
        m.enemies = "rrrooookkkkuuuu";
        std::string error;
        // An EXPECT, since an ASSERT returns without a value and this function has to return a
        // reference.
        EXPECT_TRUE(game_->start_battle(m, run, &error)) << error;
        return *s;
    }
    // Plays the battle to its end, ending every deployment and turn at once.
    void play_to_the_end() {
        // The limit turns a battle that never ends into a failed assertion below instead of a
        // hang.
        for (int i = 0; i < 200000 && game_->st.game_phase != 10; ++i) {
            if (game_->st.game_phase == 0 || game_->st.game_phase == 5) game_->end_turn_pressed();
            engine_->step_frame();
        }
        ASSERT_EQ(game_->st.game_phase, 10);
        // Confirms that the phase hook saw the end too, since the tests measure posts from this
        // frame.
        ASSERT_GE(end_frame_, 0);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->step_frame();
    }

    fs::path dir_;
    FakeWindow window_;
    std::unique_ptr<Engine> engine_;
    o_game* game_ = nullptr;
    std::int64_t end_frame_ = -1;
};

// One store behaviour with the rounds of posts it should lead to. A refused post never starts; a
// failed result belongs to one that started, and only the former leads to another round.
struct UploadCase {
    const char* name;
    bool ready;
    int refuse_battles, refuse_bosses;
    bool results_fail;
    bool results_ask_too;  // the battle's results also ask for the upload, in the same frame
    // Each round: "Bb" (both boards, battles first), with its frame after the first round.
    const char* rounds;
};

class BattleEndUploadCases : public BattleEndUpload,
                             public ::testing::WithParamInterface<UploadCase> {};

// Lets the battle end, runs long enough for all retries, then writes the recorded posts as a
// string of rounds to compare with the case.
TEST_P(BattleEndUploadCases, ScoresGoUpTheFrameAfterTheEnd) {
    const UploadCase& c = GetParam();
    // The two totals differ, so a score sent to the wrong board shows. The battle's end may raise
    // them, so the checks below read the totals again instead of using 17 and 3.
    global_progress().battles_completed_total = 17;
    global_progress().bossfights_completed_total = 3;
    auto owned = std::make_unique<BoardStore>();
    // Taken before the pointer is moved away. The store itself stays where it is, owned by the
    // o_steam object, so the reference holds while that lives.
    BoardStore& store = *owned;
    // The store's behaviour is set before start, because readiness already decides steam_api when
    // the object is created.
    store.ready = c.ready;
    store.refuse_battles = c.refuse_battles;
    store.refuse_bosses = c.refuse_bosses;
    store.results_fail = c.results_fail;
    o_steam& s = start(std::move(owned));
    if (c.results_ask_too) {
        // Asks for the upload a second time at the battle's end; the expected result is still a
        // single round.
        game_->on_battle_results = [](o_game&) {
            if (services().leaderboards_upload) services().leaderboards_upload();
        };
    }
    ASSERT_EQ(s.steam_api, c.ready ? 2 : 1);

    play_to_the_end();
    EXPECT_TRUE(store.posts.empty()) << "nothing goes up before the battle has ended";
    frames(1);
    if (c.ready) {
        ASSERT_FALSE(store.posts.empty()) << "the frame after the end";
        EXPECT_LE(store.posts[0].frame, end_frame_ + 1);
    }
    // Tries are kRetryFrames apart, so this covers all of them with two intervals to spare. With
    // 60 frames and 4 attempts, the last try comes at frame 180 and 360 frames are run.
    frames(LeaderboardUploads::kRetryFrames * (LeaderboardUploads::kMaxAttempts + 2));

    std::string rounds;
    for (std::size_t i = 0; i < store.posts.size(); ++i) {
        const BoardStore::Post& p = store.posts[i];
        const bool battles = p.board == kBoardBattles;
        EXPECT_EQ(p.score, battles ? global_progress().battles_completed_total
                                   : global_progress().bossfights_completed_total);
        if (battles) {
            // A battles post opens a round and carries its distance from the first post; a bosses
            // post adds only its letter. Two rounds 60 frames apart read "B@0b B@60b".
            rounds += (rounds.empty() ? "" : " ") + std::string("B@") +
                      std::to_string(p.frame - store.posts[0].frame);
        } else {
            rounds += "b";
        }
    }
    EXPECT_EQ(rounds, c.rounds);
    EXPECT_GE(global_progress().battles_completed_total, 17);
    const std::string log = log_take_recent();
    // Only when both boards accept a post before the attempts run out is there a result to find in
    // the log.
    if (c.ready && c.refuse_battles < LeaderboardUploads::kMaxAttempts &&
        c.refuse_bosses < LeaderboardUploads::kMaxAttempts) {
        // The results of the round that started are logged as they come.
        EXPECT_NE(log.find(" to lb:Bosses defeated with score:" +
                           std::to_string(global_progress().bossfights_completed_total)),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find(c.results_fail ? "- Failed" : "- Succeeded"), std::string::npos);
    }
    // Refusing at least as many posts as there are attempts uses them all up, and the upload is
    // given up with a log line.
    if (c.refuse_battles >= LeaderboardUploads::kMaxAttempts) {
        EXPECT_NE(log.find("dropped after 4 attempts"), std::string::npos) << log;
    }
}

// A round repeats as a pair: when only bosses is refused at frame 0, battles is posted again at 60
// although it had been accepted. With 2 and 1 refusals, battles is refused at 0 and 60 and bosses
// only at 0, so the third round at 120 is the first in which both start.
INSTANTIATE_TEST_SUITE_P(
    Stores, BattleEndUploadCases,
    ::testing::Values(
        UploadCase{"ready", true, 0, 0, false, false, "B@0b"},
        UploadCase{"stats_not_arrived", false, 0, 0, false, false, ""},
        UploadCase{"failed_results_are_not_sent_again", true, 0, 0, true, false, "B@0b"},
        UploadCase{"first_cannot_start", true, 1, 0, false, false, "B@0b B@60b"},
        UploadCase{"second_cannot_start", true, 0, 1, false, false, "B@0b B@60b"},
        UploadCase{"started_at_the_third_round", true, 2, 1, false, false, "B@0b B@60b B@120b"},
        UploadCase{"never_starts", true, 100, 0, false, false, "B@0b B@60b B@120b B@180b"},
        UploadCase{"asked_twice_in_the_frame_goes_up_once", true, 0, 0, false, true, "B@0b"}),
    [](const auto& info) { return std::string(info.param.name); });

// The local store client in the save area: the scores of a real battle's end reach its file.
TEST_F(BattleEndUpload, LocalStoreKeepsTheScoresOfTheBattle) {
    global_progress().battles_completed_total = 9;
    global_progress().bossfights_completed_total = 1;
    o_steam& s = start(std::make_unique<LocalStoreClient>(save_path(kStoreFileName), "english"));
    // The local client is ready at once, without a frame having run.
    ASSERT_EQ(s.steam_api, 2);
    play_to_the_end();
    // The local store answers after a delay, so the wait covers it with three frames to spare.
    frames(LocalStoreClient::kUploadDelayFrames + 3);
    EXPECT_FALSE(s.uploads.busy());
    // A second client on the same file sees only what was written to disk. The first one is still
    // alive, so the scores did not wait for its destruction to be saved.
    LocalStoreClient again(save_path(kStoreFileName), "english");
    EXPECT_EQ(again.best_score(kBoardBattles), global_progress().battles_completed_total);
    EXPECT_EQ(again.best_score(kBoardBosses), global_progress().bossfights_completed_total);
    const std::string log = log_take_recent();
    EXPECT_NE(log.find("to lb:Battles completed with score:"), std::string::npos) << log;
    EXPECT_NE(log.find("to lb:Bosses defeated with score:"), std::string::npos) << log;
}

}  // namespace
}  // namespace kv::test
