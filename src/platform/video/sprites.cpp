#include "platform/video/sprites.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/log.h"
#include "platform/video/video_context.h"

namespace kv {

namespace {

// About a millisecond of uploading under software rendering.
constexpr std::size_t kWaitingPixelsPerFrame = 256 * 1024;

// A rectangle of a frame, in its pixels.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// A frame painted on a worker; for a sprite of one frame, with the part of it worth keeping.
struct Painted {
    Canvas canvas;
    Box keep;
};

struct Sprite {
    SpriteId id = kNoSpriteId;
    std::string name;
    std::string owner;  // the art module that defined it
    SpriteInfo info;
    SpritePainter painter;
    SDL_Texture* tex[3] = {nullptr, nullptr, nullptr};  // by SpriteVariant
    Box part[3];  // one frame: the part of the frame each texture holds
    int cols = 1;
    int pad = 0;  // several frames: the margin around each frame's cell
    std::vector<bool> painted[3];  // by SpriteVariant, then frame
    bool paint_failed = false;
    std::uint64_t drawn = 0;  // the last frame it was drawn in (SpriteState::frame)
    // Every frame, painted on workers (sprite_paint_ahead): runs of `ahead_run` frames, in
    // order; a run taken is left empty.
    std::vector<std::future<std::vector<Painted>>> ahead;
    int ahead_run = 1;
    // Frames of several painted ahead, taken from their run and not yet in the texture.
    std::vector<std::optional<Canvas>> waiting;
};

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct SpriteState {
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::unordered_map<std::string, SpriteId, NameHash, std::equal_to<>> by_name;
    std::vector<SpriteResolver> resolvers;
    std::unordered_set<std::string, NameHash, std::equal_to<>> modules;  // installed ones
    std::string module;  // the module installing now
    std::size_t clashes = 0;
    std::size_t textures_made = 0;
    std::size_t pixels_uploaded = 0;
    std::uint64_t frame = 0;  // frames the window began drawing
    std::vector<SpriteId> waiting;  // sprites with frames painted ahead not yet uploaded
    bool resolving = false;
};

SpriteState& st() {
    static SpriteState s;
    return s;
}

Sprite* get(SpriteId id) {
    if (id < 0 || static_cast<std::size_t>(id) >= st().sprites.size()) return nullptr;
    return st().sprites[id].get();
}

bool ahead_pending(const Sprite& s) {
    return !s.ahead.empty() || !s.waiting.empty();
}

void drop(Sprite& s) {
    // The painters may still be reading the definition.
    for (auto& f : s.ahead)
        if (f.valid()) f.wait();
    s.ahead.clear();
    s.waiting.clear();
    for (auto*& t : s.tex) {
        if (t) SDL_DestroyTexture(t);
        t = nullptr;
    }
}

void recolour(std::vector<unsigned char>& px, SpriteVariant variant) {
    if (variant == SpriteVariant::flat_white) {
        for (std::size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
    } else if (variant == SpriteVariant::grey) {
        for (std::size_t i = 0; i < px.size(); i += 4) {
            const int l = (px[i] * 77 + px[i + 1] * 150 + px[i + 2] * 29) >> 8;
            px[i] = px[i + 1] = px[i + 2] = static_cast<unsigned char>(l);
        }
    }
}

// The part of a picture to keep: inside its clear edges, with one clear pixel around it where
// there is one, so a scaled draw blends its rim into clear as the whole picture would. The
// whole picture when that saves little.
Box kept_part(const Canvas& cv) {
    const int w = cv.width(), h = cv.height();
    const auto& px = cv.pixels();
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = &px[static_cast<std::size_t>(y) * w * 4];
        int first = -1;
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3]) {
                first = x;
                break;
            }
        if (first < 0) continue;
        int last = w - 1;
        while (!row[last * 4 + 3]) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) return Box{0, 0, 1, 1};  // all clear
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(w - 1, x1 + 1);
    y1 = std::min(h - 1, y1 + 1);
    const Box b{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    if (static_cast<long long>(b.w) * b.h * 10 > static_cast<long long>(w) * h * 9)
        return Box{0, 0, w, h};
    return b;
}

// Part of a picture `width` pixels wide.
SDL_Texture* upload_part(const std::vector<unsigned char>& px, int width, const Box& b) {
    st().pixels_uploaded += static_cast<std::size_t>(b.w) * b.h;
    return video::upload_rgba(&px[(static_cast<std::size_t>(b.y) * width + b.x) * 4], b.w, b.h,
                              width * 4);
}

// The cell of a frame of several in the texture, margin included.
SDL_Rect cell(const Sprite& s, int frame) {
    const int cw = s.info.w + 2 * s.pad, ch = s.info.h + 2 * s.pad;
    return SDL_Rect{(frame % s.cols) * cw, (frame / s.cols) * ch, cw, ch};
}

// Takes the run of frames painted ahead that holds `frame` (waiting for it if need be).
void take_run(Sprite& s, int frame) {
    const std::size_t run = static_cast<std::size_t>(frame / std::max(1, s.ahead_run));
    if (run >= s.ahead.size() || !s.ahead[run].valid()) return;
    std::vector<Painted> done = s.ahead[run].get();
    if (s.waiting.empty()) {
        s.waiting.resize(static_cast<std::size_t>(s.info.frames));
        st().waiting.push_back(s.id);
    }
    const int first = static_cast<int>(run) * s.ahead_run;
    for (std::size_t i = 0; i < done.size(); ++i)
        s.waiting[static_cast<std::size_t>(first) + i] = std::move(done[i].canvas);
    if (std::none_of(s.ahead.begin(), s.ahead.end(), [](const auto& f) { return f.valid(); }))
        s.ahead.clear();
}

// Sends a frame of several to its cell, each edge repeated into the margin: drawn scaled, a
// frame's rim then blends as a picture of its own would, never with its neighbour's pixels,
// and no cell needs its pixels set before its frame is painted.
void paint_frame(Sprite& s, SpriteVariant variant, int frame) {
    const int v = static_cast<int>(variant);
    const int fw = s.info.w, fh = s.info.h, p = s.pad;
    std::optional<Canvas> cv;
    if (variant == SpriteVariant::normal) {
        take_run(s, frame);
        if (!s.waiting.empty()) {
            cv = std::move(s.waiting[static_cast<std::size_t>(frame)]);
            s.waiting[static_cast<std::size_t>(frame)].reset();
        }
    }
    if (!cv) {
        cv.emplace(fw, fh);
        if (s.painter) s.painter(*cv, frame);
    }
    const SDL_Rect r = cell(s, frame);
    std::vector<unsigned char> px(static_cast<std::size_t>(r.w) * r.h * 4);
    const auto& src = cv->pixels();
    for (int y = 0; y < r.h; ++y) {
        const int sy = std::clamp(y - p, 0, fh - 1);
        const unsigned char* from = &src[static_cast<std::size_t>(sy) * fw * 4];
        unsigned char* to = &px[static_cast<std::size_t>(y) * r.w * 4];
        std::copy_n(from, fw * 4, to + p * 4);
        for (int i = 0; i < p; ++i) {
            std::copy_n(from, 4, to + i * 4);
            std::copy_n(from + (fw - 1) * 4, 4, to + (p + fw + i) * 4);
        }
    }
    recolour(px, variant);
    SDL_UpdateTexture(s.tex[v], &r, px.data(), r.w * 4);
    st().pixels_uploaded += static_cast<std::size_t>(r.w) * r.h;
    s.painted[v][static_cast<std::size_t>(frame)] = true;
}

// A sprite of one frame: the kept part of its picture (painted ahead, or now). Several: a grid
// of cells no wider than 4096 pixels, so a sprite binds once, each frame sent when first drawn.
bool make_texture(Sprite& s, SpriteVariant variant) {
    if (s.paint_failed) return false;
    const int fw = s.info.w, fh = s.info.h;
    const int v = static_cast<int>(variant);
    s.painted[v].assign(static_cast<std::size_t>(s.info.frames), false);
    SDL_Texture*& slot = s.tex[v];
    if (s.info.frames == 1) {
        std::optional<Painted> p;
        if (variant == SpriteVariant::normal && !s.ahead.empty() && s.ahead[0].valid()) {
            std::vector<Painted> done = s.ahead[0].get();
            if (!done.empty()) p = std::move(done[0]);
            s.ahead.clear();
        }
        if (!p) {
            Canvas cv(fw, fh);
            if (s.painter) s.painter(cv, 0);
            const Box keep = kept_part(cv);
            p = Painted{std::move(cv), keep};
        }
        if (variant == SpriteVariant::normal) {
            slot = upload_part(p->canvas.pixels(), fw, p->keep);
        } else {
            // The variants recolour, never change the alpha: the same part is kept.
            std::vector<unsigned char> px = p->canvas.pixels();
            recolour(px, variant);
            slot = upload_part(px, fw, p->keep);
        }
        s.part[v] = p->keep;
        s.painted[v][0] = true;
    } else {
        // Set once for every variant: they share the layout.
        s.pad = fw + 2 <= 4096 && fh + 2 <= 4096 ? 1 : 0;
        const int cw = fw + 2 * s.pad, ch = fh + 2 * s.pad;
        // As few rows as fit in 4096 pixels, then as few columns as those rows need: no
        // unused cells beyond the last row's.
        const int widest = std::max(1, std::min(s.info.frames, 4096 / cw));
        const int rows = (s.info.frames + widest - 1) / widest;
        s.cols = (s.info.frames + rows - 1) / rows;
        slot = video::upload_rgba(nullptr, cw * s.cols, ch * rows);
    }
    if (!slot) {
        s.paint_failed = true;
        log_warn("sprites: cannot make the texture of " + s.name);
        return false;
    }
    ++st().textures_made;
    return true;
}

// After the first frames: the frames painted ahead and not drawn yet go up a few a frame, so
// their pictures do not stay in memory beside their texture.
void upload_waiting(std::size_t budget_pixels) {
    auto& list = st().waiting;
    std::size_t spent = 0;
    while (!list.empty() && spent < budget_pixels) {
        Sprite* s = get(list.back());
        if (!s || s->waiting.empty() || !s->tex[0]) {
            if (s && !s->tex[0]) s->waiting.clear();
            list.pop_back();
            continue;
        }
        for (int f = 0; f < s->info.frames && spent < budget_pixels; ++f) {
            if (s->painted[0][static_cast<std::size_t>(f)]) continue;
            const std::size_t run = static_cast<std::size_t>(f / std::max(1, s->ahead_run));
            // Still painting: left for a later frame rather than waited for.
            if (run < s->ahead.size() && s->ahead[run].valid() &&
                s->ahead[run].wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return;
            paint_frame(*s, SpriteVariant::normal, f);
            spent += static_cast<std::size_t>(s->info.w) * s->info.h;
        }
        if (std::all_of(s->painted[0].begin(), s->painted[0].end(), [](bool b) { return b; })) {
            s->waiting.clear();
            s->ahead.clear();
            list.pop_back();
        }
    }
}

// The variant's texture made and `frame` (wrapped into the sprite's frames) sent to it; false
// when there is no texture.
bool frame_ready(Sprite& s, SpriteVariant variant, int& frame) {
    const int v = static_cast<int>(variant);
    if (!s.tex[v] && !make_texture(s, variant)) return false;
    const int n = s.info.frames;
    frame %= n;
    if (frame < 0) frame += n;
    if (!s.painted[v][static_cast<std::size_t>(frame)]) paint_frame(s, variant, frame);
    return true;
}

}  // namespace

SpriteId sprite_define(const std::string& name, SpriteInfo info, SpritePainter painter) {
    info.w = std::clamp(info.w, 1, 4096);
    info.h = std::clamp(info.h, 1, 4096);
    info.frames = std::clamp(info.frames, 1, 256);
    auto& s = st();
    auto it = s.by_name.find(name);
    if (it != s.by_name.end()) {
        // Two pictures under one name: whoever draws it would get one or the other depending
        // on which screen came first.
        const Sprite* first = get(it->second);
        ++s.clashes;
        log_error("sprites: " + name + " is defined again" +
                  (s.module.empty() ? std::string() : " by " + s.module) + "; the first" +
                  (first->owner.empty() ? std::string() : " (" + first->owner + ")") +
                  " stays");
        return it->second;
    }
    auto sp = std::make_unique<Sprite>();
    sp->id = static_cast<SpriteId>(s.sprites.size());
    sp->name = name;
    sp->owner = s.module;
    sp->info = info;
    sp->painter = std::move(painter);
    const SpriteId id = static_cast<SpriteId>(s.sprites.size());
    s.sprites.push_back(std::move(sp));
    s.by_name.emplace(name, id);
    return id;
}

SpriteModule::SpriteModule(std::string_view name) : previous_(st().module) {
    auto& s = st();
    // Looked up first: modules are asked every frame by what draws them.
    before_ = s.modules.find(name) != s.modules.end();
    if (!before_) s.modules.emplace(name);
    s.module = std::string(name);
}

SpriteModule::~SpriteModule() {
    st().module = std::move(previous_);
}

const std::string& sprite_owner(std::string_view name) {
    static const std::string none;
    const auto it = st().by_name.find(name);
    const Sprite* s = it == st().by_name.end() ? nullptr : get(it->second);
    return s ? s->owner : none;
}

bool sprite_module_installed(std::string_view module) {
    return st().modules.find(module) != st().modules.end();
}

std::size_t sprite_clashes() {
    return st().clashes;
}

namespace {
bool window_expected = false;
}  // namespace

void sprites_expect_window(bool expected) {
    window_expected = expected;
}

void sprite_paint_ahead(std::string_view name) {
    Sprite* s = get(sprite_find(name));
    if (!s || !(video::renderer() || window_expected) || ahead_pending(*s) || s->tex[0] ||
        !s->painter)
        return;
    // A few runs of frames, so a sprite of many frames keeps several workers busy.
    const int n = s->info.frames;
    const int per = std::max(1, (n + 5) / 6);
    s->ahead_run = per;
    for (int first = 0; first < n; first += per) {
        const int last = std::min(n, first + per);
        s->ahead.push_back(
            std::async(std::launch::async, [info = s->info, painter = s->painter, first, last] {
                std::vector<Painted> out;
                for (int f = first; f < last; ++f) {
                    Canvas cv(info.w, info.h);
                    painter(cv, f);
                    // Found here rather than at the first draw.
                    const Box keep = info.frames == 1 ? kept_part(cv) : Box{};
                    out.push_back(Painted{std::move(cv), keep});
                }
                return out;
            }));
    }
}

void sprite_add_resolver(SpriteResolver r) {
    st().resolvers.push_back(std::move(r));
}

SpriteId sprite_find(std::string_view name) {
    auto& s = st();
    auto it = s.by_name.find(name);
    if (it != s.by_name.end()) return it->second;
    if (s.resolving || name.empty()) return kNoSpriteId;
    s.resolving = true;
    bool made = false;
    for (auto& r : s.resolvers) {
        if (r(name)) {
            made = true;
            break;
        }
    }
    s.resolving = false;
    if (!made) return kNoSpriteId;
    it = s.by_name.find(name);
    return it == s.by_name.end() ? kNoSpriteId : it->second;
}

bool sprite_exists(std::string_view name) {
    return sprite_find(name) != kNoSpriteId;
}

const std::string& sprite_get_name(SpriteId id) {
    static const std::string none;
    Sprite* s = get(id);
    return s ? s->name : none;
}

SpriteInfo sprite_get_info(SpriteId id) {
    Sprite* s = get(id);
    return s ? s->info : SpriteInfo{};
}

int sprite_get_width(std::string_view n) {
    Sprite* s = get(sprite_find(n));
    return s ? s->info.w : 0;
}
int sprite_get_height(std::string_view n) {
    Sprite* s = get(sprite_find(n));
    return s ? s->info.h : 0;
}
int sprite_get_number(std::string_view n) {
    Sprite* s = get(sprite_find(n));
    return s ? s->info.frames : 0;
}
double sprite_get_xoffset(std::string_view n) {
    Sprite* s = get(sprite_find(n));
    return s ? s->info.xorigin : 0;
}
double sprite_get_yoffset(std::string_view n) {
    Sprite* s = get(sprite_find(n));
    return s ? s->info.yorigin : 0;
}

SpriteFrame sprite_frame(SpriteId id, int frame, SpriteVariant variant) {
    Sprite* s = get(id);
    if (!s || !video::renderer()) return {};
    s->drawn = st().frame;
    if (!frame_ready(*s, variant, frame)) return {};
    SpriteFrame out;
    out.tex = s->tex[static_cast<int>(variant)];
    if (s->info.frames == 1) {
        const Box& b = s->part[static_cast<int>(variant)];
        out.w = b.w;
        out.h = b.h;
        out.ox = b.x;
        out.oy = b.y;
    } else {
        const SDL_Rect c = cell(*s, frame);
        out.w = s->info.w;
        out.h = s->info.h;
        out.sx = c.x + s->pad;
        out.sy = c.y + s->pad;
    }
    return out;
}

void sprite_upload_frames(std::string_view name, const std::vector<int>& frames) {
    Sprite* s = get(sprite_find(name));
    if (!s || !video::renderer()) return;
    for (int f : frames)
        if (!frame_ready(*s, SpriteVariant::normal, f)) return;
}

Canvas sprite_paint(SpriteId id, int frame) {
    Sprite* s = get(id);
    if (!s) return Canvas(1, 1);
    Canvas cv(s->info.w, s->info.h);
    const int n = s->info.frames;
    frame %= n;
    if (frame < 0) frame += n;
    if (s->painter) s->painter(cv, frame);
    return cv;
}

std::size_t sprite_count() {
    return st().sprites.size();
}
std::size_t sprite_textures_made() {
    return st().textures_made;
}
std::size_t sprite_pixels_uploaded() {
    return st().pixels_uploaded;
}
std::size_t sprite_frames_waiting() {
    std::size_t n = 0;
    for (const auto& sp : st().sprites) {
        if (!sp || !ahead_pending(*sp)) continue;
        const std::vector<bool>& done = sp->painted[0];
        for (int f = 0; f < sp->info.frames; ++f)
            n += done.size() > static_cast<std::size_t>(f) && done[static_cast<std::size_t>(f)] ? 0 : 1;
    }
    return n;
}

namespace {
// Textures gone and nothing marked painted: the next draw paints it again.
void release(Sprite& s) {
    drop(s);
    for (auto& p : s.painted) p.clear();
}
}  // namespace

void sprite_release(std::string_view name) {
    const auto it = st().by_name.find(name);
    if (it == st().by_name.end()) return;
    if (Sprite* s = get(it->second)) release(*s);
}

std::size_t sprite_release_unseen(int frames) {
    const std::uint64_t now = st().frame;
    const auto keep = static_cast<std::uint64_t>(std::max(0, frames));
    const std::uint64_t since = now > keep ? now - keep : 0;
    std::size_t n = 0;
    for (auto& sp : st().sprites) {
        // Painted ahead and not drawn yet: about to be shown, and its painters still run.
        if (!sp || sp->info.frames < 2 || ahead_pending(*sp) || sp->drawn >= since) continue;
        if (!sp->tex[0] && !sp->tex[1] && !sp->tex[2]) continue;
        release(*sp);
        ++n;
    }
    return n;
}

std::vector<std::pair<std::string, std::size_t>> sprite_texture_sizes() {
    std::vector<std::pair<std::string, std::size_t>> out;
    for (const auto& sp : st().sprites) {
        if (!sp) continue;
        const int cw = sp->info.w + 2 * sp->pad, ch = sp->info.h + 2 * sp->pad;
        const int rows = (sp->info.frames + sp->cols - 1) / std::max(1, sp->cols);
        const std::size_t grid = static_cast<std::size_t>(cw) * sp->cols * ch * rows * 4;
        for (int v = 0; v < 3; ++v) {
            if (!sp->tex[v]) continue;
            const Box& b = sp->part[v];
            const std::size_t bytes =
                sp->info.frames == 1 ? static_cast<std::size_t>(b.w) * b.h * 4 : grid;
            out.emplace_back(sp->name + (v == 1 ? " (white)" : v == 2 ? " (grey)" : ""), bytes);
        }
    }
    return out;
}

void sprites_clear() {
    auto& s = st();
    for (auto& sp : s.sprites) drop(*sp);
    s.sprites.clear();
    s.by_name.clear();
    s.resolvers.clear();
    s.modules.clear();
    s.waiting.clear();
    s.clashes = 0;
}

namespace video {
void sprites_frame_begins() {
    // From the second frame drawn on, once the first is on screen.
    if (++st().frame > 1 && !st().waiting.empty()) upload_waiting(kWaitingPixelsPerFrame);
}

void sprites_drop_textures() {
    for (auto& sp : st().sprites) {
        drop(*sp);
        sp->paint_failed = false;
    }
}
}  // namespace video

}  // namespace kv
