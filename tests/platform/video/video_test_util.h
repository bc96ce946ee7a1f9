#pragma once
// Shared by the video tests: a software renderer drawing into a memory surface (the same
// pixels on every run, no display needed) and the fonts the tests write with.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/video/fonts.h"
#include "platform/video/sdl_video.h"

namespace kv::testing_video {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class SoftwareTarget {
  public:
    SoftwareTarget(int w, int h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (renderer_) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            video_attach(nullptr, renderer_);
        }
    }
    ~SoftwareTarget() {
        video_detach();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    SDL_Surface* surface() const { return surface_; }
    Rgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
        const auto* p =
            static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // Mean colour of a square of side 2r+1.
    Rgb mean(int cx, int cy, int r) const {
        long sr = 0, sg = 0, sb = 0, n = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                const Rgb c = at(x, y);
                sr += c.r, sg += c.g, sb += c.b, ++n;
            }
        return {static_cast<int>(sr / n), static_cast<int>(sg / n), static_cast<int>(sb / n)};
    }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Registers the test fonts once: "t_latin" (DejaVu Sans) and the three CJK faces of Noto.
inline FontId latin_font(int px = 28) {
    const std::string name = "t_latin_" + std::to_string(px);
    FontId f = font_find(name);
    if (f == kNoFont) f = font_add_family(name, "DejaVu Sans", false, px);
    return f;
}

inline FontId cjk_font(const std::string& family, int px = 28) {
    const std::string name = "t_" + family + "_" + std::to_string(px);
    FontId f = font_find(name);
    if (f == kNoFont) {
        f = font_add_family(name, family, false, px);
        if (f != kNoFont) font_set_fallback(f, latin_font(px));
    }
    return f;
}

}  // namespace kv::testing_video
