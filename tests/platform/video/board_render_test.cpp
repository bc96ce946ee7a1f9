// Draws a board of every terrain with units, icons and rich text in seven scripts through the
// software renderer, then checks the picture: cells where they belong, text that is not blank,
// the colours the markup asked for, the same pixels on every run, and the stored reference.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "video_test_util.h"

namespace kv {
namespace {

using testing_video::Rgb;
using testing_video::SoftwareTarget;

constexpr int W = 1920, H = 1080;
constexpr Colour kBackground{24, 28, 40};
constexpr double kBoardScale = 0.5;  // camera: 2 board units per pixel

struct CellSpot {
    const char* sprite;
    int col, row;
    double x = 0, y = 0;  // board units
};

// The battle's placement: a hex width apart along a row, three quarters of a height between
// rows, odd rows half a cell to the right, all times the 1.02 spacing.
Pt cell_centre(int col, int row) {
    const double dx = kHexSpriteWidth * 1.02, dy = kHexSpriteHeight * 0.75 * 1.02;
    return {200 + col * dx + (row % 2 ? dx / 2 : 0), 200 + row * dy};
}

struct TextLine {
    const char* lang;
    const char* family;
    const char* markup;
    Colour tagged;  // colour of the first, tagged word
};

const TextLine kLines[] = {
    {"en", "DejaVu Sans", "[c_red]Knights[/c] hold the road 3 [s_heart]", c_red},
    {"ru", "DejaVu Sans", "[c_lime]Рыцари[/c] держат дорогу [s_heart]", c_lime},
    {"el", "DejaVu Sans", "[c_yellow]Ιππότες[/c] κρατούν τον δρόμο [s_heart]", c_yellow},
    {"zh", "Noto Sans CJK SC", "[c_aqua]骑士们[/c]守住道路 [s_heart]", c_aqua},
    {"ja", "Noto Sans CJK JP", "[c_orange]騎士たち[/c]は道を守る [s_heart]", c_orange},
    {"ko", "Noto Sans CJK KR", "[c_fuchsia]기사들이[/c] 길을 지킨다 [s_heart]", c_fuchsia},
    {"tr", "DejaVu Sans", "[c_red]Şövalyeler[/c] yolu koruyor: ğüşıöç İ [s_heart]", c_red},
};

struct Scene {
    std::vector<CellSpot> cells;
    std::vector<std::pair<Pt, Pt>> text_boxes;  // per line: top-left, size (pixels)
    std::vector<double> tagged_widths;
};

FontId line_font(const TextLine& l) {
    return std::string(l.family) == "DejaVu Sans" ? testing_video::latin_font(30)
                                                  : testing_video::cjk_font(l.family, 30);
}

Scene draw_scene() {
    Scene sc;
    rich_set_time(0);
    draw_clear(kBackground);
    // Board: 7 x 3 cells, two of each terrain and the boss ground, at half size.
    const char* terrains[] = {"s_cell_plain",    "s_cell_forest", "s_cell_swamp",
                              "s_cell_mountain", "s_cell_water",  "s_cell_gray"};
    draw_set_view(Camera{0, 0, W / kBoardScale, H / kBoardScale, 0}, Port{0, 0, W, H});
    int k = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 7; ++col, ++k) {
            CellSpot c{terrains[k % 6], col, row};
            const Pt p = cell_centre(col, row);
            c.x = p.x;
            c.y = p.y;
            draw_sprite_ext("s_cell_shadow", 0, c.x + 15, c.y + 20, 1, 1, 0, c_white, 1);
            draw_sprite_ext(c.sprite, 0, c.x, c.y, 1, 1, 0, c_white, 1);
            if (std::string(c.sprite) == "s_cell_forest")
                draw_sprite_ext("s_cell_forest_decal", 0, c.x, c.y, 1, 1, 0, c_white, 1);
            sc.cells.push_back(c);
        }
    }
    // Units on the third row only, so the first two rows show bare terrain.
    const char* codes[] = {"f", "Ж", "α", "T", "ʘ", "№", "g"};
    for (int col = 0; col < 7; ++col) {
        const Pt p = cell_centre(col, 2);
        const int player = col % 3 + 1;
        draw_sprite_ext(unit_figure_sprite(codes[col], player), 0, p.x, p.y + 40,
                        player == 2 ? -1 : 1, 1, 0, c_white, 1);
    }
    // GUI: a row of feature icons and the text lines.
    draw_set_view_gui(W, H);
    const char* icons[] = {"s_feat_spd",   "s_feat_armor",  "s_feat_magic_armor", "s_feat_chest",
                           "s_feat_tower", "s_feat_poison", "s_feat_flight",      "s_feat_road"};
    for (int i = 0; i < 8; ++i)
        draw_sprite_ext(icons[i], 0, 1010 + i * 72, 60, 1, 1, 0, c_white, 1);
    draw_set_colour(c_white);
    draw_rectangle(1000, 120, 1900, 1060, true);
    double y = 140;
    for (const TextLine& l : kLines) {
        RichOptions o;
        o.font = line_font(l);
        rich_draw(1020, y, l.markup, o);
        const RichSize s = rich_measure(l.markup, o);
        sc.text_boxes.push_back({{1020, y}, {s.w, s.h}});
        const std::string m = l.markup;
        const std::string tagged = m.substr(0, m.find("[/c]") + 4);
        sc.tagged_widths.push_back(rich_measure(tagged, o).w);
        y += s.h + 24;
    }
    draw_flush();
    return sc;
}

double colour_distance(Rgb a, Colour b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class BoardRender : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_art_register();
        for (const TextLine& l : kLines) {
            if (line_font(l) == kNoFont) GTEST_SKIP() << "font missing: " << l.family;
        }
    }
};

TEST_F(BoardRender, PictureHasCellsUnitsAndMarkedUpText) {
    SoftwareTarget target(W, H);
    ASSERT_TRUE(target.ok()) << SDL_GetError();
    const Scene sc = draw_scene();
    const std::string out = std::string(KORVANE_BINARY_DIR) + "/board_render.png";
    ASSERT_TRUE(screen_save(out));

    // Each bare cell shows its terrain's own colours where the cell belongs: the rendered
    // pixels near the centre match the sprite's painted pixels.
    for (const CellSpot& c : sc.cells) {
        if (c.row == 2) continue;
        SCOPED_TRACE(c.sprite);
        const Canvas art = sprite_paint(sprite_find(c.sprite), 0);
        for (Pt off : {Pt{0, 0}, Pt{-50, 30}, Pt{50, -40}}) {
            long r = 0, g = 0, b = 0, n = 0;
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx) {
                    const std::uint32_t px =
                        art.pixel(static_cast<int>(kHexSpriteWidth / 2 + off.x) + dx,
                                  static_cast<int>(kHexSpriteHeight / 2 + off.y) + dy);
                    r += px >> 24, g += (px >> 16) & 255, b += (px >> 8) & 255, ++n;
                }
            const Rgb got = target.mean(static_cast<int>((c.x + off.x) * kBoardScale),
                                        static_cast<int>((c.y + off.y) * kBoardScale), 3);
            EXPECT_LT(colour_distance(got, make_colour_rgb(int(r / n), int(g / n), int(b / n))), 60)
                << "at " << off.x << "," << off.y;
        }
        // Outside the hex's top-left corner the background shows through (on the top row,
        // where no neighbour reaches into it).
        if (c.row != 0) continue;
        const Rgb corner =
            target.at(static_cast<int>((c.x - kHexSpriteWidth / 2 + 4) * kBoardScale),
                      static_cast<int>((c.y - kHexSpriteHeight / 2 + 6) * kBoardScale));
        EXPECT_LT(colour_distance(corner, kBackground), 40);
    }
    // Terrains differ visibly: water is blue, plain green, boss ground grey.
    auto at_cell = [&](int i) {
        return target.mean(static_cast<int>(sc.cells[i].x * kBoardScale) - 30,
                           static_cast<int>(sc.cells[i].y * kBoardScale) + 20, 3);
    };
    const Rgb plain = at_cell(0), water = at_cell(4), gray = at_cell(5);
    EXPECT_GT(plain.g, plain.r + 20);
    EXPECT_GT(water.b, water.r + 60);
    EXPECT_LT(std::abs(gray.r - gray.b), 25);

    // Units: each figure stands where it was drawn, on a ground mark in its side's colour.
    for (int col = 0; col < 7; ++col) {
        const Pt p = cell_centre(col, 2);
        const Colour side = side_colour(col % 3 + 1);
        int marked = 0;
        const int y = static_cast<int>((p.y + 40) * kBoardScale);
        for (int x = static_cast<int>((p.x - 70) * kBoardScale); x < (p.x + 70) * kBoardScale; ++x)
            marked += colour_distance(target.at(x, y), side) < 60;
        EXPECT_GT(marked, 5) << "unit " << col;
    }

    // Text: every line has ink, its tagged word is in the tagged colour and the heart is red.
    for (std::size_t i = 0; i < sc.text_boxes.size(); ++i) {
        SCOPED_TRACE(kLines[i].lang);
        const auto [pos, size] = sc.text_boxes[i];
        ASSERT_GT(size.x, 50);
        int ink = 0, tagged = 0, white = 0, heart = 0;
        for (int y = static_cast<int>(pos.y); y < pos.y + size.y; ++y) {
            for (int x = static_cast<int>(pos.x); x < pos.x + size.x; ++x) {
                const Rgb c = target.at(x, y);
                if (colour_distance(c, kBackground) > 90) ++ink;
                const bool in_tag = x < pos.x + sc.tagged_widths[i];
                if (in_tag && colour_distance(c, kLines[i].tagged) < 60) ++tagged;
                if (!in_tag && colour_distance(c, c_white) < 40) ++white;
                if (x > pos.x + size.x - sprite_get_width("s_heart") - 2 && c.r > 180 && c.g < 90)
                    ++heart;
            }
        }
        EXPECT_GT(ink, 300);
        EXPECT_GT(tagged, 60);
        EXPECT_GT(white, 60);
        EXPECT_GT(heart, 100);
    }
}

TEST_F(BoardRender, SameOnEveryRunAndCloseToTheStoredImage) {
    std::vector<std::uint8_t> first, second;
    for (auto* dst : {&first, &second}) {
        SoftwareTarget target(W, H);
        ASSERT_TRUE(target.ok());
        draw_scene();
        const auto* px = static_cast<const std::uint8_t*>(target.surface()->pixels);
        dst->assign(px, px + static_cast<std::size_t>(target.surface()->pitch) * H);
    }
    EXPECT_TRUE(first == second) << "two runs drew different pixels";

    const std::string ref = std::string(KORVANE_FIXTURES) + "/board_reference.png";
    SDL_Surface* loaded = IMG_Load(ref.c_str());
    ASSERT_NE(loaded, nullptr) << "reference missing: " << ref << " (copy build/board_render.png)";
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->w, W);
    ASSERT_EQ(img->h, H);
    long differing = 0;
    double total = 0;
    for (int y = 0; y < H; ++y) {
        const auto* a = static_cast<const std::uint8_t*>(img->pixels) + y * img->pitch;
        const auto* b = first.data() + static_cast<std::size_t>(y) * W * 4;
        for (int x = 0; x < W; ++x) {
            int d = 0;
            for (int ch = 0; ch < 3; ++ch) d += std::abs(a[x * 4 + ch] - b[x * 4 + ch]);
            total += d;
            if (d > 48) ++differing;
        }
    }
    SDL_FreeSurface(img);
    // A font or rasteriser update may move a few edge pixels; the picture must stay the same.
    EXPECT_LT(total / (static_cast<double>(W) * H), 1.5);
    EXPECT_LT(differing, W * H / 200);
}

}  // namespace
}  // namespace kv
