// One battle frame at 1920 x 1080: the largest board (15 x 10 cells with shadows and forest
// decals), 40 units, 40 health bars and 20 rings, 50 text strings. Drawn through our calls and,
// for comparison, by a bare SDL_Renderer loop that issues the same copies and geometry with
// everything precomputed. Run under xvfb-run for the OpenGL renderer; the software one needs
// only a display (or SDL_VIDEODRIVER=dummy).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "platform/video/fonts.h"
#include "platform/video/richtext.h"
#include "platform/video/sdl_video.h"

namespace kv {
namespace {

// Times a battle-like frame drawn in two ways on two renderers, then two start-up costs. run()
// opens a window, attaches it to the video layer, registers the art and draws one frame with
// draw_ours(). Bare::prepare() then looks up the textures and records flat lists, which
// Bare::draw() replays with raw SDL calls. Both ways take positions, terrains and strings from the
// same helpers but repeat the layout code, so a change to one picture must be made in the other to
// keep the comparison fair.
constexpr int W = 1920, H = 1080;
constexpr int kCols = 15, kRows = 10, kUnits = 40, kTexts = 50;

// Both pointers are null until opened. The renderer is made last, so it alone decides ok(); a
// window whose renderer failed still has to go through close().
struct Window {
    SDL_Window* win = nullptr;
    SDL_Renderer* r = nullptr;
    bool ok() const { return r != nullptr; }
};

// On failure this returns whatever was made so far, so the caller checks ok() and calls close()
// either way. SDL reads the driver hint when it creates the renderer and the scale quality hint
// when it creates a texture, so both are set before either exists.
Window open(const char* driver) {
    Window w;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The comparison gives 1 or 0, so the OpenGL flag is passed for that driver and no flags for
    // the other.
    w.win = SDL_CreateWindow("bench", 0, 0, W, H,
                             SDL_WINDOW_OPENGL * (std::string(driver) == "opengl"));
    if (!w.win) return w;
    w.r = SDL_CreateRenderer(
        w.win, -1,
        std::string(driver) == "software" ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
    if (w.r) video_attach(w.win, w.r);
    return w;
}

// The video layer lets go of the renderer before it is destroyed, and the renderer goes before its
// window. Resetting w leaves no dangling pointers with the caller.
void close(Window& w) {
    video_detach();
    if (w.r) SDL_DestroyRenderer(w.r);
    if (w.win) SDL_DestroyWindow(w.win);
    w = Window{};
}

// Six entries for five terrains, as plain stands at both ends. All names share the seven
// characters "s_cell_", so t[7] is the first letter of the terrain, and the drawing code tests it
// for 'f' to add the forest decal. Another terrain beginning with f would get the decal too.
const char* kTerrains[] = {"s_cell_plain",    "s_cell_forest", "s_cell_swamp",
                           "s_cell_mountain", "s_cell_water",  "s_cell_plain"};
constexpr double kScale = 0.42;  // board units to pixels: 15 cells fill the board view

// Drawing position of a cell in pixels. Rows lie three quarters of a sprite height apart and odd
// rows shift right by half a column, so the hexes interlock; the factor 1.02 leaves a small gap.
// Cell (2, 1) lands at x = 280 + 2.5 dx, y = 110 + dy.
Pt cell(int c, int r) {
    const double dx = kHexSpriteWidth * 1.02 * kScale, dy = kHexSpriteHeight * 0.75 * 1.02 * kScale;
    return {280 + c * dx + (r % 2 ? dx / 2 : 0), 110 + r * dy};
}

// The full i at the end keeps the strings distinct, so each one needs a text texture of its own.
std::string text_of(int i) {
    return "Turn " + std::to_string(i % 10) + " - Knights x" + std::to_string(i);
}

// Adds the font at the first call and finds it by name afterwards.
FontId bench_font() {
    FontId f = font_find("bench");
    if (f == kNoFont) {
        f = font_add_family("bench", "DejaVu Sans", false, 22, FontStyle{FontEffect::Outline});
    }
    return f;
}

// Paints the ground first, then the units with their bars and rings, then the text, since later
// calls cover earlier ones. Bare::prepare() records the same order.
void draw_ours() {
    draw_clear(make_colour_rgb(24, 28, 40));
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const Pt p = cell(c, r);
            // Gives a repeatable mix: cell (0, 1) takes index 3, mountain, and cell (4, 1) takes 7
            // % 6 = 1, forest.
            const char* t = kTerrains[(c + r * 3) % 6];
            draw_sprite_ext("s_cell_shadow", 0, p.x + 6, p.y + 8, kScale, kScale, 0, c_white, 1);
            draw_sprite_ext(t, 0, p.x, p.y, kScale, kScale, 0, c_white, 1);
            if (t[7] == 'f')
                draw_sprite_ext("s_cell_forest_decal", 0, p.x, p.y, kScale, kScale, 0, c_white, 1);
        }
    // Units keep their sprite name, as instances do.
    static const char* codes[] = {"f", "F", "Ж", "z", "T", "α", "g", "№"};
    // Filled by the first call, which run() makes before the timing, so composing the names is not
    // measured.
    static std::vector<std::string> names;
    if (names.empty())
        for (int u = 0; u < kUnits; ++u)
            names.push_back(unit_figure_sprite(codes[u % 8], u % 3 + 1));
    for (int u = 0; u < kUnits; ++u) {
        // Unit 16 stands in column 1, row 112 % 10 = 2. The pattern repeats after 30 units, so
        // units 30 to 39 share the cells of units 0 to 9.
        const Pt p = cell(u % kCols, (u * 7) % kRows);
        const int player = u % 3 + 1;
        // A negative horizontal scale mirrors the figures of player 2.
        draw_sprite_ext(names[u], u, p.x, p.y + 16, player == 2 ? -kScale : kScale, kScale, 0,
                        c_white, 1);
        draw_set_colour(side_colour(player));
        draw_rectangle(p.x - 30, p.y + 26, p.x + 30, p.y + 32, false);
        if (u % 2 == 0) draw_circle(p.x, p.y, 40, true);
    }
    draw_set_font(bench_font());
    draw_set_colour(c_white);
    for (int i = 0; i < kTexts; ++i) draw_text(1500 + (i % 2) * 200, 20 + i * 20, text_of(i));
    // The caller presents with SDL directly, so held-back drawing has to be sent out here.
    draw_flush();
}

// The same copies and geometry, in the same order (so the same picture), with every texture,
// rectangle and vertex prepared beforehand.
struct Bare {
    // One step of the replay: kind picks the list and index the entry in it. An index stays valid
    // while the vectors grow during recording, which a pointer would not.
    struct Op {
        int kind;  // 0 copy, 1 geometry, 2 text
        std::size_t index;
    };
    // The painting order across all three lists; each list by itself does not tell what lies on
    // top.
    std::vector<Op> ops;
    struct Copy {
        // Borrowed, never destroyed here, so the sprites, fonts and renderer must outlive the last
        // draw().
        SDL_Texture* t;
        SDL_Rect src;
        SDL_FRect dst;
        SDL_RendererFlip flip;
    };
    std::vector<Copy> copies;
    std::vector<std::vector<SDL_Vertex>> geometry;
    std::vector<Copy> texts;

    // Needs the renderer attached and the art registered. It appends to the lists, so a second
    // call on the same object would record the whole picture twice.
    void prepare() {
        auto add = [&](std::string_view name, int frame, double x, double y, double xs, double ys,
                       std::vector<Copy>& out) {
            const SpriteId id = sprite_find(name);
            const SpriteFrame f = sprite_frame(id, frame);
            const SpriteInfo i = sprite_get_info(id);
            // A picture of one frame holds only its part inside the clear edges, at (ox, oy).
            const double w = f.w * std::abs(xs), h = f.h * std::abs(ys);
            // A mirrored sprite measures its origin and clear edge from the right side. With a
            // width of 100, origin 40, clear edge 10 and a part 50 wide, scale 1 puts the left
            // edge at x - 40 + 10 = x - 30, and scale -1 at x - 60 + 40 = x - 20. The vertical
            // formula has no such case and expects a positive ys.
            const double ox = (xs < 0 ? i.w - i.xorigin : i.xorigin) * std::abs(xs);
            const double px = (xs < 0 ? i.w - f.ox - f.w : f.ox) * std::abs(xs);
            out.push_back({f.tex,
                           {f.sx, f.sy, f.w, f.h},
                           {static_cast<float>(x - ox + px),
                            static_cast<float>(y - (i.yorigin - f.oy) * ys),
                            static_cast<float>(w), static_cast<float>(h)},
                           xs < 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE});
            // Kind 0 is read back from copies, so out has to be that list.
            ops.push_back({0, out.size() - 1});
        };
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                const Pt p = cell(c, r);
                const char* t = kTerrains[(c + r * 3) % 6];
                add("s_cell_shadow", 0, p.x + 6, p.y + 8, kScale, kScale, copies);
                add(t, 0, p.x, p.y, kScale, kScale, copies);
                if (t[7] == 'f') add("s_cell_forest_decal", 0, p.x, p.y, kScale, kScale, copies);
            }
        static const char* codes[] = {"f", "F", "Ж", "z", "T", "α", "g", "№"};
        for (int u = 0; u < kUnits; ++u) {
            const Pt p = cell(u % kCols, (u * 7) % kRows);
            const int player = u % 3 + 1;
            add(unit_figure_sprite(codes[u % 8], player), u, p.x, p.y + 16,
                player == 2 ? -kScale : kScale, kScale, copies);
            const Colour sc = side_colour(player);
            const SDL_Color col{sc.r, sc.g, sc.b, 255};
            auto v = [&](double x, double y) {
                return SDL_Vertex{{static_cast<float>(x), static_cast<float>(y)}, col, {0, 0}};
            };
            // Two triangles that share a diagonal make up the bar, 60 by 6 pixels.
            geometry.push_back({v(p.x - 30, p.y + 26), v(p.x + 30, p.y + 26), v(p.x + 30, p.y + 32),
                                v(p.x - 30, p.y + 26), v(p.x + 30, p.y + 32),
                                v(p.x - 30, p.y + 32)});
            ops.push_back({1, geometry.size() - 1});
            if (u % 2 == 0) {
                std::vector<SDL_Vertex> ring;
                // Each of the 28 segments is a quad between radius 40 and 39, split into two
                // triangles: 28 * 6 = 168 vertices. The last segment ends at the full turn, which
                // closes the ring.
                const int n = 28;
                for (int k = 0; k < n; ++k) {
                    const double a0 = 2 * M_PI * k / n, a1 = 2 * M_PI * (k + 1) / n;
                    ring.push_back(v(p.x + std::cos(a0) * 40, p.y + std::sin(a0) * 40));
                    ring.push_back(v(p.x + std::cos(a1) * 40, p.y + std::sin(a1) * 40));
                    ring.push_back(v(p.x + std::cos(a1) * 39, p.y + std::sin(a1) * 39));
                    ring.push_back(v(p.x + std::cos(a0) * 40, p.y + std::sin(a0) * 40));
                    ring.push_back(v(p.x + std::cos(a1) * 39, p.y + std::sin(a1) * 39));
                    ring.push_back(v(p.x + std::cos(a0) * 39, p.y + std::sin(a0) * 39));
                }
                geometry.push_back(ring);
                ops.push_back({1, geometry.size() - 1});
            }
        }
        for (int i = 0; i < kTexts; ++i) {
            // The texture's own offset is added to the text position, so the glyphs land where
            // draw_text() puts them.
            const TextTexture* t = font_text_texture(bench_font(), text_of(i));
            texts.push_back({t->tex,
                             {0, 0, t->w, t->h},
                             {static_cast<float>(1500 + (i % 2) * 200 + t->ox),
                              static_cast<float>(20 + i * 20 + t->oy), static_cast<float>(t->w),
                              static_cast<float>(t->h)},
                             SDL_FLIP_NONE});
            ops.push_back({2, texts.size() - 1});
        }
    }

    // Must be given the renderer that was attached during prepare(), because textures belong to
    // one renderer.
    void draw(SDL_Renderer* r) const {
        SDL_SetRenderDrawColor(r, 24, 28, 40, 255);
        SDL_RenderClear(r);
        for (const Op& op : ops) {
            if (op.kind == 1) {
                const auto& g = geometry[op.index];
                // Without a texture the vertex colours are used as they are, and without an index
                // list every three vertices form a triangle.
                SDL_RenderGeometry(r, nullptr, g.data(), static_cast<int>(g.size()), nullptr, 0);
                continue;
            }
            const Copy& c = op.kind == 0 ? copies[op.index] : texts[op.index];
            // Colour and alpha modulation stay with a texture between calls, so they are set
            // before each copy and do not depend on what was drawn earlier.
            SDL_SetTextureColorMod(c.t, 255, 255, 255);
            SDL_SetTextureAlphaMod(c.t, 255);
            SDL_RenderCopyExF(r, c.t, &c.src, &c.dst, 0, nullptr, c.flip);
        }
    }
};

void run(benchmark::State& state, const char* driver, bool ours) {
    log_set_quiet(true);
    Window w = open(driver);
    if (!w.ok()) {
        // The message is composed before close(), whose SDL calls could replace the error text.
        state.SkipWithError((std::string("no ") + driver + " renderer: " + SDL_GetError()).c_str());
        close(w);
        return;
    }
    sprite_art_register();
    draw_set_view_gui(W, H);
    draw_ours();  // paints every sprite and caches every text once, outside the timing
    Bare bare;
    bare.prepare();
    // Presents the warm-up frame, so the loop begins with a new one.
    SDL_RenderPresent(w.r);
    for (auto _ : state) {
        if (ours)
            draw_ours();
        else
            bare.draw(w.r);
        // Timed for both ways alike, so the figures include the cost of presenting.
        SDL_RenderPresent(w.r);
    }
    // SDL may fall back to another driver than the one hinted, so the label tells which renderer
    // ran. It is read before close() detaches it.
    state.SetLabel(video_renderer_name());
    close(w);
}

void BM_FrameOurs_Software(benchmark::State& s) {
    run(s, "software", true);
}
void BM_FrameBare_Software(benchmark::State& s) {
    run(s, "software", false);
}
void BM_FrameOurs_OpenGL(benchmark::State& s) {
    run(s, "opengl", true);
}
void BM_FrameBare_OpenGL(benchmark::State& s) {
    run(s, "opengl", false);
}
BENCHMARK(BM_FrameOurs_Software)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FrameBare_Software)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FrameOurs_OpenGL)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FrameBare_OpenGL)->Unit(benchmark::kMillisecond)->MinTime(2);

// Start-up: the window opened, the art registered, the first frame of a menu-like screen
// (background cells, a caption and a few icons) drawn and presented.
void BM_OpenWindowToFirstFrame(benchmark::State& state) {
    log_set_quiet(true);
    for (auto _ : state) {
        VideoConfig cfg;
        // With vsync on, the present would wait for the display and the wait would be counted.
        cfg.vsync = false;
        cfg.width = W;
        cfg.height = H;
        auto video = make_sdl_video(cfg);
        if (!video) {
            state.SkipWithError("no window");
            return;
        }
        video->begin_frame();
        video->begin_gui();
        for (int i = 0; i < 6; ++i)
            draw_sprite_ext(kTerrains[i], 0, 200 + i * 220, 500, 1, 1, 0, c_white, 1);
        for (int i = 0; i < 8; ++i)
            draw_sprite_ext("s_feat_chest", 0, 200 + i * 70, 800, 1, 1, 0, c_white, 1);
        rich_draw(960, 200, "[fa_center][c_yellow]Korvane [s_heart]", {bench_font()});
        video->end_frame();
        video->begin_frame();  // presents the first frame
        // Closing the window and clearing the sprites are part of the timed work. The clearing
        // keeps one iteration from handing its art to the next.
        video.reset();
        sprites_clear();
    }
}
BENCHMARK(BM_OpenWindowToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// Start-up cost of the art: registering and painting the board's sprites and 24 figures.
void BM_ArtFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        // Clearing inside the loop makes every iteration register and paint from nothing;
        // otherwise only the first would pay for it.
        sprites_clear();
        sprite_art_register();
        for (const char* t :
             {"s_cell_plain", "s_cell_forest", "s_cell_forest_decal", "s_cell_swamp",
              "s_cell_mountain", "s_cell_water", "s_cell_gray", "s_cell_shadow"})
            benchmark::DoNotOptimize(sprite_paint(sprite_find(t), 0));
        // A figure's texture holds all its frames.
        for (int u = 0; u < 24; ++u)
            for (int f = 0; f < 8; ++f)
                benchmark::DoNotOptimize(sprite_paint(
                    sprite_find(unit_figure_sprite(std::string(1, char('a' + u)), u % 3 + 1)), f));
    }
}
BENCHMARK(BM_ArtFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
