/*
 * Holds the sprite lookups and draw hook shared by all instances, and works out an instance's
 * frame count and collision box from them. Setting a lookup steps a shared epoch; image_number
 * compares that epoch and the sprite name with its cached copies and refreshes frames and size
 * together. bbox relies on that refresh before it reads the cached size. Without a lookup a sprite
 * counts as one frame of size zero.
 */
#include "platform/engine/instance.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/engine/backend.h"
#include "platform/engine/scene.h"

namespace kv {

namespace {
SpriteFramesLookup g_frames = nullptr;
SpriteSizeLookup g_size = nullptr;
DrawSelfHook g_draw_self = nullptr;
// Bumped when a lookup changes, so every instance's cached sprite data is refreshed.
unsigned g_epoch = 1;
}  // namespace

void set_sprite_frames_lookup(SpriteFramesLookup fn) {
    g_frames = fn;
    ++g_epoch;
}
void set_sprite_size_lookup(SpriteSizeLookup fn) {
    g_size = fn;
    ++g_epoch;
}
void set_draw_self_hook(DrawSelfHook hook) {
    g_draw_self = hook;
}
DrawSelfHook draw_self_hook() {
    return g_draw_self;
}

// Never below 1, so the animation code can take a remainder by the result.
int sprite_frames(const std::string& sprite) {
    if (sprite.empty() || !g_frames) return 1;
    const int n = g_frames(sprite);
    return n < 1 ? 1 : n;
}

SpriteSize sprite_size(const std::string& sprite) {
    if (sprite.empty() || !g_size) return {};
    SpriteSize s = g_size(sprite);
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(s.w > 0) || !(s.h > 0)) return {};
    return s;
}

namespace {
// Sprite names are short: compared in line, without a library call for the common match.
bool same_name(const std::string& a, const std::string& b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    // The last eight bytes are compared first, since numbered names tend to differ at the end. Up
    // to 16 bytes two overlapping reads cover everything: for length 12 they are bytes 4 to 11 and
    // 0 to 7.
    if (n >= 8) {
        std::uint64_t x, y, u, v;
        std::memcpy(&x, p + n - 8, 8);
        std::memcpy(&y, q + n - 8, 8);
        if (x != y) return false;
        if (n <= 16) {
            std::memcpy(&u, p, 8);
            std::memcpy(&v, q, 8);
            return u == v;
        }
        return std::memcmp(p, q, n - 8) == 0;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}
}  // namespace

// A new instance has epoch 0 while the shared one starts at 1, so its first call fills the cache.
int Instance::image_number() const {
    if (cached_epoch_ != g_epoch || !same_name(cached_sprite_, sprite_index)) {
        cached_sprite_ = sprite_index;
        cached_frames_ = sprite_frames(sprite_index);
        cached_size_ = sprite_size(sprite_index);
        cached_epoch_ = g_epoch;
    }
    return cached_frames_;
}

BBox Instance::bbox() const {
    double l, t, r, b;
    if (has_bbox_) {
        l = bbox_.left * image_xscale;
        r = bbox_.right * image_xscale;
        t = bbox_.top * image_yscale;
        b = bbox_.bottom * image_yscale;
    } else {
        image_number();  // refreshes the cached size
        const SpriteSize& s = cached_size_;
        if (!(s.w > 0) || !(s.h > 0)) return {};
        // With a width of 32, an origin of 16 and a scale of -2, l is 32 and r is -32; the swap
        // below makes that -32 to 32.
        l = -s.xorigin * image_xscale;
        r = (s.w - s.xorigin) * image_xscale;
        t = -s.yorigin * image_yscale;
        b = (s.h - s.yorigin) * image_yscale;
    }
    // A negative scale mirrors the box.
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    BBox box{x + l, y + t, x + r, y + b};
    // A box with NaN or infinite edges would upset comparisons in queries, so it becomes the empty
    // box.
    if (!std::isfinite(box.left) || !std::isfinite(box.right) || !std::isfinite(box.top) ||
        !std::isfinite(box.bottom))
        return {};
    return box;
}

void Instance::set_bbox(double left, double top, double right, double bottom) {
    bbox_ = BBox{left, top, right, bottom};
    has_bbox_ = true;
}

void Instance::draw_self() const {
    if (g_draw_self && !sprite_index.empty()) g_draw_self(*this);
}

const std::string& Instance::layer_name() const {
    static const std::string none;
    return scene_ ? scene_->layer_name(layer_) : none;
}

}  // namespace kv
