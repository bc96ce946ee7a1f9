#include "platform/video/sprites.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <future>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/log.h"
#include "platform/video/video_context.h"

namespace kv {

namespace {

struct Sprite {
    std::string name;
    std::string owner;  // the art module that defined it
    SpriteInfo info;
    SpritePainter painter;
    SDL_Texture* tex[3] = {nullptr, nullptr, nullptr};  // by SpriteVariant
    int cols = 1;
    std::vector<bool> painted[3];  // by SpriteVariant, then frame
    bool paint_failed = false;
    std::uint64_t drawn = 0;  // the last frame it was drawn in (SpriteState::frame)
    // Every frame, painted on workers (sprite_paint_ahead): runs of frames, in order.
    std::vector<std::future<std::vector<Canvas>>> ahead;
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
    std::uint64_t frame = 0;  // frames the window began drawing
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

void drop(Sprite& s) {
    // The painters may still be reading the definition.
    for (auto& f : s.ahead) f.wait();
    s.ahead.clear();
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

// All frames in one texture, in a grid no wider than 4096 pixels, so a sprite binds once.
// A sprite of several frames starts blank and each frame is painted when first drawn, unless
// its frames were painted ahead.
bool make_texture(Sprite& s, SpriteVariant variant) {
    if (s.paint_failed) return false;
    const int fw = s.info.w, fh = s.info.h;
    s.cols = std::max(1, std::min(s.info.frames, 4096 / std::max(1, fw)));
    const int rows = (s.info.frames + s.cols - 1) / s.cols;
    const int tw = fw * s.cols, th = fh * rows;
    const int v = static_cast<int>(variant);
    s.painted[v].assign(static_cast<std::size_t>(s.info.frames), false);
    SDL_Texture*& slot = s.tex[v];
    if (variant == SpriteVariant::normal && !s.ahead.empty()) {
        // Painted ahead: the whole grid goes up at once.
        std::vector<unsigned char> px(static_cast<std::size_t>(tw) * th * 4, 0);
        int frame = 0;
        for (auto& f : s.ahead) {
            for (const Canvas& cv : f.get()) {
                const int x0 = (frame % s.cols) * fw, y0 = (frame / s.cols) * fh;
                const auto& src = cv.pixels();
                for (int y = 0; y < fh; ++y)
                    std::copy_n(&src[static_cast<std::size_t>(y) * fw * 4], fw * 4,
                                &px[(static_cast<std::size_t>(y0 + y) * tw + x0) * 4]);
                s.painted[v][static_cast<std::size_t>(frame)] = true;
                ++frame;
            }
        }
        s.ahead.clear();
        slot = video::upload_rgba(px.data(), tw, th);
    } else if (s.info.frames == 1) {
        Canvas cv(fw, fh);
        if (s.painter) s.painter(cv, 0);
        if (variant == SpriteVariant::normal) {
            slot = video::upload_rgba(cv.pixels().data(), tw, th);
        } else {
            std::vector<unsigned char> px = cv.pixels();
            recolour(px, variant);
            slot = video::upload_rgba(px.data(), tw, th);
        }
        s.painted[v][0] = true;
    } else {
        const std::vector<unsigned char> blank(static_cast<std::size_t>(tw) * th * 4, 0);
        slot = video::upload_rgba(blank.data(), tw, th);
    }
    if (!slot) {
        s.paint_failed = true;
        log_warn("sprites: cannot make the texture of " + s.name);
        return false;
    }
    ++st().textures_made;
    return true;
}

void paint_frame(Sprite& s, SpriteVariant variant, int frame) {
    const int v = static_cast<int>(variant);
    const int fw = s.info.w, fh = s.info.h;
    Canvas cv(fw, fh);
    if (s.painter) s.painter(cv, frame);
    std::vector<unsigned char> px = cv.pixels();
    recolour(px, variant);
    const SDL_Rect r{(frame % s.cols) * fw, (frame / s.cols) * fh, fw, fh};
    SDL_UpdateTexture(s.tex[v], &r, px.data(), fw * 4);
    s.painted[v][static_cast<std::size_t>(frame)] = true;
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
    if (!s || !(video::renderer() || window_expected) || !s->ahead.empty() || s->tex[0] ||
        !s->painter)
        return;
    // A few runs of frames, so a sprite of many frames keeps several workers busy.
    const int n = s->info.frames;
    const int per = std::max(1, (n + 5) / 6);
    for (int first = 0; first < n; first += per) {
        const int last = std::min(n, first + per);
        s->ahead.push_back(
            std::async(std::launch::async, [info = s->info, painter = s->painter, first, last] {
                std::vector<Canvas> out;
                for (int f = first; f < last; ++f) {
                    out.emplace_back(info.w, info.h);
                    painter(out.back(), f);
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
    SDL_Texture* t = s->tex[static_cast<int>(variant)];
    if (!t) {
        if (!make_texture(*s, variant)) return {};
        t = s->tex[static_cast<int>(variant)];
    }
    const int n = s->info.frames;
    frame %= n;
    if (frame < 0) frame += n;
    if (!s->painted[static_cast<int>(variant)][static_cast<std::size_t>(frame)]) {
        paint_frame(*s, variant, frame);
    }
    SpriteFrame out;
    out.tex = t;
    out.w = s->info.w;
    out.h = s->info.h;
    out.sx = (frame % s->cols) * out.w;
    out.sy = (frame / s->cols) * out.h;
    return out;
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
        if (!sp || sp->info.frames < 2 || !sp->ahead.empty() || sp->drawn >= since) continue;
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
        const int fw = sp->info.w, fh = sp->info.h;
        const int rows = (sp->info.frames + sp->cols - 1) / std::max(1, sp->cols);
        const std::size_t bytes = static_cast<std::size_t>(fw) * sp->cols * fh * rows * 4;
        for (int v = 0; v < 3; ++v)
            if (sp->tex[v]) out.emplace_back(sp->name + (v == 1 ? " (white)" : v == 2 ? " (grey)" : ""), bytes);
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
    s.clashes = 0;
}

namespace video {
void sprites_frame_begins() {
    ++st().frame;
}

void sprites_drop_textures() {
    for (auto& sp : st().sprites) {
        drop(*sp);
        sp->paint_failed = false;
    }
}
}  // namespace video

}  // namespace kv
