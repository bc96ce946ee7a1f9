// The unit figures of the whole catalogue: every kind has a look of its own, every pose has
// drawn and moving frames, kinds of different roles look different, bosses stand larger, and a
// picture of all kinds in a grid is written for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "platform/video/sprites.h"
#include "platform/video/video_test_util.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"

namespace kv {
namespace {

using testing_video::SoftwareTarget;

constexpr UnitPose kPoses[] = {UnitPose::idle, UnitPose::move, UnitPose::jump, UnitPose::attack,
                               UnitPose::hurt};

Canvas figure(std::string_view code, int player, UnitPose pose, int frame) {
    return sprite_paint(sprite_find(unit_figure_sprite(code, player, pose)), frame);
}

int ink(const Canvas& c) {
    int n = 0;
    for (std::size_t i = 3; i < c.pixels().size(); i += 4) n += c.pixels()[i] > 128;
    return n;
}

long pixel_difference(const Canvas& a, const Canvas& b) {
    if (a.pixels().size() != b.pixels().size()) return 1L << 40;
    long d = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i)
        d += std::abs(a.pixels()[i] - b.pixels()[i]);
    return d;
}

// A coarse picture of the figure and its ground mark: mean colour and coverage of 12 x 12
// blocks, all at the foot point so canvases of different sizes compare.
std::vector<double> signature(const Canvas& c, const SpriteInfo& info) {
    constexpr int N = 12, kSpan = 168;
    std::vector<double> sig(N * N * 4, 0);
    const int x0 = static_cast<int>(info.xorigin) - kSpan / 2;
    const int y0 = static_cast<int>(info.yorigin) - kSpan + 12;
    for (int by = 0; by < N; ++by)
        for (int bx = 0; bx < N; ++bx) {
            double r = 0, g = 0, b = 0, a = 0;
            const int cell = kSpan / N;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x) {
                    const std::uint32_t px = c.pixel(x0 + bx * cell + x, y0 + by * cell + y);
                    const double al = (px & 255) / 255.0;
                    r += (px >> 24) * al, g += ((px >> 16) & 255) * al, b += ((px >> 8) & 255) * al;
                    a += al;
                }
            const std::size_t k = static_cast<std::size_t>(by * N + bx) * 4;
            const double n = cell * cell;
            sig[k] = r / n, sig[k + 1] = g / n, sig[k + 2] = b / n, sig[k + 3] = a / n * 255;
        }
    return sig;
}

double distance(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0;
    for (std::size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
    return d / static_cast<double>(a.size());
}

char32_t cp(std::string_view code) {
    return utf8::at(code, 0);
}

class UnitFigures : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_art_register();
        if (!unit_table().loaded()) {
            ASSERT_FALSE(unit_table().load_file(std::string(KORVANE_DATA_DIR) + "/datau.csv"));
        }
        register_unit_kinds();
    }
};

TEST_F(UnitFigures, EveryKindHasALookAndDrawnMovingFramesInEveryPose) {
    ASSERT_EQ(unit_kind_codes().size(), 144u);
    for (std::string_view code : unit_kind_codes()) {
        SCOPED_TRACE(std::string(code));
        EXPECT_FALSE(unit_figure_role(cp(code)).empty()) << "no look of its own";
        for (UnitPose pose : kPoses) {
            const Canvas first = figure(code, 1, pose, 0);
            EXPECT_GT(ink(first), 1500) << "pose " << static_cast<int>(pose);
            // Idle breathes lightly; the others must visibly move between their frames.
            if (pose == UnitPose::idle) continue;
            long most = 0;
            for (int f = 1; f < kFigurePoseFrames; ++f)
                most = std::max(most, pixel_difference(first, figure(code, 1, pose, f)));
            EXPECT_GT(most, 40000) << "pose " << static_cast<int>(pose) << " does not move";
        }
    }
    // A code the catalogue does not know still gets a figure, without a look of its own.
    EXPECT_TRUE(unit_figure_role(U'\u2603').empty());
    EXPECT_GT(ink(figure("\u2603", 2, UnitPose::idle, 0)), 1500);
}

TEST_F(UnitFigures, KindsOfDifferentRolesLookDifferentAndSidesAreTold) {
    struct Entry {
        std::string code, role;
        std::vector<double> sig;
    };
    std::vector<Entry> all;
    for (std::string_view code : unit_kind_codes()) {
        const SpriteId id = sprite_find(unit_figure_sprite(code, 1));
        all.push_back({std::string(code), unit_figure_role(cp(code)),
                       signature(sprite_paint(id, 0), sprite_get_info(id))});
    }
    // The catalogue has many roles, not a handful of shapes repainted.
    std::map<std::string, int> roles;
    for (const Entry& e : all) ++roles[e.role];
    EXPECT_GE(roles.size(), 90u);
    // Any two kinds of different roles differ clearly in shape or colour.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            if (all[i].role == all[j].role) continue;
            EXPECT_GT(distance(all[i].sig, all[j].sig), 2.0)
                << all[i].code << " (" << all[i].role << ") and " << all[j].code << " ("
                << all[j].role << ")";
        }
    // The same kind on the two sides: the side's colour shows, in cloth and ground mark.
    for (const char* code : {"f", "ч", "k", "V", "И", "°"}) {
        const SpriteId a = sprite_find(unit_figure_sprite(code, 1));
        const SpriteId b = sprite_find(unit_figure_sprite(code, 2));
        EXPECT_GT(distance(signature(sprite_paint(a, 0), sprite_get_info(a)),
                           signature(sprite_paint(b, 0), sprite_get_info(b))),
                  2.0)
            << code;
    }
}

TEST_F(UnitFigures, FiguresFaceForwardAndBossesStandLarger) {
    // A figure faces right: its mirror image is a different picture, so a unit turned to the
    // left by the board reads as facing left.
    for (const char* code : {"f", "a", "c", "v", "И", "º"}) {
        const Canvas c = figure(code, 1, UnitPose::idle, 0);
        long asym = 0;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width() / 2; ++x)
                asym +=
                    ((c.pixel(x, y) & 255) > 128) != ((c.pixel(c.width() - 1 - x, y) & 255) > 128);
        EXPECT_GT(asym, 300) << code;
    }
    int boss_ink = 0, bosses = 0, other_ink = 0, others = 0;
    for (std::string_view code : unit_kind_codes()) {
        const auto type = unit_type(code);
        ASSERT_TRUE(type.has_value());
        EXPECT_EQ(unit_figure_is_boss(cp(code)), type->boss != 0) << code;
        const int n = ink(figure(code, 2, UnitPose::idle, 0));
        if (type->boss) {
            boss_ink += n, ++bosses;
            EXPECT_GT(sprite_get_width(unit_figure_sprite(code, 2)), 180) << code;
        } else {
            other_ink += n, ++others;
        }
    }
    ASSERT_GT(bosses, 0);
    EXPECT_GT(boss_ink / bosses, other_ink / others * 3 / 2);
}

TEST_F(UnitFigures, UnitsOfOneKindShareOneTexturePerPose) {
    SoftwareTarget target(640, 360);
    ASSERT_TRUE(target.ok());
    const std::string fig = unit_figure_sprite("ш", 1, UnitPose::move);
    draw_sprite_ext(fig, 0, 100, 200, 0.5, 0.5, 0, c_white, 1);
    draw_flush();
    const std::size_t made = sprite_textures_made();
    for (int i = 0; i < 40; ++i)
        draw_sprite_ext(unit_figure_sprite("ш", 1, UnitPose::move), i % 8, 10.0 * i, 200,
                        i % 2 ? -0.5 : 0.5, 0.5, 0, c_white, 1);
    draw_flush();
    EXPECT_EQ(sprite_textures_made(), made);
}

// Writes figures_grid.png (every kind, idle, the player's side) and figures_poses.png (a few
// kinds through their poses) into the build folder, for a person to look at.
TEST_F(UnitFigures, GridPictureOfEveryKind) {
    constexpr int W = 1920, H = 1080, kCols = 16, kRows = 9;
    SoftwareTarget target(W, H);
    ASSERT_TRUE(target.ok());
    draw_clear(Colour{96, 140, 70});
    const auto codes = unit_kind_codes();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int col = static_cast<int>(i) % kCols, row = static_cast<int>(i) / kCols;
        const double x = (col + 0.5) * W / kCols, y = (row + 0.86) * H / kRows;
        draw_sprite_ext(unit_figure_sprite(codes[i], row % 2 ? 2 : 1), 0, x, y, 0.56, 0.56, 0,
                        c_white, 1);
    }
    draw_flush();
    ASSERT_TRUE(screen_save(std::string(KORVANE_BINARY_DIR) + "/figures_grid.png"));
    // Every cell of the grid holds a figure: something other than the ground colour.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int col = static_cast<int>(i) % kCols, row = static_cast<int>(i) / kCols;
        int drawn = 0;
        for (int y = row * H / kRows; y < (row + 1) * H / kRows; y += 2)
            for (int x = col * W / kCols; x < (col + 1) * W / kCols; x += 2) {
                const auto c = target.at(x, y);
                drawn += std::abs(c.r - 96) + std::abs(c.g - 140) + std::abs(c.b - 70) > 60;
            }
        EXPECT_GT(drawn, 150) << codes[i];
    }

    SoftwareTarget poses(W, H);
    ASSERT_TRUE(poses.ok());
    draw_clear(Colour{96, 140, 70});
    const char* sample[] = {"f", "a", "c", "æ", "g", "z", "И", "Ö"};
    for (int r = 0; r < 8; ++r)
        for (int p = 0; p < 5; ++p)
            for (int f = 0; f < 3; ++f) {
                const double x = 70 + (p * 3 + f) * 124.0, y = 118 + r * 132.0;
                draw_sprite_ext(unit_figure_sprite(sample[r], 1 + r % 2, kPoses[p]), f * 3, x, y,
                                0.6, 0.6, 0, c_white, 1);
            }
    draw_flush();
    ASSERT_TRUE(screen_save(std::string(KORVANE_BINARY_DIR) + "/figures_poses.png"));
}

}  // namespace
}  // namespace kv
