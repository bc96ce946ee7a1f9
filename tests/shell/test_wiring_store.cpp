// o_steam as the frame loop runs it: its state only rises, screenshots are numbered and the
// settings kept, store results are ignored before the stats arrive. The uploads after a
// battle are in test_battle_end_upload.cpp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "platform/engine/backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/store_client.h"
#include "shell/app_state.h"
#include "shell/o_steam.h"
#include "shell/saves/global.h"
#include "shell/shell_links.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// A store whose readiness, uploads and screenshot requests the test decides.
class ScriptedStore : public StoreClient {
  public:
    bool store_is_initialised() const override { return initialised; }
    void store_update() override { ++updates; }
    bool store_stats_ready() const override { return ready; }
    bool achievement_is_unlocked(const std::string&) const override { return false; }
    void achievement_unlock(const std::string&) override {}
    std::int64_t leaderboard_post_score(const std::string& board, std::int64_t score) override {
        posts.push_back({board, score});
        if (refuse > 0) {
            --refuse;
            return 0;
        }
        return next_id++;
    }
    std::string store_language() const override { return "english"; }
    bool screenshot_requested() override {
        // Reading clears the request, so the frame loop sees it once.
        const bool r = wanted;
        wanted = false;
        return r;
    }
    void screenshot_hand_over(const std::string& file, int w, int h) override {
        // Path and size go into one string, so a single comparison covers both.
        handed.push_back(file + " " + std::to_string(w) + "x" + std::to_string(h));
    }
    void send(const StoreEvent& e) { deliver(e); }

    bool initialised = true, ready = true, wanted = false;
    int updates = 0, refuse = 0;
    std::int64_t next_id = 100;
    std::vector<std::pair<std::string, std::int64_t>> posts;
    std::vector<std::string> handed;
};

struct SavingBackend : VideoBackend {
    bool pump_events(Input&) override { return true; }
    void begin_frame() override {}
    void begin_gui() override {}
    void end_frame() override {}
    bool save_screenshot(const std::string& path) override {
        // The flag is tested first, so a failing save leaves no file behind.
        return !fail && write_file_atomic(path, "PNG");
    }
    bool fail = false;
};

// Counts requests to save the settings instead of writing them, so a test can see exactly when
// o_steam asks for it.
class CountingLinks : public ShellLinks {
  public:
    void save_settings() override { ++saves; }
    int saves = 0;
};

class StoreWiring : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        log_take_recent();
        // The app state and the global progress outlive a test, so both are put back to a known
        // start.
        reset_app();
        global_progress() = GlobalSave{};
        dir_ = fs::temp_directory_path() /
               ("korvane-wiring-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        set_save_area(dir_.string());
        set_app_window(&window_);
        set_shell_links(&links_);
        engine_ = std::make_unique<Engine>();  // with a backend: screenshots are saved
        engine_->set_backend(&backend_);
    }
    void TearDown() override {
        // The engine goes first, while the links and the window are still registered, because the
        // objects it owns may use them on their way out.
        engine_.reset();
        set_shell_links(nullptr);
        set_app_window(nullptr);
        global_progress() = GlobalSave{};
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The client is handed over inside the set-up function, so it is in place when the object
    // first looks at its store. That is why steam_api can already be 2 when this returns, before
    // any frame has run.
    o_steam& start(std::unique_ptr<StoreClient> client) {
        return *engine_->scene().create<o_steam>(
            "main_layer", 150, 150, [&client](o_steam& s) { s.client = std::move(client); });
    }
    o_steam& start_scripted() {
        auto c = std::make_unique<ScriptedStore>();
        // Taken before the move, since o_steam owns the client from then on. The pointer is good
        // only as long as the engine keeps that object.
        store_ = c.get();
        return start(std::move(c));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->step_frame();
    }

    fs::path dir_;
    // The window, links and backend are declared before the engine. Members are destroyed in
    // reverse order, so these outlive it even if TearDown did not reset it.
    FakeWindow window_;
    CountingLinks links_;
    SavingBackend backend_;
    std::unique_ptr<Engine> engine_;
    ScriptedStore* store_ = nullptr;
};

// The store starts down, so the state is 0. Each later change needs one frame to be noticed:
// initialised lifts it to 1, ready stats to 2.
TEST_F(StoreWiring, StateRisesStepByStepAndNeverFalls) {
    auto c = std::make_unique<ScriptedStore>();
    c->initialised = false;
    c->ready = false;
    store_ = c.get();
    o_steam& s = start(std::move(c));
    EXPECT_EQ(s.steam_api, 0);
    store_->initialised = true;
    frames(1);
    EXPECT_EQ(s.steam_api, 1);
    store_->ready = true;
    frames(1);
    EXPECT_EQ(s.steam_api, 2);
    store_->ready = false;
    store_->initialised = false;
    frames(3);
    EXPECT_EQ(s.steam_api, 2) << "a store that stops answering keeps its state";
}

TEST_F(StoreWiring, ScreenshotIsNumberedCountedAndSavesTheSettings) {
    // The file takes the counter's present value, 4, and the counter then moves on to 5.
    app().scrn_num = 4;
    start_scripted();
    frames(1);
    EXPECT_EQ(links_.saves, 0) << "nothing asked";
    store_->wanted = true;
    frames(1);
    EXPECT_EQ(app().scrn_num, 5);
    EXPECT_EQ(links_.saves, 1);
    EXPECT_TRUE(fs::exists(dir_ / "Korvane_4.png"));
    ASSERT_EQ(store_->handed.size(), 1u);
    EXPECT_EQ(store_->handed[0], (dir_ / "Korvane_4.png").string() + " 1280x800");

    // The request is made as before but the save fails, so the counter, the settings and the list
    // of handed files all have to stay as they were.
    backend_.fail = true;
    store_->wanted = true;
    frames(1);
    EXPECT_EQ(app().scrn_num, 5) << "a failed save is not counted";
    EXPECT_EQ(links_.saves, 1);
    EXPECT_EQ(store_->handed.size(), 1u);
}

TEST_F(StoreWiring, NoScreenshotWhileTheStoreIsDown) {
    auto c = std::make_unique<ScriptedStore>();
    c->initialised = false;
    c->ready = false;
    // The request waits from the start, so the store being down is what holds the screenshot back.
    c->wanted = true;
    store_ = c.get();
    start(std::move(c));
    frames(2);
    EXPECT_EQ(links_.saves, 0);
    EXPECT_TRUE(store_->handed.empty());
    EXPECT_EQ(app().scrn_num, 0);
}

TEST_F(StoreWiring, ResultsAreIgnoredBeforeTheStatsArrive) {
    auto c = std::make_unique<ScriptedStore>();
    // An initialised store without stats holds the state at 1, one short of where results are
    // taken in.
    c->ready = false;
    store_ = c.get();
    o_steam& s = start(std::move(c));
    frames(1);
    ASSERT_EQ(s.steam_api, 1);
    // Drops the start-up lines, so the search below sees what the event caused.
    log_take_recent();
    store_->send(StoreEvent{"leaderboard_upload", 0, kBoardBattles, 0, 5, 0});
    EXPECT_FALSE(s.uploads.busy());
    EXPECT_EQ(log_take_recent().find("leaderboard post id"), std::string::npos);
}

// The local store's screenshot key is read from the game's input state, so an input script
// asks for screenshots as a player's key would: once per press, never for another key.
TEST_F(StoreWiring, ScreenshotKeyOfTheLocalStoreComesThroughTheInputState) {
    // The expected files also give the expected counter and number of settings saves, since each
    // screenshot adds one to both.
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> script;  // frames from now, events
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {"one_press", {{2, "key f12"}}, {"Korvane_0.png"}},
        {"held_down", {{2, "keydown f12"}, {12, "keyup f12"}}, {"Korvane_0.png"}},
        {"two_presses", {{2, "key f12"}, {6, "key f12"}}, {"Korvane_0.png", "Korvane_1.png"}},
        {"other_key", {{2, "key f11"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();  // before the next one, which would otherwise point back to it
        engine_ = std::make_unique<Engine>();
        engine_->set_backend(&backend_);
        // Folder, counter and save count all start afresh, so each case begins at Korvane_0.png.
        // This comes before the start because the local store's own file lies in the same save
        // area.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        app().scrn_num = 0;
        links_.saves = 0;
        o_steam& s =
            start(std::make_unique<LocalStoreClient>(save_path(kStoreFileName), "english"));
        ASSERT_EQ(s.steam_api, 2);
        std::string script;
        // The script needs absolute frame numbers, so the present frame is added to each offset:
        // at frame 0 the first case reads "2 key f12".
        const std::int64_t now = engine_->frame();
        for (const auto& [at, event] : c.script)
            script += std::to_string(now + at) + " " + event + "\n";
        ScriptParse p = parse_input_script(script);
        ASSERT_TRUE(p.ok()) << p.error;
        engine_->set_input_script(InputScript(std::move(p.events)));
        // The latest event is the key release at 12, so 20 frames leave time for a wrong extra
        // screenshot to appear.
        frames(20);
        std::vector<std::string> files;
        for (const auto& f : fs::directory_iterator(dir_))
            if (f.path().extension() == ".png") files.push_back(f.path().filename().string());
        // Directory order is unspecified, so the names are sorted before they are compared.
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files);
        // Holding the key from 2 to 12 counts as one press and leaves the counter at 1, while two
        // presses leave it at 2.
        EXPECT_EQ(app().scrn_num, static_cast<int>(c.files.size()));
        EXPECT_EQ(links_.saves, static_cast<int>(c.files.size()));
    }
}

}  // namespace
}  // namespace kv::test
