#pragma once
// The three shared animation clocks on "main_layer". Each animates a sprite of its own and its
// frame index is the clock that battle, menu and between-battle drawing read; they run at the
// sprites' own speed at normal battle speed (anim_speed 1.6) and faster with the battle.
#include "platform/engine/instance.h"

namespace kv {

class Scene;

// Frames of the clocks' sprites.
inline constexpr int kAnimTickerFrames = 60;
inline constexpr int kAnimTicker2Frames = 20;
inline constexpr int kAnimTicker3Frames = 60;

class o_sprite_anim_ticker : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_draw() override {}
};

// Runs a quarter faster than the others, and backward as image_index_reversed.
class o_sprite_anim_ticker2 : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    int image_index_reversed = kAnimTicker2Frames - 1;
};

class o_sprite_anim_ticker3 : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_draw() override {}
};

// Creates one of each on "main_layer" (none twice) and defines their sprites.
void create_anim_clocks(Scene& scene);

// The clocks' frame indexes, 0 when a clock is missing.
double anim_ticker_frame(Scene& scene);
double anim_ticker2_frame(Scene& scene);
double anim_ticker3_frame(Scene& scene);
// Back to frame 0 (a hovered cell with a unit, so plan animations start from their first frame).
void anim_ticker_reset(Scene& scene);

// Defined by the video side: the clocks' sprites, empty pictures of the frame counts above.
void define_anim_clock_sprites();

}  // namespace kv
