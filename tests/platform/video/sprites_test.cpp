#include "platform/video/sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/engine/instance.h"
#include "platform/log.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/sdl_video.h"
#include "platform/video/video_context.h"
#include "video_test_util.h"

namespace kv {
namespace {

// The red of a sprite's frame drawn over a side x side target, read at its centre (-1 when
// the frame has no texture).
int frame_red(testing_video::SoftwareTarget& target, SpriteId id, int f, int side) {
    const SpriteFrame h = sprite_frame(id, f);
    if (!h.tex) return -1;
    SDL_RenderClear(video_renderer());
    const SDL_Rect src{h.sx, h.sy, h.w, h.h};
    const SDL_Rect d{0, 0, side, side};
    SDL_RenderCopy(video_renderer(), h.tex, &src, &d);
    return target.at(side / 2, side / 2).r;
}

// Centre of an offset-row cell as the battle places it (odd rows half a cell right).
Pt centre(int col, int row) {
    const double w = sprite_get_width("s_cell_plain") * 1.02;
    const double h = sprite_get_height("s_cell_plain") * 0.75 * 1.02;
    return {col * w + (row % 2 ? w / 2 : 0), row * h};
}

TEST(CellSize, FirstRingIsNearAndSecondRingIsNot) {
    sprite_art_register();
    ASSERT_EQ(sprite_get_width("s_cell_plain"), kHexSpriteWidth);
    ASSERT_EQ(sprite_get_height("s_cell_plain"), kHexSpriteHeight);
    // From an even and an odd row, every cell within two steps: the six neighbours must lie
    // within the rules' 300 units, every other cell beyond.
    for (int row0 : {4, 5}) {
        const Pt c = centre(4, row0);
        int near = 0;
        for (int row = row0 - 3; row <= row0 + 3; ++row) {
            for (int col = 0; col <= 8; ++col) {
                if (row == row0 && col == 4) continue;
                const Pt p = centre(col, row);
                const double d = std::hypot(p.x - c.x, p.y - c.y);
                const int dr = std::abs(row - row0);
                // Hex neighbours on offset rows: same row +-1; adjacent rows the two cells
                // whose centres are half a cell to either side.
                const bool neighbour =
                    (dr == 0 && std::abs(col - 4) == 1) ||
                    (dr == 1 && std::abs(p.x - c.x) < sprite_get_width("s_cell_plain"));
                if (neighbour) {
                    ++near;
                    EXPECT_LT(d, 300) << col << "," << row;
                } else {
                    EXPECT_GT(d, 300) << col << "," << row;
                }
            }
        }
        EXPECT_EQ(near, 6);
    }
}

TEST(CellArt, HexIsOpaqueInsideAndClearAtTheCorners) {
    sprite_art_register();
    for (const char* name : {"s_cell_plain", "s_cell_forest", "s_cell_forest2", "s_cell_swamp",
                             "s_cell_mountain", "s_cell_water", "s_cell_gray", "s_cell_shadow"}) {
        SCOPED_TRACE(name);
        const SpriteId id = sprite_find(name);
        ASSERT_NE(id, kNoSpriteId);
        const SpriteInfo i = sprite_get_info(id);
        EXPECT_DOUBLE_EQ(i.xorigin, i.w / 2.0);
        EXPECT_DOUBLE_EQ(i.yorigin, i.h / 2.0);
        const Canvas cv = sprite_paint(id, 0);
        EXPECT_GT(cv.pixel(i.w / 2, i.h / 2) & 255, 80u);
        EXPECT_GT(cv.pixel(6, i.h / 2) & 255, 80u);  // the vertical sides reach the edges
        EXPECT_EQ(cv.pixel(3, 3) & 255, 0u);
        EXPECT_EQ(cv.pixel(i.w - 4, i.h - 4) & 255, 0u);
    }
    // The forest decal is trees only: clear where the ground would be.
    const Canvas decal = sprite_paint(sprite_find("s_cell_forest_decal"), 0);
    EXPECT_EQ(decal.pixel(20, kHexSpriteHeight / 2) & 255, 0u);
}

TEST(Icons, EveryIconSpriteOfTheCatalogueExists) {
    sprite_art_register();
    const char* names[] = {"s_feat_empty",
                           "s_feat_spd",
                           "s_feat_magic_armor",
                           "s_feat_armor",
                           "s_feat_protect_forest",
                           "s_feat_protect_swamp",
                           "s_feat_multiattack",
                           "s_feat_attackback",
                           "s_feat_attack_back_infinite",
                           "s_feat_nolosattack",
                           "s_feat_stop_on_unpreferred",
                           "s_feat_can_push",
                           "s_feat_cant_be_pushed",
                           "s_feat_cant_be_targeted",
                           "s_feat_attack_to_preferred",
                           "s_feat_attack_from_preferred",
                           "s_feat_provoke",
                           "s_feat_attack_everyone",
                           "s_feat_deploy_outside_zone",
                           "s_feat_mana_for_kill",
                           "s_feat_spark_for_kill",
                           "s_feat_mana_for_kill_2",
                           "s_feat_spark_for_kill_2",
                           "s_feat_mana_for_kill_3",
                           "s_feat_spark_for_kill_3",
                           "s_feat_road_user",
                           "s_feat_death_after_attack",
                           "s_feat_advance_after_attack",
                           "s_feat_superadvance",
                           "s_feat_spawn_after_death",
                           "s_feat_spawn_instead_attack",
                           "s_feat_no_return",
                           "s_feat_no_attack_after_move",
                           "s_feat_vigilance",
                           "s_feat_spd_1",
                           "s_feat_spd_2",
                           "s_feat_spd_5",
                           "s_feat_spd_back",
                           "s_feat_give_feat_spd1",
                           "s_feat_give_feat_spd2",
                           "s_feat_give_feat_vigilance",
                           "s_feat_give_feat_revenge",
                           "s_feat_give_feat_forest_vision",
                           "s_feat_controlled",
                           "s_feat_confused",
                           "s_feat_no_attack",
                           "s_feat_forest_vision",
                           "s_feat_weaken",
                           "s_feat_water_walk",
                           "s_feat_flight",
                           "s_feat_static",
                           "s_feat_poison",
                           "s_feat_push_instead_hurt",
                           "s_feat_weaken_instead_hurt",
                           "s_feat_poison1_instead_hurt",
                           "s_feat_poison2_instead_hurt",
                           "s_feat_visibility0",
                           "s_feat_visibility1",
                           "s_feat_evaczone",
                           "s_feat_enemy_evaczone",
                           "s_feat_chest",
                           "s_feat_deployzone",
                           "s_feat_road",
                           "s_feat_tower",
                           "s_feat_road_breaker",
                           "s_feat_protected",
                           "rough_white_massive_danger_outline",
                           "s_mouse_cursor",
                           "s_empty"};
    for (const char* n : names) EXPECT_TRUE(sprite_exists(n)) << n;
    // Icons that share a picture in the catalogue still look different from their neighbours.
    const Canvas a = sprite_paint(sprite_find("s_feat_spd_1"), 0);
    const Canvas b = sprite_paint(sprite_find("s_feat_spd_2"), 0);
    EXPECT_NE(a.pixels(), b.pixels());
}

TEST(UnitFigures, NamedByCodePlayerAndPoseAndMadeOnDemand) {
    sprite_art_register();
    struct Case {
        const char* code;
        int player;
        UnitPose pose;
        const char* name;
    };
    const Case cases[] = {
        {"f", 1, UnitPose::idle, "s_fig_66_1_idle"},
        {"Ж", 2, UnitPose::attack, "s_fig_416_2_attack"},
        {"ʘ", 3, UnitPose::hurt, "s_fig_298_3_hurt"},
        {"№", 0, UnitPose::move, "s_fig_2116_0_move"},
        {"fF", 9, UnitPose::jump, "s_fig_66_3_jump"},  // first code point; player clamped
        {"", 1, UnitPose::idle, "s_fig_3f_1_idle"},
        {"\xff", 1, UnitPose::idle, "s_fig_3f_1_idle"},
    };
    for (const Case& c : cases) {
        const std::string n = unit_figure_sprite(c.code, c.player, c.pose);
        EXPECT_EQ(n, c.name);
        EXPECT_TRUE(sprite_exists(n)) << n;
        EXPECT_EQ(sprite_get_number(n), 8) << n;
    }
    for (const char* bad : {"s_fig_", "s_fig_zz_1_idle", "s_fig_66_7_idle", "s_fig_66_1_dance",
                            "s_fig_110000_1_idle", "s_fig_0_1_idle", "s_fig_66_1_idle_"})
        EXPECT_FALSE(sprite_exists(bad)) << bad;
    // Side colours differ; the figure is drawn above its foot point and stands on a mark in
    // its side's colour.
    const Canvas p1 = sprite_paint(sprite_find(unit_figure_sprite("f", 1)), 0);
    const Canvas p2 = sprite_paint(sprite_find(unit_figure_sprite("f", 2)), 0);
    EXPECT_NE(p1.pixels(), p2.pixels());
    const SpriteInfo i = sprite_get_info(sprite_find(unit_figure_sprite("f", 1)));
    int body = 0, mark = 0;
    const Colour side = side_colour(1);
    for (int y = 0; y < p1.height(); ++y)
        for (int x = 0; x < p1.width(); ++x) {
            const std::uint32_t px = p1.pixel(x, y);
            if ((px & 255) < 200) continue;
            if (y < i.yorigin - 40) ++body;
            const int d = std::abs(int(px >> 24) - side.r) +
                          std::abs(int((px >> 16) & 255) - side.g) +
                          std::abs(int((px >> 8) & 255) - side.b);
            if (std::abs(y - i.yorigin) < 8 && d < 40) ++mark;
        }
    EXPECT_GT(body, 2000);
    EXPECT_GT(mark, 200);
}

TEST(EngineHooks, InstancesSeeFrameCountsAndSizes) {
    sprite_art_register();
    video_install_engine_hooks();
    const std::string fig = unit_figure_sprite("g", 2, UnitPose::attack);
    EXPECT_EQ(sprite_frames(fig), 8);
    EXPECT_EQ(sprite_frames("s_cell_plain"), 1);
    EXPECT_EQ(sprite_frames("s_nothing_by_this_name"), 1);
    const SpriteSize s = sprite_size("s_cell_plain");
    EXPECT_EQ(s.w, kHexSpriteWidth);
    EXPECT_EQ(s.yorigin, kHexSpriteHeight / 2.0);
    EXPECT_EQ(sprite_size("s_nothing_by_this_name").w, 0);
}

TEST(SpriteRegistry, BadInfoIsClampedAndASecondDefinitionKeepsTheId) {
    const SpriteId a = sprite_define("t_redef", SpriteInfo{-5, 99999, 0, 0, 0}, nullptr);
    SpriteInfo i = sprite_get_info(a);
    EXPECT_EQ(i.w, 1);
    EXPECT_EQ(i.h, 4096);
    EXPECT_EQ(i.frames, 1);
    log_set_quiet(true);
    const SpriteId b = sprite_define("t_redef", SpriteInfo{10, 10, 3, 5, 5}, nullptr);
    log_set_quiet(false);
    EXPECT_EQ(a, b);  // the same id keeps working, with the first definition
    EXPECT_EQ(sprite_get_number("t_redef"), 1);
    EXPECT_EQ(sprite_get_info(kNoSpriteId).w, 1);
    EXPECT_EQ(sprite_get_info(123456).frames, 1);
    EXPECT_EQ(sprite_paint(kNoSpriteId, 0).width(), 1);
}

// Before the window opens there is no renderer: painting ahead waits to be told a window is
// coming, then paints on a worker for the first draw once it is open.
TEST(SpriteRegistry, PaintedAheadBeforeTheWindowOpens) {
    static std::thread::id painter_thread;
    static int paints = 0;
    sprite_define("t_ahead_early", SpriteInfo{32, 32, 1, 0, 0}, [](Canvas& cv, int) {
        painter_thread = std::this_thread::get_id();
        ++paints;
        cv.fill_circle(16, 16, 12, Colour{40, 200, 40});
    });
    ASSERT_EQ(video_renderer(), nullptr);
    sprite_paint_ahead("t_ahead_early");  // headless: nothing
    sprites_expect_window();
    sprite_paint_ahead("t_ahead_early");
    sprites_expect_window(false);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    testing_video::SoftwareTarget target(64, 64);
    ASSERT_TRUE(target.ok());
    const SpriteFrame f = sprite_frame(sprite_find("t_ahead_early"), 0);
    ASSERT_NE(f.tex, nullptr);
    EXPECT_EQ(paints, 1);
    EXPECT_NE(painter_thread, std::this_thread::get_id());
    SDL_RenderClear(video_renderer());
    SDL_Rect dst{0, 0, 32, 32};
    SDL_RenderCopy(video_renderer(), f.tex, nullptr, &dst);
    EXPECT_GT(target.at(16, 16).g, 190);
    EXPECT_LT(target.at(16, 16).r, 50);
}

// A layer painted ahead on a worker is the same picture when first drawn, and a second
// definition while its picture is still being painted changes nothing.
TEST(SpriteRegistry, PaintedAheadIsTheSamePicture) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    testing_video::SoftwareTarget target(64, 64);
    ASSERT_TRUE(target.ok());
    static std::thread::id painter_thread;  // the registry keeps the painter past the test
    auto painter = [](Canvas& cv, int) {
        painter_thread = std::this_thread::get_id();
        cv.fill_circle(16, 16, 12, Colour{200, 40, 40});
    };
    sprite_define("t_ahead", SpriteInfo{32, 32, 1, 0, 0}, painter);
    sprite_paint_ahead("t_ahead");
    sprite_paint_ahead("t_ahead");  // a second call while the first paints does nothing
    sprite_paint_ahead("t_no_such_sprite");
    const SpriteFrame f = sprite_frame(sprite_find("t_ahead"), 0);
    ASSERT_NE(f.tex, nullptr);
    EXPECT_NE(painter_thread, std::this_thread::get_id());
    SDL_RenderClear(video_renderer());
    SDL_Rect dst{0, 0, 32, 32};
    SDL_RenderCopy(video_renderer(), f.tex, nullptr, &dst);
    const testing_video::Rgb c = target.at(16, 16);
    EXPECT_GT(c.r, 190);
    EXPECT_LT(c.g, 50);

    sprite_define("t_ahead2", SpriteInfo{32, 32, 1, 0, 0}, [](Canvas& cv, int) {
        cv.fill_circle(16, 16, 12, Colour{40, 40, 200});
    });
    sprite_paint_ahead("t_ahead2");
    log_set_quiet(true);
    sprite_define("t_ahead2", SpriteInfo{32, 32, 1, 0, 0}, [](Canvas& cv, int) {
        cv.fill_circle(16, 16, 12, Colour{40, 200, 40});
    });
    log_set_quiet(false);
    const SpriteFrame g = sprite_frame(sprite_find("t_ahead2"), 0);
    ASSERT_NE(g.tex, nullptr);
    SDL_RenderClear(video_renderer());
    SDL_RenderCopy(video_renderer(), g.tex, nullptr, &dst);
    EXPECT_GT(target.at(16, 16).b, 190);
    EXPECT_LT(target.at(16, 16).g, 50);

    // Every frame of a sprite of many frames, each in its own place of the texture.
    sprite_define("t_ahead_frames", SpriteInfo{8, 8, 13, 0, 0}, [](Canvas& cv, int f) {
        cv.fill_polygon({{0, 0}, {8, 0}, {8, 8}, {0, 8}},
                        Colour{static_cast<std::uint8_t>(f * 10), 0, 0});
    });
    sprite_paint_ahead("t_ahead_frames");
    for (int f : {12, 0, 5}) {
        const SpriteFrame h = sprite_frame(sprite_find("t_ahead_frames"), f);
        ASSERT_NE(h.tex, nullptr);
        SDL_RenderClear(video_renderer());
        const SDL_Rect src{h.sx, h.sy, h.w, h.h};
        SDL_Rect d{0, 0, 8, 8};
        SDL_RenderCopy(video_renderer(), h.tex, &src, &d);
        EXPECT_NEAR(target.at(4, 4).r, f * 10, 2) << f;
    }
}

// A sprite of many frames painted ahead: its first draw sends only the frame drawn to the
// texture; the others follow over the next frames the window draws, each in its own cell, so
// no painted picture stays waiting in memory.
TEST(SpriteRegistry, PaintedAheadFramesGoUpWhenDrawnAndTheRestLater) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    testing_video::SoftwareTarget target(16, 16);
    ASSERT_TRUE(target.ok());
    constexpr int kFrames = 30, kSide = 12;
    // Each frame its own shade, edge to edge, so a neighbour's pixels would show at the rims.
    sprite_define("t_lazy", SpriteInfo{kSide, kSide, kFrames, 0, 0}, [](Canvas& cv, int f) {
        cv.fill_polygon({{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}},
                        Colour{static_cast<std::uint8_t>(f * 8), 0, 200});
    });
    const SpriteId id = sprite_find("t_lazy");
    sprite_paint_ahead("t_lazy");
    const std::size_t before = sprite_pixels_uploaded();
    const auto red_of = [&](int f) {
        const SpriteFrame h = sprite_frame(id, f);
        if (!h.tex) return -1;
        SDL_RenderClear(video_renderer());
        const SDL_Rect src{h.sx, h.sy, h.w, h.h};
        SDL_Rect d{0, 0, 16, 16};
        SDL_RenderCopy(video_renderer(), h.tex, &src, &d);
        return target.at(8, 8).r;
    };
    EXPECT_NEAR(red_of(7), 56, 2);
    // One cell, its margin included; the whole grid would be thirty.
    EXPECT_LE(sprite_pixels_uploaded() - before, std::size_t{(kSide + 2) * (kSide + 2)});
    EXPECT_EQ(sprite_frames_waiting(), std::size_t{kFrames - 1});
    for (int i = 0; i < 2000 && sprite_frames_waiting() > 0; ++i) {
        video::sprites_frame_begins();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(sprite_frames_waiting(), 0u);
    const std::size_t all = sprite_pixels_uploaded();
    for (int f : {0, 29, 13, 7}) EXPECT_NEAR(red_of(f), f * 8, 2) << f;
    EXPECT_EQ(sprite_pixels_uploaded(), all) << "drawn again, nothing is sent again";

    // Frames a screen is about to show, sent before it draws: exactly those, and drawing them
    // then sends nothing.
    sprite_define("t_sent", SpriteInfo{kSide, kSide, kFrames, 0, 0}, [](Canvas& cv, int f) {
        cv.fill_polygon({{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}},
                        Colour{static_cast<std::uint8_t>(f * 8), 0, 200});
    });
    sprite_paint_ahead("t_sent");
    const std::size_t sent_from = sprite_pixels_uploaded();
    sprite_upload_frames("t_sent", {4, 9, 4, 9 + kFrames});
    EXPECT_EQ(sprite_pixels_uploaded() - sent_from, std::size_t{2 * (kSide + 2) * (kSide + 2)});
    const std::size_t sent = sprite_pixels_uploaded();
    const SpriteId sent_id = sprite_find("t_sent");
    for (int f : {4, 9}) EXPECT_NEAR(frame_red(target, sent_id, f, 16), f * 8, 2) << f;
    EXPECT_EQ(sprite_pixels_uploaded(), sent);
    sprite_upload_frames("t_no_such_sprite", {0});

    // The grid of cells has as few rows as 4096 pixels allow and no more columns than they
    // need: 44 frames of 200 take 3 rows of 15, not 3 of 20.
    sprite_define("t_grid", SpriteInfo{200, 200, 44, 0, 0}, nullptr);
    ASSERT_NE(sprite_frame(sprite_find("t_grid"), 0).tex, nullptr);
    std::size_t grid_bytes = 0;
    for (const auto& [name, bytes] : sprite_texture_sizes())
        if (name == "t_grid") grid_bytes = bytes;
    EXPECT_EQ(grid_bytes, std::size_t{15 * 202} * (3 * 202) * 4);
}

// Between battles the poses and effects of kinds no longer shown go; a sprite of one frame,
// one drawn lately and one painted ahead for its first draw stay; a sprite let go is painted
// again, the same, when it is drawn next.
TEST(SpriteRegistry, AnimationsNotDrawnLatelyAreLetGoAndPaintedAgain) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    testing_video::SoftwareTarget target(16, 16);
    ASSERT_TRUE(target.ok());
    const auto shade = [](Canvas& cv, int f) {
        cv.fill_polygon({{0, 0}, {8, 0}, {8, 8}, {0, 8}},
                        Colour{static_cast<std::uint8_t>(40 + f * 50), 0, 0});
    };
    const SpriteId old_pose = sprite_define("t_unseen_old", SpriteInfo{8, 8, 4, 0, 0}, shade);
    const SpriteId now_pose = sprite_define("t_unseen_now", SpriteInfo{8, 8, 4, 0, 0}, shade);
    const SpriteId single = sprite_define("t_unseen_single", SpriteInfo{8, 8, 1, 0, 0}, shade);
    sprite_define("t_unseen_ahead", SpriteInfo{8, 8, 4, 0, 0}, shade);
    for (SpriteId id : {old_pose, now_pose, single}) ASSERT_NE(sprite_frame(id, 2).tex, nullptr);
    sprite_frame(old_pose, 3, SpriteVariant::flat_white);
    for (int i = 0; i < 40; ++i) {
        video::sprites_frame_begins();
        if (i > 20) sprite_frame(now_pose, i);
    }
    sprite_paint_ahead("t_unseen_ahead");
    const auto alive = [] {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : sprite_texture_sizes())
            if (name.starts_with("t_unseen_")) names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    };
    ASSERT_EQ(alive(), (std::vector<std::string>{"t_unseen_now", "t_unseen_old",
                                                 "t_unseen_old (white)", "t_unseen_single"}));
    EXPECT_EQ(sprite_release_unseen(30), 1u);
    EXPECT_EQ(alive(), (std::vector<std::string>{"t_unseen_now", "t_unseen_single"}));
    EXPECT_EQ(sprite_release_unseen(30), 0u);  // nothing more to let go

    // Drawn again: painted again, each frame its own shade.
    for (int f : {2, 0}) EXPECT_NEAR(frame_red(target, old_pose, f, 8), 40 + f * 50, 2) << f;
    const SpriteFrame a = sprite_frame(sprite_find("t_unseen_ahead"), 1);
    ASSERT_NE(a.tex, nullptr);
    SDL_RenderClear(video_renderer());
    const SDL_Rect src{a.sx, a.sy, a.w, a.h};
    SDL_Rect d{0, 0, 8, 8};
    SDL_RenderCopy(video_renderer(), a.tex, &src, &d);
    EXPECT_NEAR(target.at(4, 4).r, 90, 2);
}

// A name means one picture: a second definition, from another module or from none, is an
// error in the log and changes nothing; a module installed again defines nothing.
TEST(SpriteRegistry, ASecondDefinitionIsAnErrorAndTheFirstStays) {
    sprites_clear();
    log_set_quiet(true);
    log_take_recent();
    auto paint_red = [](Canvas& cv, int) {
        cv.fill_polygon({{0, 0}, {40, 0}, {40, 20}, {0, 20}}, c_red);
    };
    SpriteId first = kNoSpriteId;
    int installs = 0;
    auto install_shared = [&] {
        const SpriteModule module("t_shared");
        if (module.installed_before()) return;
        ++installs;
        first = sprite_define("t_pic", SpriteInfo{40, 20, 3, 20, 0}, paint_red);
    };
    install_shared();
    install_shared();  // installed again: nothing defined twice
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(sprite_clashes(), 0u);
    EXPECT_TRUE(sprite_module_installed("t_shared"));
    EXPECT_EQ(sprite_owner("t_pic"), "t_shared");
    EXPECT_EQ(log_take_recent().find("[ERROR]"), std::string::npos);

    {
        const SpriteModule module("t_battle");
        ASSERT_FALSE(module.installed_before());
        EXPECT_EQ(sprite_define("t_pic", SpriteInfo{12, 10, 2, 6, 5},
                                [](Canvas& cv, int) {
                                    cv.fill_polygon({{0, 0}, {12, 0}, {12, 10}, {0, 10}}, c_blue);
                                }),
                  first);
    }
    sprite_define("t_pic", SpriteInfo{8, 8, 1, 4, 4}, nullptr);  // outside any module
    const std::string log = log_take_recent();
    log_set_quiet(false);
    EXPECT_EQ(sprite_clashes(), 2u);
    EXPECT_NE(log.find("[ERROR] sprites: t_pic is defined again by t_battle; the first (t_shared) stays"),
              std::string::npos)
        << log;
    const SpriteInfo i = sprite_get_info(sprite_find("t_pic"));
    EXPECT_EQ(i.w, 40);
    EXPECT_EQ(i.h, 20);
    EXPECT_EQ(i.frames, 3);
    EXPECT_DOUBLE_EQ(i.xorigin, 20);
    EXPECT_DOUBLE_EQ(i.yorigin, 0);
    EXPECT_EQ(sprite_paint(sprite_find("t_pic"), 0).pixel(30, 10), 0xFF0000FFu);  // still red
    EXPECT_EQ(sprite_owner("t_pic"), "t_shared");

    // Clearing the registry forgets the modules: the next install defines again.
    sprites_clear();
    EXPECT_FALSE(sprite_module_installed("t_shared"));
    install_shared();
    EXPECT_EQ(installs, 2);
    EXPECT_EQ(sprite_clashes(), 0u);
    sprites_clear();
}

}  // namespace
}  // namespace kv
