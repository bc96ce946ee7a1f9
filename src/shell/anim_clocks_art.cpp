// The clocks' sprites live with the video layer's registry: nothing is painted, only the
// frame counts matter.
#include "platform/video/sprites.h"
#include "shell/anim_clocks.h"

namespace kv {

void define_anim_clock_sprites() {
    const SpriteModule module("anim_clocks_art");
    if (module.installed_before()) return;
    const auto define = [](const char* name, int frames) {
        SpriteInfo info;
        info.frames = frames;
        sprite_define(name, info, [](Canvas&, int) {});
    };
    define("s_anim_ticker", kAnimTickerFrames);
    define("s_anim_ticker2", kAnimTicker2Frames);
    define("s_anim_ticker3", kAnimTicker3Frames);
}

}  // namespace kv
