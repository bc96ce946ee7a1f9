// One input script with one seed is one game: korvane headless, headless again while every core
// is kept busy, and in a window under Xvfb play the same battle, frame for frame.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "script_support.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::test;
using nlohmann::json;

const std::initializer_list<int> kFrames = {600, 1200, 2000, 2900};
constexpr int kLastFrame = 2901;

// A save area with the tutorial done and a 1280 x 720 window, the size the script's points are in
// and the size a headless run lays out.
fs::path save_area(const std::string& name) {
    const fs::path dir = fresh_save_dir("korvane_same_seed_" + name + "_");
    std::ofstream(dir / "settings.ini") << "[Settings]\nfullscreen=0\nwindowed_width=1280\n"
                                           "windowed_height=720\nwindowed_x=0\nwindowed_y=0\n";
    return dir;
}

std::string args(const fs::path& dir) {
    return "--seed 3 --frames " + std::to_string(kLastFrame) +
           " --input-script " KORVANE_FIXTURES "/same_seed.txt" + dump_args(dir, kFrames);
}

// Children that spin on every core until they are stopped.
class BusyCores {
  public:
    BusyCores() {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i) {
            const pid_t p = ::fork();
            if (p == 0) {
                // Ends by itself should this test die before stopping it.
                ::alarm(600);
                volatile std::uint64_t x = 0;
                for (;;) x = x + 1;
            }
            if (p > 0) kids_.push_back(p);
        }
    }
    ~BusyCores() {
        for (pid_t p : kids_) ::kill(p, SIGKILL);
        for (pid_t p : kids_) ::waitpid(p, nullptr, 0);
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;
    std::size_t count() const { return kids_.size(); }

  private:
    std::vector<pid_t> kids_;
};

// What describes the battle: every object's type, state, place and numbers. A dump's object
// order is the scene's, which the game decides, so it is kept.
std::vector<json> objects(const std::string& dump) {
    std::vector<json> out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        if (j.is_object()) out.push_back(std::move(j));
    }
    return out;
}

// Numbers summed frame by frame may part in their last digits; more than that is a difference.
bool same_value(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
    }
    return a == b;
}

// The differences of two dumps, one line each, "" when they are the same game.
std::string differences(const std::string& a, const std::string& b) {
    const std::vector<json> x = objects(a), y = objects(b);
    std::string out;
    if (x.size() != y.size())
        out += std::to_string(x.size()) + " objects against " + std::to_string(y.size()) + "\n";
    for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
        const std::string type = x[i].value("object", "");
        if (type != y[i].value("object", "")) {
            out += "object " + std::to_string(i) + ": " + type + " against " +
                   y[i].value("object", "") + "\n";
            continue;
        }
        std::set<std::string> keys;
        for (auto it = x[i].begin(); it != x[i].end(); ++it) keys.insert(it.key());
        for (auto it = y[i].begin(); it != y[i].end(); ++it) keys.insert(it.key());
        for (const std::string& k : keys) {
            const json u = x[i].value(k, json()), v = y[i].value(k, json());
            if (!same_value(u, v)) out += type + "." + k + ": " + u.dump() + " against " + v.dump() + "\n";
        }
    }
    return out;
}

// The battle in one number: phase, turn, counters, and every unit where it stands.
std::string battle_checksum(const std::string& dump) {
    std::string s;
    for (const json& o : objects(dump)) {
        const std::string type = o.value("object", "");
        const char* const* keys = nullptr;
        static const char* const game[] = {"game_phase", "game_turn", "mana", "energy_sparks", nullptr};
        static const char* const unit[] = {"unit_id", "type", "side", "cell",  "current_hp",
                                           "current_armor", "state", nullptr};
        static const char* const cell[] = {"grid_x", "grid_y", "type", "unit", nullptr};
        if (type == "o_game") keys = game;
        if (type == "o_unit") keys = unit;
        if (type == "o_cell") keys = cell;
        if (!keys) continue;
        s += type;
        for (const char* const* k = keys; *k; ++k) s += "|" + o.value(*k, json()).dump();
        s += ";";
    }
    std::uint64_t h = 1469598103934665603ull;
    for (const char ch : s) {
        h ^= static_cast<unsigned char>(ch);
        h *= 1099511628211ull;
    }
    return std::to_string(h);
}

void expect_same_game(const fs::path& a, const fs::path& b, const std::string& what) {
    for (int f : kFrames) {
        const std::string da = dump_at(a, f), db = dump_at(b, f);
        ASSERT_FALSE(da.empty()) << what << ": no dump at " << f;
        ASSERT_FALSE(db.empty()) << what << ": no dump at " << f;
        EXPECT_EQ(battle_checksum(da), battle_checksum(db)) << what << ", frame " << f;
        EXPECT_EQ(differences(da, db), "") << what << ", frame " << f;
    }
}

// The script reaches a battle and plays turns of it: no test of sameness over the main menu.
void expect_a_battle(const fs::path& dir) {
    const std::vector<json> g = json_of_type(dump_at(dir, 2900), "o_game");
    ASSERT_EQ(g.size(), 1u) << read_all(dir / "debug.log");
    EXPECT_GE(g[0].value("game_turn", 0), 2) << read_all(dir / "debug.log");
}

TEST(SameSeed, HeadlessPlaysAlikeOnAnIdleAndOnABusyMachine) {
    const fs::path idle = save_area("idle"), busy = save_area("busy");
    ASSERT_TRUE(exited_zero(run_headless(idle, args(idle)))) << read_all(idle / "out.txt");
    expect_a_battle(idle);
    {
        BusyCores load;
        ASSERT_GT(load.count(), 0u);
        ASSERT_TRUE(exited_zero(run_headless(busy, args(busy)))) << read_all(busy / "out.txt");
    }
    expect_same_game(idle, busy, "headless idle against busy");
    std::error_code ec;
    fs::remove_all(idle, ec);
    fs::remove_all(busy, ec);
}

TEST(SameSeed, AWindowPlaysAsHeadless) {
    KORVANE_SKIP_UNLESS_DRAWN();
    const fs::path headless = save_area("headless"), window = save_area("window");
    ASSERT_TRUE(exited_zero(run_headless(headless, args(headless))))
        << read_all(headless / "out.txt");
    expect_a_battle(headless);
    ASSERT_TRUE(exited_zero(run_under_xvfb(window, args(window))))
        << read_all(window / "debug.log") << read_all(window / "out.txt");
    keep_for_a_look(window, "same_seed_window");
    expect_same_game(headless, window, "headless against a window");
    std::error_code ec;
    fs::remove_all(headless, ec);
    fs::remove_all(window, ec);
}

// A window that draws only the frames of its screenshots (and two before each) plays the same
// game as one that draws every frame: the same dumps, line for line, and the same pictures.
TEST(SameSeed, DrawingOnlyTheScreenshotsPlaysAsDrawingEveryFrame) {
    KORVANE_SKIP_UNLESS_DRAWN();
    const std::initializer_list<int> frames = {30, 600, 1200};
    const auto with_shots = [&](const fs::path& dir) {
        std::string a = "--seed 3 --frames 1201 --input-script " KORVANE_FIXTURES "/same_seed.txt" +
                        dump_args(dir, frames);
        for (int f : frames)
            a += " --screenshot " + std::to_string(f) + ":" +
                 (dir / ("s" + std::to_string(f) + ".png")).string();
        return a;
    };
    const fs::path every = save_area("every"), sparse = save_area("sparse");
    ASSERT_TRUE(exited_zero(run_under_xvfb(every, with_shots(every))))
        << read_all(every / "out.txt");
    ASSERT_TRUE(exited_zero(run_under_xvfb(sparse, with_shots(sparse) + " --draw-shots-only")))
        << read_all(sparse / "out.txt");
    keep_for_a_look(sparse, "same_seed_sparse");
    const std::vector<json> g = json_of_type(dump_at(every, 1200), "o_game");
    ASSERT_EQ(g.size(), 1u) << "no battle by frame 1200";
    for (int f : frames) {
        const std::string da = dump_at(every, f), db = dump_at(sparse, f);
        ASSERT_FALSE(da.empty()) << f;
        EXPECT_EQ(differences(da, db), "") << "frame " << f;
        EXPECT_TRUE(da == db) << "the dumps of frame " << f << " differ";
        const std::string shot = "s" + std::to_string(f) + ".png";
        const Picture pa(every / shot), pb(sparse / shot);
        ASSERT_TRUE(pa.ok() && pb.ok()) << shot;
        EXPECT_EQ(differing_pixels(pa, pb), 0) << shot;
    }
    std::error_code ec;
    fs::remove_all(every, ec);
    fs::remove_all(sparse, ec);
}

}  // namespace
