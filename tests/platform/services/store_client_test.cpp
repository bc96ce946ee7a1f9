/*
 * Tests the store clients and the mapping of locales to store language names. The fixture gives
 * each test its own temporary folder, and start() builds a LocalStoreClient on the file in it,
 * updates it once and collects its events in events_. Tests drive time by calling store_update,
 * since the stats, upload results and screenshot requests come through it. To check what was
 * saved, a test starts a second client on the same path. OfflineStoreClient is held to the same
 * calls, but never becomes ready.
 */
#include "platform/services/store_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/json_io.h"
#include "platform/log.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
  protected:
    // mkdtemp replaces the X characters in place, so the template has to be a writable array. If
    // it fails, the fatal assertion in SetUp keeps the test body from running.
    void SetUp() override {
        log_set_quiet(true);
        char tmpl[] = "/tmp/korvane-store-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/store.json";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A client as the game starts it: created, then updated once.
    std::unique_ptr<LocalStoreClient> start() {
        auto c = std::make_unique<LocalStoreClient>(path_, "english");
        // The handler captures the fixture, which outlives the clients because they are locals of
        // the test body. All clients started in one test append to the same events_.
        c->set_event_handler([this](const StoreEvent& e) { events_.push_back(e); });
        c->store_update();
        return c;
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // client is started. Opening it this way also replaces earlier content.
    void write_raw(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    // Directory order is unspecified, so the names are sorted to let tests refer to them by index.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

    // start() reads path_ on each call, so a test can point it elsewhere before starting a client.
    std::string dir_, path_;
    std::vector<StoreEvent> events_;
};

TEST_F(StoreTest, LocalClientIsInitialisedAtOnceAndReadyAfterItsFirstUpdate) {
    LocalStoreClient c(path_, "german");
    EXPECT_TRUE(c.store_is_initialised());
    EXPECT_FALSE(c.store_stats_ready());
    // Until the first update, a post returns 0 instead of an id and an unlock has no effect, even
    // though the client already counts as initialised.
    EXPECT_EQ(c.leaderboard_post_score("Battles completed", 3), 0) << "not before the stats";
    c.achievement_unlock("ach_win_battle");
    EXPECT_FALSE(c.achievement_is_unlocked("ach_win_battle"));
    c.store_update();
    EXPECT_TRUE(c.store_stats_ready());
    EXPECT_EQ(c.store_language(), "german");
}

TEST_F(StoreTest, OfflineClientNeverStarts) {
    OfflineStoreClient c("russian");
    int events = 0;
    c.set_event_handler([&](const StoreEvent&) { ++events; });
    // A hundred updates show that the offline client does not become ready with time, unlike the
    // local one, which needs a single update.
    for (int i = 0; i < 100; ++i) c.store_update();
    EXPECT_FALSE(c.store_is_initialised());
    EXPECT_FALSE(c.store_stats_ready());
    c.achievement_unlock("ach_win_battle");
    EXPECT_FALSE(c.achievement_is_unlocked("ach_win_battle"));
    EXPECT_EQ(c.leaderboard_post_score("Battles completed", 1), 0);
    EXPECT_FALSE(c.screenshot_requested());
    EXPECT_EQ(c.store_language(), "russian") << "the language is still asked";
    EXPECT_EQ(events, 0);
}

TEST_F(StoreTest, AchievementsSurviveARestart) {
    {
        auto c = start();
        EXPECT_FALSE(c->achievement_is_unlocked("ach_fin_tutor"));
        c->achievement_unlock("ach_fin_tutor");
        c->achievement_unlock("ach_win_battle");
        // Unlocking the same achievement twice has to be harmless. The block then destroys this
        // client, so the next one can know the unlocks only from the file.
        c->achievement_unlock("ach_win_battle");
        EXPECT_TRUE(c->achievement_is_unlocked("ach_fin_tutor"));
    }
    auto c = start();
    EXPECT_TRUE(c->achievement_is_unlocked("ach_fin_tutor"));
    EXPECT_TRUE(c->achievement_is_unlocked("ach_win_battle"));
    EXPECT_FALSE(c->achievement_is_unlocked("ach_win_campaign"));
}

TEST_F(StoreTest, KeepsItsFileInTheSaveArea) {
    set_save_area(dir_);
    {
        // Without a path, the client has to place store.json in the save area. That is the same
        // file as path_, so start() below can read it back.
        LocalStoreClient c;
        c.store_update();
        c.achievement_unlock("ach_tut_horse");
    }
    EXPECT_TRUE(fs::exists(path_));
    auto c = start();
    EXPECT_TRUE(c->achievement_is_unlocked("ach_tut_horse"));
}

TEST_F(StoreTest, RefusesIdsThatAreNotAchievements) {
    auto c = start();
    // An accepted id has the ach_ prefix, at least one character after it, no space, control
    // character or non-ASCII letter, and a bounded length. The last entry is 104 characters long.
    for (const std::string& id :
         std::vector<std::string>{"", "ach_", "win_battle", "ach_with space", "ach_\n", "ach_ü",
                                  "ach_" + std::string(100, 'x')}) {
        c->achievement_unlock(id);
        EXPECT_FALSE(c->achievement_is_unlocked(id)) << id;
    }
    EXPECT_FALSE(fs::exists(path_)) << "nothing worth writing";
}

TEST_F(StoreTest, UnreadableFileIsKeptAsideNotOverwritten) {
    write_raw("{\"achievements\": {\"ach_win_battle\": 1");  // cut short
    auto c = start();
    EXPECT_TRUE(c->store_stats_ready());
    EXPECT_FALSE(c->achievement_is_unlocked("ach_win_battle"));
    // This unlock makes the client write a fresh store.json. The damaged text must by then be in a
    // file of another name, or it would be lost.
    c->achievement_unlock("ach_5battles");
    std::vector<std::string> names = files();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "store.json");
    // A result of 0 from rfind with start position 0 means that the name begins with this text.
    // What follows the prefix is left open.
    EXPECT_EQ(names[1].rfind("store.json.bad", 0), 0u) << names[1];
    std::optional<std::string> kept = read_file(dir_ + "/" + names[1]);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, "{\"achievements\": {\"ach_win_battle\": 1");
    EXPECT_TRUE(start()->achievement_is_unlocked("ach_5battles"));
}

TEST_F(StoreTest, HostileEntriesAreSkipped) {
    // Each entry is judged alone, so one bad entry does not cost the good ones. A number counts as
    // an unlock, while a string or an object does not. A board with a best that is not a number or
    // a negative upload count is treated as absent, which best_score reports as -1.
    Json doc = {{"achievements",
                 {{"ach_ok", 5},
                  {"ach_bad_value", "yes"},
                  {"not_an_achievement", 1},
                  {"ach_obj", Json::object()}}},
                {"leaderboards",
                 {{"Battles completed", {{"best", 7}, {"uploads", 2}}},
                  {"Bosses defeated", {{"best", "many"}, {"uploads", 1}}},
                  {"", {{"best", 1}, {"uploads", 1}}},
                  {"Negative", {{"best", 1}, {"uploads", -4}}}}}};
    ASSERT_TRUE(json_write_file(path_, doc));
    auto c = start();
    EXPECT_TRUE(c->achievement_is_unlocked("ach_ok"));
    EXPECT_FALSE(c->achievement_is_unlocked("ach_bad_value"));
    EXPECT_FALSE(c->achievement_is_unlocked("not_an_achievement"));
    EXPECT_FALSE(c->achievement_is_unlocked("ach_obj"));
    EXPECT_EQ(c->best_score("Battles completed"), 7);
    EXPECT_EQ(c->best_score("Bosses defeated"), -1);
    EXPECT_EQ(c->best_score("Negative"), -1);
    // Here the document as a whole is unusable: the wrong top-level type, no JSON at all, or a
    // section of the wrong type. The client still has to start, with nothing unlocked.
    for (const char* text :
         {"[1,2,3]", "null", "", "\x01\x02", "{\"achievements\": [1]}", "{\"leaderboards\": 5}"}) {
        write_raw(text);
        auto d = start();
        EXPECT_FALSE(d->achievement_is_unlocked("ach_ok")) << text;
    }
}

TEST_F(StoreTest, UploadResultsArriveSomeFramesLaterAndKeepTheBest) {
    auto c = start();
    const std::int64_t a = c->leaderboard_post_score("Battles completed", 10);
    const std::int64_t b = c->leaderboard_post_score("Bosses defeated", 2);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    // Runs one update fewer than the delay. With a delay of 5, for example, i goes from 0 to 3,
    // and the results may only come with the fifth update below.
    for (int i = 0; i + 1 < LocalStoreClient::kUploadDelayFrames; ++i) c->store_update();
    EXPECT_TRUE(events_.empty()) << "results are asynchronous";
    c->store_update();
    // Both scores were posted between the same two updates, so they fall due together and arrive
    // in the order of posting.
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0].event_type, "leaderboard_upload");
    EXPECT_EQ(events_[0].post_id, a);
    EXPECT_EQ(events_[0].lb_name, "Battles completed");
    EXPECT_EQ(events_[0].success, 1);
    EXPECT_EQ(events_[0].score, 10);
    EXPECT_EQ(events_[0].updated, 1);
    EXPECT_EQ(events_[1].post_id, b);

    struct Case {
        std::int64_t score;
        int updated;
        std::int64_t best;
    };
    // The best is 10 from the upload above. A 5 is lower and a 10 only equals it, so both succeed
    // with updated 0, and 12 replaces it with updated 1. The cases build on each other and have to
    // stay in this order.
    for (Case k : {Case{5, 0, 10}, Case{10, 0, 10}, Case{12, 1, 12}}) {
        events_.clear();
        const std::int64_t id = c->leaderboard_post_score("Battles completed", k.score);
        for (int i = 0; i < LocalStoreClient::kUploadDelayFrames; ++i) c->store_update();
        ASSERT_EQ(events_.size(), 1u);
        EXPECT_EQ(events_[0].post_id, id);
        EXPECT_EQ(events_[0].success, 1);
        EXPECT_EQ(events_[0].updated, k.updated) << k.score;
        EXPECT_EQ(c->best_score("Battles completed"), k.best);
    }
    // The client is destroyed first, so the 12 read next has to come from the file.
    c.reset();
    EXPECT_EQ(start()->best_score("Battles completed"), 12) << "recorded in the file";
}

TEST_F(StoreTest, UploadThatCannotBeRecordedReportsFailure) {
    // The folder does not exist, so the file cannot be written. The post still gets an id, and the
    // failure shows only in the later event. The best stays at -1, so a score that was not
    // recorded is not reported as one.
    path_ = dir_ + "/missing-folder/store.json";
    auto c = start();
    const std::int64_t id = c->leaderboard_post_score("Battles completed", 4);
    ASSERT_GT(id, 0);
    for (int i = 0; i < LocalStoreClient::kUploadDelayFrames; ++i) c->store_update();
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].success, 0);
    EXPECT_EQ(events_[0].updated, 0);
    EXPECT_EQ(c->best_score("Battles completed"), -1);
}

TEST_F(StoreTest, UnlockThatCannotBeWrittenIsKeptAndWrittenLater) {
    const std::string folder = dir_ + "/later";
    path_ = folder + "/store.json";
    auto c = start();
    c->achievement_unlock("ach_sector_clear");
    // Unlike a score, an unlock counts at once in memory even when the write fails.
    EXPECT_TRUE(c->achievement_is_unlocked("ach_sector_clear"));
    EXPECT_FALSE(fs::exists(path_));
    fs::create_directory(folder);
    // Once the folder exists, the pending unlock has to reach the file without another call to
    // achievement_unlock. The test accepts a write during these updates or when the client is
    // destroyed.
    for (int i = 0; i < 200; ++i) c->store_update();
    c.reset();
    EXPECT_TRUE(start()->achievement_is_unlocked("ach_sector_clear"));
}

TEST_F(StoreTest, UploadsThatCannotStartReturnZero) {
    auto c = start();
    EXPECT_EQ(c->leaderboard_post_score("", 1), 0);
    EXPECT_EQ(c->leaderboard_post_score(std::string(200, 'a'), 1), 0);
    EXPECT_EQ(c->leaderboard_post_score("Bad\nname", 1), 0);
    int started = 0;
    // Adds 1 for each post that got an id. No update runs in between, so the queue cannot drain
    // and has to refuse some of the 100 posts.
    for (int i = 0; i < 100; ++i) started += c->leaderboard_post_score("Battles completed", i) > 0;
    EXPECT_GT(started, 0);
    EXPECT_LT(started, 100) << "the queue is bounded";
}

TEST_F(StoreTest, ScreenshotRequestIsReportedOnce) {
    auto c = start();
    EXPECT_FALSE(c->screenshot_requested());
    c->request_screenshot();
    c->store_update();
    // Reading the request clears it, so the first call returns true and the next one false. A
    // caller has to act on the first answer.
    EXPECT_TRUE(c->screenshot_requested());
    EXPECT_FALSE(c->screenshot_requested());
    c->screenshot_hand_over("Korvane_0.png", 1280, 720);
    // An empty name with a zero and a negative size has to be tolerated; the test only requires
    // that the call returns.
    c->screenshot_hand_over("", 0, -1);
}

TEST(StoreLanguage, MapsSystemLocalesToStoreNames) {
    struct Case {
        const char* locale;
        const char* name;
    };
    // Case is ignored, _ and - both separate the region, and anything from . or @ on is dropped.
    // The region matters for Spanish, Portuguese and Chinese: es_ES gives spanish but es_MX latam,
    // and zh_TW and zh-Hant-TW both give tchinese. An unlisted language, C, POSIX or text without
    // a language gives english.
    for (Case c : {Case{"en_US.UTF-8", "english"},
                   Case{"de_DE.UTF-8", "german"},
                   Case{"de_AT", "german"},
                   Case{"fr_CA.UTF-8", "french"},
                   Case{"it_IT@euro", "italian"},
                   Case{"es_ES.UTF-8", "spanish"},
                   Case{"es", "spanish"},
                   Case{"es_MX.UTF-8", "latam"},
                   Case{"es-419", "latam"},
                   Case{"pt_PT", "portuguese"},
                   Case{"pt_BR.UTF-8", "brazilian"},
                   Case{"ru_RU.KOI8-R", "russian"},
                   Case{"zh_CN.UTF-8", "schinese"},
                   Case{"zh-Hans", "schinese"},
                   Case{"zh_TW.UTF-8", "tchinese"},
                   Case{"zh_HK", "tchinese"},
                   Case{"zh-Hant-TW", "tchinese"},
                   Case{"ja_JP.UTF-8", "japanese"},
                   Case{"ko_KR.UTF-8", "koreana"},
                   Case{"pl_PL.UTF-8", "polish"},
                   Case{"tr_TR.UTF-8", "turkish"},
                   Case{"DE_de", "german"},
                   Case{"C", "english"},
                   Case{"POSIX", "english"},
                   Case{"C.UTF-8", "english"},
                   Case{"", "english"},
                   Case{"nl_NL", "english"},
                   Case{"_", "english"},
                   Case{"....@@", "english"}}) {
        EXPECT_EQ(store_language_from_locale(c.locale), c.name) << c.locale;
    }
}

TEST(StoreLanguage, ReadsTheFirstLocaleVariableThatIsSet) {
    struct Saved {
        // The value is copied because later setenv calls may invalidate the pointer from getenv.
        // The flag keeps an unset variable apart from one set to an empty string.
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(n);
        saved.push_back({n, v ? v : "", v != nullptr});
    }
    // An empty LC_ALL counts as not set, so LC_MESSAGES decides. LANG is used only when both are
    // absent, and with none of the three the answer is english.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(system_store_language(), "japanese");
    setenv("LC_ALL", "pl_PL", 1);
    EXPECT_EQ(system_store_language(), "polish");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(system_store_language(), "german");
    unsetenv("LANG");
    EXPECT_EQ(system_store_language(), "english");
    // All three variables are unset by now, so only those that were set before need to be put
    // back.
    for (const Saved& s : saved) {
        if (s.set) setenv(s.name, s.value.c_str(), 1);
    }
}

}  // namespace
}  // namespace kv
