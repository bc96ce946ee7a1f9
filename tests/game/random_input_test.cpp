// The whole program under a seeded stream of random input: clicks anywhere, held buttons and
// drags, the game's keys, wheel turns and window resizes, from the main menu on. A crash, a
// sanitizer report, an error line in the log or a frame that never returns fails it, with the
// seed that reproduces it.
//
// Clicks that changed the screen (the set of object types alive a moment later) are remembered
// per screen and tried again more often, so the stream walks through menus, the tutorial, a
// run's screens and its battles instead of clicking at an empty background.
//
// KORVANE_RANDOM_FRAMES (default 2000, 700 under the sanitizers) and KORVANE_RANDOM_SEED (default 1) set the length and
// seed; scripts/random_input.sh runs the long form under the sanitizers.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/video/sdl_video.h"
#include "screen_harness.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Short enough for every test pass; the sanitizers' pass draws several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kDefaultFrames = 700;
#else
constexpr long kDefaultFrames = 2000;
#endif

long env_number(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return end && *end == '\0' ? n : fallback;
}

// What is on screen, as far as input is concerned: the set of object types alive.
std::uint64_t screen_signature(const Scene& scene) {
    std::set<std::string> types;
    for (Instance* i : scene.live_instances()) types.insert(instance_type_name(*i));
    std::uint64_t h = 1469598103934665603ull;
    for (const std::string& t : types) {
        for (unsigned char c : t) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xff) * 1099511628211ull;
    }
    return h;
}

struct Point {
    double x, y;
};

// The random player. Each frame it may start one gesture; held buttons and keys are let go
// after their own number of frames.
class RandomPlayer {
  public:
    explicit RandomPlayer(std::uint64_t seed) : rng_(seed) {}

    void frame(Engine& e) {
        Input& in = e.input();
        const int w = std::max(1, window_get_width()), h = std::max(1, window_get_height());
        ++t_;
        if (pending_check_ && t_ >= check_at_) {
            pending_check_ = false;
            if (screen_signature(e.scene()) != click_sig_) {
                auto& pts = learned_[click_sig_];
                if (pts.size() < 64) pts.push_back(click_at_);
            }
        }
        if (held_button_ && t_ >= release_at_) {
            in.on_button_up(*held_button_);
            held_button_.reset();
        } else if (held_button_ && drag_) {
            px_ = std::clamp(px_ + normal_(rng_) * 12, 0.0, w - 1.0);
            py_ = std::clamp(py_ + normal_(rng_) * 12, 0.0, h - 1.0);
            in.on_pointer_move(px_, py_);
        }
        if (held_key_ && t_ >= key_up_at_) {
            in.on_key_up(*held_key_);
            held_key_.reset();
        }
        if (held_button_ || unit_(rng_) > 0.14) return;

        const double pick = unit_(rng_);
        if (pick < 0.60) {
            click(e, w, h);
        } else if (pick < 0.75) {
            px_ = uniform(w);
            py_ = uniform(h);
            in.on_pointer_move(px_, py_);
        } else if (pick < 0.92) {
            if (!held_key_) key(in);
        } else if (pick < 0.97) {
            in.on_wheel(unit_(rng_) < 0.5 ? 1 : -1);
        } else if (pick < 0.985) {
            static const char* const kTexts[] = {"a", "Z", "7", "ё", "名", " "};
            in.on_text(kTexts[rng_() % std::size(kTexts)]);
        } else {
            static const int kSizes[][2] = {{1280, 720}, {1920, 1080}, {1600, 900}, {1366, 768}};
            const auto& s = kSizes[rng_() % std::size(kSizes)];
            window_set_size(s[0], s[1]);
            ++resizes;
        }
    }

    int clicks = 0, learned_clicks = 0, aimed_clicks = 0, resizes = 0, keys = 0;
    std::size_t screens_seen() const { return seen_.size(); }
    bool met(const std::string& type) const { return types_.count(type) > 0; }
    void saw(const Scene& scene) {
        seen_.insert(screen_signature(scene));
        for (Instance* i : scene.live_instances()) types_.insert(instance_type_name(*i));
    }

  private:
    double uniform(int n) { return std::uniform_real_distribution<double>(0, n - 1)(rng_); }

    void click(Engine& e, int w, int h) {
        Input& in = e.input();
        const std::uint64_t sig = screen_signature(e.scene());
        const auto it = learned_.find(sig);
        const double how = unit_(rng_);
        Point aim{0, 0};
        if (it != learned_.end() && !it->second.empty() && how < 0.40) {
            const Point p = it->second[rng_() % it->second.size()];
            px_ = std::clamp(p.x + normal_(rng_) * 4, 0.0, w - 1.0);
            py_ = std::clamp(p.y + normal_(rng_) * 4, 0.0, h - 1.0);
            ++learned_clicks;
        } else if (how < 0.70 && aim_at_object(e.scene(), aim)) {
            // Near some object's place, in world or GUI space: buttons are objects.
            px_ = std::clamp(aim.x + normal_(rng_) * 10, 0.0, w - 1.0);
            py_ = std::clamp(aim.y + normal_(rng_) * 10, 0.0, h - 1.0);
            ++aimed_clicks;
        } else {
            px_ = uniform(w);
            py_ = uniform(h);
        }
        in.on_pointer_move(px_, py_);
        const double b = unit_(rng_);
        const MouseButton button =
            b < 0.78 ? MouseButton::left : b < 0.93 ? MouseButton::right : MouseButton::middle;
        in.on_button_down(button);
        held_button_ = button;
        const bool long_hold = unit_(rng_) < 0.12;
        drag_ = long_hold && unit_(rng_) < 0.6;
        release_at_ = t_ + (long_hold ? 10 + rng_() % 60 : 1 + rng_() % 3);
        click_sig_ = sig;
        click_at_ = {px_, py_};
        pending_check_ = true;
        check_at_ = release_at_ + 20;
        ++clicks;
    }

    // The window point of a random visible object, read as a world or a GUI position.
    bool aim_at_object(const Scene& scene, Point& out) {
        std::vector<const Instance*> shown;
        for (const Instance* i : scene.live_instances())
            if (i->visible) shown.push_back(i);
        if (shown.empty()) return false;
        const Instance& i = *shown[rng_() % shown.size()];
        const ViewState& vs = view_state();
        if (unit_(rng_) < 0.5 && vs.world.angle == 0 && vs.world.w > 0 && vs.world.h > 0) {
            out = {(i.x - vs.world.x) / vs.world.w * vs.window_w,
                   (i.y - vs.world.y) / vs.world.h * vs.window_h};
        } else if (vs.gui_w > 0 && vs.gui_h > 0) {
            out = {i.x / vs.gui_w * vs.window_w, i.y / vs.gui_h * vs.window_h};
        } else {
            return false;
        }
        return out.x >= 0 && out.y >= 0 && out.x < vs.window_w && out.y < vs.window_h;
    }

    void key(Input& in) {
        static const int kKeys[] = {vk_enter,   vk_escape, vk_space, vk_backspace, vk_tab,
                                    'z',        'q',       vk_shift, vk_control,   vk_alt,
                                    vk_left,    vk_right,  vk_up,    vk_down,      vk_pageup,
                                    vk_pagedown, vk_home,  vk_end,   vk_delete,    '1'};
        const int k = kKeys[rng_() % std::size(kKeys)];
        in.on_key_down(k);
        held_key_ = k;
        key_up_at_ = t_ + 1 + rng_() % 20;
        ++keys;
    }

    std::mt19937_64 rng_;
    std::uniform_real_distribution<double> unit_{0.0, 1.0};
    std::normal_distribution<double> normal_{0.0, 1.0};
    std::int64_t t_ = 0;
    double px_ = 0, py_ = 0;
    std::optional<MouseButton> held_button_;
    bool drag_ = false;
    std::int64_t release_at_ = 0;
    std::optional<int> held_key_;
    std::int64_t key_up_at_ = 0;
    bool pending_check_ = false;
    std::int64_t check_at_ = 0;
    std::uint64_t click_sig_ = 0;
    Point click_at_{0, 0};
    std::map<std::uint64_t, std::vector<Point>> learned_;
    std::set<std::uint64_t> seen_;
    std::set<std::string> types_;
};

// A step that never returns fails the run instead of hanging it.
class Watchdog {
  public:
    Watchdog(std::uint64_t seed, int limit_s) : seed_(seed), limit_s_(limit_s) {
        thread_ = std::thread([this] {
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
                if (now - last_.load() > std::int64_t(limit_s_) * 1000000000ll) {
                    std::fprintf(stderr,
                                 "random input: seed %llu: frame %lld did not return within %d s\n",
                                 static_cast<unsigned long long>(seed_),
                                 static_cast<long long>(frame_.load()), limit_s_);
                    std::fflush(stderr);
                    std::_Exit(3);
                }
            }
        });
        beat(0);
    }
    ~Watchdog() {
        stop_ = true;
        thread_.join();
    }
    void beat(std::int64_t frame) {
        frame_ = frame;
        last_ = std::chrono::steady_clock::now().time_since_epoch().count();
    }

  private:
    std::uint64_t seed_;
    int limit_s_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> last_{0};
    std::atomic<std::int64_t> frame_{0};
    std::thread thread_;
};

// The run itself, in a child under a virtual display of its own.
TEST(RandomInput, TheGameSurvivesASeededStreamOfRandomInput) {
    const char* child_dir = std::getenv("KORVANE_RANDOM_DIR");
    if (!child_dir) {
        const fs::path dir = fs::temp_directory_path() / ("korvane_random_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path out = dir / "out.txt";
        const int rc = test::run_screen_child("KORVANE_RANDOM_DIR", dir,
                                              "RandomInput.TheGameSurvivesASeededStreamOfRandomInput",
                                              560, out);
        const std::string text = read_file(out.string()).value_or("");
        EXPECT_EQ(rc, 0) << text;
        EXPECT_NE(text.find("random input: seed"), std::string::npos) << text;
        if (rc == 0) fs::remove_all(dir);
        return;
    }

    const std::uint64_t seed = static_cast<std::uint64_t>(env_number("KORVANE_RANDOM_SEED", 1));
    const long frames = std::max(1L, env_number("KORVANE_RANDOM_FRAMES", kDefaultFrames));
    const fs::path save = fs::path(child_dir) / "save";
    fs::create_directories(save);
    // A wide window from the first start, as a desktop player's would be.
    std::ofstream(save / "settings.ini") << "[Settings]\nfullscreen=0\nwindowed_width=1920\n"
                                            "windowed_height=1080\nwindowed_x=0\nwindowed_y=0\n";
    std::printf("random input: seed %llu, %ld frames\n", static_cast<unsigned long long>(seed),
                frames);
    std::fflush(stdout);

    RandomPlayer player(seed);
    Watchdog dog(seed, 120);
    long done = 0;
    int starts = 0;
    std::string first_error;
    while (done < frames && first_error.empty()) {
        // One start of the game as main() puts it together; a quit ends it, and the game is
        // started again on the same save folder, as a player would.
        test::ScreenHarness program(save, 1920, 1080,
                                    {.seed = seed + static_cast<std::uint64_t>(starts),
                                     .campaign = true,
                                     .meta = true});
        ASSERT_NE(program.video, nullptr) << "no window under the virtual display";
        ++starts;
        Engine& e = *program.engine;
        const int hook = e.add_frame_hook([&] { player.frame(e); });
        while (done < frames && !e.ending()) {
            e.step_frame();
            ++done;
            dog.beat(done);
            if (done % 30 == 0) player.saw(e.scene());
            const std::string recent = log_take_recent();
            const std::size_t at = recent.find("[ERROR]");
            if (at != std::string::npos) {
                first_error = recent.substr(at, recent.find('\n', at) - at);
                break;
            }
        }
        e.remove_frame_hook(hook);
    }
    std::printf("random input: seed %llu: %ld frames, %d starts, %d clicks (%d on remembered "
                "spots, %d aimed at objects), %d keys, %d resizes, %zu screens\n",
                static_cast<unsigned long long>(seed), done, starts, player.clicks,
                player.learned_clicks, player.aimed_clicks, player.keys, player.resizes,
                player.screens_seen());
    std::printf("random input: met the hub %s, a battle %s\n", player.met("o_meta_menu") ? "yes" : "no",
                player.met("o_game") ? "yes" : "no");
    std::fflush(stdout);
    EXPECT_TRUE(first_error.empty()) << "seed " << seed << ", frame " << done << ": " << first_error;
    EXPECT_EQ(done, frames) << "seed " << seed;
}

}  // namespace
}  // namespace kv
