// The drawing calls on a small software target: where pixels land under scale, mirroring,
// rotation, cameras and surfaces, and what the effects do.
#include "platform/video/draw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/scene.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/richtext.h"
#include "video_test_util.h"

namespace kv {
namespace {

using testing_video::Rgb;
using testing_video::SoftwareTarget;

bool near(Rgb a, Colour b, int tol = 30) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class Draw : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(target_.ok());
        sprite_art_register();
        // 20 x 10: left half red, right half blue, origin at the top-left.
        if (!sprite_exists("t_half"))
            sprite_define("t_half", SpriteInfo{20, 10, 1, 0, 0}, [](Canvas& cv, int) {
                cv.fill_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, c_red);
                cv.fill_polygon({{10, 0}, {20, 0}, {20, 10}, {10, 10}}, c_blue);
            });
        draw_set_window_size(200, 200, 200, 200);
        draw_set_view_gui(200, 200);
        draw_set_colour(c_white);
        draw_set_alpha(1);
        gpu_set_blendmode(BlendMode::Normal);
        draw_clear(c_black);
    }
    Rgb px(int x, int y) {
        draw_flush();
        return target_.at(x, y);
    }
    // A sprite drawn at (x, y) under one scale and angle, with a pixel expected red and one
    // expected blue.
    struct Placed {
        double xs, ys, angle;
        int rx, ry, bx, by;
    };
    void expect_placed(const char* sprite, int x, int y, const Placed& c) {
        SCOPED_TRACE(testing::Message() << c.xs << "," << c.ys << " @" << c.angle);
        draw_clear(c_black);
        draw_sprite_ext(sprite, 0, x, y, c.xs, c.ys, c.angle, c_white, 1);
        EXPECT_TRUE(near(px(c.rx, c.ry), c_red));
        EXPECT_TRUE(near(px(c.bx, c.by), c_blue));
    }
    SoftwareTarget target_{200, 200};
};

TEST_F(Draw, SpritePlacementScaleMirrorAndRotation) {
    const Placed cases[] = {
        {1, 1, 0, 55, 55, 65, 55},   // as painted
        {2, 2, 0, 60, 60, 80, 60},   // doubled about the origin
        {-1, 1, 0, 45, 55, 35, 55},  // mirrored: extends left of the origin
        {1, 1, 90, 55, 45, 55, 35},  // counter-clockwise: the right half goes up
        {1, -1, 0, 55, 45, 65, 45},  // flipped upward
    };
    for (const Placed& c : cases) expect_placed("t_half", 50, 50, c);
}

// A picture with clear edges keeps only the part inside them, and lands where the whole one
// would under scale, mirroring and rotation.
TEST_F(Draw, PictureWithClearEdgesKeepsItsPartAndLandsInPlace) {
    // 40 x 30, origin (10, 5): a red block at x 24..29 and a blue one at 30..35, rows 16..23.
    if (!sprite_exists("t_corner"))
        sprite_define("t_corner", SpriteInfo{40, 30, 1, 10, 5}, [](Canvas& cv, int) {
            cv.fill_polygon({{24, 16}, {30, 16}, {30, 24}, {24, 24}}, c_red);
            cv.fill_polygon({{30, 16}, {36, 16}, {36, 24}, {30, 24}}, c_blue);
        });
    // The blocks' centres, (27, 20) and (33, 20) of the frame.
    const Placed cases[] = {
        {1, 1, 0, 117, 115, 123, 115},   {2, 2, 0, 134, 130, 146, 130},
        {-1, 1, 0, 83, 115, 77, 115},    {1, -1, 0, 117, 85, 123, 85},
        {1, 1, 90, 115, 83, 115, 77},    {-2, 1, 90, 115, 134, 115, 146},
    };
    for (const Placed& c : cases) {
        expect_placed("t_corner", 100, 100, c);
        // Nothing else lit: the blocks' area at this scale, give or take their rims.
        int lit = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const Rgb p = target_.at(x, y);
                lit += p.r + p.g + p.b > 60 ? 1 : 0;
            }
        const double area = 12 * 8 * std::abs(c.xs * c.ys);
        EXPECT_NEAR(lit, area, area * 0.25);
    }
    std::size_t bytes = 0;
    for (const auto& [name, b] : sprite_texture_sizes())
        if (name == "t_corner") bytes = b;
    EXPECT_GT(bytes, 0u);
    EXPECT_LE(bytes, 16u * 12 * 4) << "the whole frame is " << 40 * 30 * 4 << " bytes";
}

TEST_F(Draw, ColourAlphaFlashAndUnknownSprites) {
    draw_sprite_ext("t_half", 0, 50, 50, 1, 1, 0, make_colour_rgb(255, 0, 0), 0.5);
    EXPECT_TRUE(near(px(55, 55), make_colour_rgb(128, 0, 0), 8));
    EXPECT_TRUE(near(px(65, 55), c_black, 8));  // blue times red is black
    draw_sprite_flash("t_half", 0, 100, 100, 1, 1, 0, c_yellow, 1);
    EXPECT_TRUE(near(px(105, 105), c_yellow, 8));
    EXPECT_TRUE(near(px(115, 105), c_yellow, 8));
    // Names that do not exist and frames out of range draw nothing or wrap; never fail.
    draw_sprite_ext("s_not_a_sprite", 0, 10, 10, 1, 1, 0, c_white, 1);
    draw_sprite_ext("t_half", -7, 150, 150, 1, 1, 0, c_white, 1);
    EXPECT_TRUE(near(px(155, 155), c_red));
    EXPECT_TRUE(near(px(12, 12), c_black));
}

TEST_F(Draw, PrimitivesFillWhatTheyShould) {
    draw_set_colour(c_lime);
    draw_rectangle(10, 10, 40, 40, false);
    draw_rectangle(60, 10, 90, 40, true);
    draw_circle(140, 30, 20, false);
    draw_set_colour(c_aqua);
    draw_circle(30, 100, 20, true);
    // An L shape: its notch stays empty (concave polygons are not filled as their hull).
    draw_set_colour(c_yellow);
    draw_polygon({{110, 80}, {190, 80}, {190, 100}, {130, 100}, {130, 160}, {110, 160}}, false);
    draw_set_colour(c_red);
    draw_triangle(10, 190, 50, 190, 30, 150, false);
    draw_line_width(60, 180, 100, 180, 6);
    EXPECT_TRUE(near(px(25, 25), c_lime));
    EXPECT_TRUE(near(px(75, 25), c_black));  // outline: hollow
    EXPECT_TRUE(near(px(60, 25), c_lime, 90));
    EXPECT_TRUE(near(px(140, 30), c_lime));
    EXPECT_TRUE(near(px(30, 100), c_black));  // ring: hollow
    EXPECT_TRUE(near(px(120, 150), c_yellow));
    EXPECT_TRUE(near(px(180, 90), c_yellow));
    EXPECT_TRUE(near(px(170, 140), c_black));  // the notch
    EXPECT_TRUE(near(px(30, 180), c_red));
    EXPECT_TRUE(near(px(80, 180), c_red));
    EXPECT_TRUE(near(px(80, 170), c_black));
}

TEST_F(Draw, CameraMapsSceneToPort) {
    // Scene 100..200 shown in the window's right half: 2 scene units per pixel vertically.
    draw_set_view(Camera{100, 100, 100, 200, 0}, Port{100, 0, 100, 100});
    draw_set_colour(c_red);
    draw_rectangle(110, 110, 120, 130, false);
    draw_rectangle(0, 0, 99, 99, false);  // outside the camera: clipped away
    EXPECT_TRUE(near(px(115, 10), c_red));
    EXPECT_TRUE(near(px(115, 3), c_black));
    EXPECT_TRUE(near(px(50, 50), c_black));
    const Pt w = view_to_window(150, 150);
    EXPECT_DOUBLE_EQ(w.x, 150);
    EXPECT_DOUBLE_EQ(w.y, 25);
    const Pt s = window_to_view(150, 25);
    EXPECT_DOUBLE_EQ(s.x, 150);
    EXPECT_DOUBLE_EQ(s.y, 150);
}

TEST_F(Draw, HighDpiDrawsInPixelsAndReadsInPoints) {
    // A 100 x 100 point window backed by 200 x 200 pixels: GUI space stays in points.
    draw_set_window_size(100, 100, 200, 200);
    draw_set_view_gui(100, 100);
    draw_set_colour(c_red);
    draw_rectangle(50, 50, 60, 60, false);
    EXPECT_TRUE(near(px(110, 110), c_red));  // pixel = 2 x point
    EXPECT_TRUE(near(px(90, 90), c_black));
    const Pt w = view_to_window(55, 55);
    EXPECT_DOUBLE_EQ(w.x, 55);  // window points, as the pointer reports them
    draw_set_window_size(200, 200, 200, 200);
}

TEST_F(Draw, PushedViewsComeBack) {
    draw_set_view(Camera{0, 0, 100, 100, 0}, Port{0, 0, 100, 100});  // board: left half
    draw_push_view();
    draw_set_view_gui(200, 200);
    draw_set_colour(c_blue);
    draw_rectangle(150, 150, 160, 160, false);  // outside the board port: drawn in GUI space
    draw_pop_view();
    draw_pop_view();  // one pop too many: ignored
    draw_set_colour(c_red);
    draw_rectangle(10, 10, 20, 20, false);
    draw_rectangle(150, 10, 160, 20, false);  // clipped by the board port again
    EXPECT_TRUE(near(px(155, 155), c_blue));
    EXPECT_TRUE(near(px(15, 15), c_red));
    EXPECT_TRUE(near(px(155, 15), c_black));
}

TEST_F(Draw, SurfacesAreRenderTargetsAndStaleIdsAreIgnored) {
    const SurfaceId s = surface_create(40, 40);
    ASSERT_TRUE(surface_exists(s));
    ASSERT_TRUE(surface_set_target(s));
    draw_clear(c_blue);
    draw_set_colour(c_red);
    draw_rectangle(0, 0, 19, 39, false);
    draw_surface_ext(s, 0, 0, 1, 1, 0, c_white, 1);  // onto itself: ignored
    surface_reset_target();
    draw_surface_ext(s, 100, 100, 1, 1, 0, c_white, 1);
    EXPECT_TRUE(near(px(110, 120), c_red));
    EXPECT_TRUE(near(px(130, 120), c_blue));
    EXPECT_TRUE(near(px(90, 120), c_black));
    surface_free(s);
    EXPECT_FALSE(surface_exists(s));
    EXPECT_FALSE(surface_set_target(s));
    draw_surface_ext(s, 0, 0, 1, 1, 0, c_white, 1);
    surface_reset_target();  // unbalanced reset: nothing happens
    surface_free(s);
    EXPECT_EQ(surface_get_width(s), 0);
    // A freed slot is reused by the next surface and the old id now names it (ids are plain
    // numbers, as the game stores them); it is a fresh surface of the new size.
    const SurfaceId t = surface_create(8, 8);
    EXPECT_EQ(surface_get_width(t), 8);
    surface_free(t);
}

TEST_F(Draw, BloomBrightensAndDistortionMovesPixels) {
    auto ink = [&](int x0, int y0, int x1, int y1) {
        draw_flush();
        long sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = target_.at(x, y);
                sum += c.r + c.g + c.b;
            }
        return sum;
    };
    const Colour dim = make_colour_rgb(100, 100, 100);
    draw_sprite_ext("s_energy_spark", 0, 50, 50, 1, 1, 0, dim, 1);
    draw_bloom_begin(0.18);
    draw_sprite_ext("s_energy_spark", 0, 150, 50, 1, 1, 0, dim, 1);
    draw_bloom_end();
    EXPECT_GT(ink(125, 25, 175, 75), ink(25, 25, 75, 75) * 11 / 10);

    // Stripes drawn through the distortion: amount 0 changes nothing, 75 bends them.
    auto stripes = [&](double amount) {
        draw_clear(c_black);
        distortion_begin(DistortParams{2, amount, 0.5});
        draw_set_colour(c_white);
        for (int x = 0; x < 200; x += 10) draw_rectangle(x, 0, x + 4, 199, false);
        distortion_end();
        draw_flush();
        std::vector<int> row;
        for (int x = 0; x < 200; ++x) row.push_back(target_.at(x, 100).r);
        return row;
    };
    const auto straight = stripes(0);
    const auto again = stripes(0);
    const auto bent = stripes(75);
    EXPECT_EQ(straight, again);
    int moved = 0;
    for (int x = 0; x < 200; ++x) moved += std::abs(straight[x] - bent[x]) > 100;
    EXPECT_GT(moved, 10);
}

TEST_F(Draw, RepeatedFramesCreateNoTextures) {
    const FontId f = testing_video::latin_font(18);
    ASSERT_NE(f, kNoFont);
    draw_set_font(f);
    auto frame = [&] {
        draw_clear(c_black);
        for (int i = 0; i < 20; ++i) draw_text(10, 10 + i * 8, "Turn " + std::to_string(i % 5));
        rich_draw(10, 150, "[c_red]Hit[/c] [s_heart] x3", {f});
        draw_sprite_ext(unit_figure_sprite("f", 1), 0, 100, 100, 0.3, 0.3, 0, c_white, 1);
        draw_sprite_ext("s_cell_plain", 0, 150, 100, 0.2, 0.2, 0, c_white, 1);
        draw_flush();
    };
    frame();
    const auto textures = sprite_textures_made();
    const auto renders = font_cache_stats().renders;
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(sprite_textures_made(), textures);
    EXPECT_EQ(font_cache_stats().renders, renders);
}

TEST(DrawHeadless, EveryCallIsANoOp) {
    ASSERT_FALSE(draw_active());
    sprite_art_register();
    const auto textures = sprite_textures_made();
    draw_clear(c_black);
    draw_sprite_ext("s_cell_plain", 0, 0, 0, 1, 1, 0, c_white, 1);
    draw_sprite_flash("s_cell_plain", 0, 0, 0, 1, 1, 0, c_white, 1);
    draw_rectangle(0, 0, 10, 10, false);
    draw_circle(0, 0, 5, true);
    draw_polygon({{0, 0}, {1, 0}, {0, 1}}, false);
    draw_text(0, 0, "x");
    rich_draw(0, 0, "[c_red]x");
    distortion_begin({});
    distortion_end();
    draw_bloom_begin(0.2);
    draw_bloom_end();
    const SurfaceId s = surface_create(10, 10);
    EXPECT_TRUE(surface_set_target(s));
    surface_reset_target();
    surface_free(s);
    EXPECT_FALSE(screen_save("/nonexistent/x.png"));
    EXPECT_EQ(sprite_textures_made(), textures);
    // Sizes are known without any texture: the rules read the cell size headless.
    EXPECT_EQ(sprite_get_width("s_cell_plain"), kHexSpriteWidth);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST(LayerEffects, DesaturationGreysSpritesAndEndsWithTheLayer) {
    testing_video::SoftwareTarget target(100, 100);
    ASSERT_TRUE(target.ok());
    sprite_art_register();
    draw_set_window_size(100, 100, 100, 100);
    draw_set_view_gui(100, 100);
    Layer tiles;
    tiles.name = "Tiles_5";
    tiles.effect = "desaturate";
    tiles.effect_enabled = true;
    tiles.effect_params = {{"intensity", 1}};
    auto water_at_centre = [&](const Layer* l) {
        draw_clear(c_black);
        if (l) layer_effect_begin(*l);
        draw_sprite_ext("s_cell_water", 0, 50, 50, 0.4, 0.4, 0, c_white, 1);
        if (l) layer_effect_end(*l);
        draw_flush();
        return target.mean(50, 58, 2);
    };
    const auto colour = water_at_centre(nullptr);
    const auto grey = water_at_centre(&tiles);
    EXPECT_GT(colour.b, colour.r + 60);
    EXPECT_LT(std::abs(grey.b - grey.r), 8);
    EXPECT_EQ(draw_get_desaturation(), 0);  // ended with the layer
    tiles.effect_enabled = false;           // a disabled effect does nothing
    const auto plain = water_at_centre(&tiles);
    EXPECT_EQ(plain.b, colour.b);
}

}  // namespace
}  // namespace kv
