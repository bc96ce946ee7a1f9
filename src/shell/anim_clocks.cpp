/*
 * Runs three undrawn objects whose image_index serves as a shared frame counter for animations.
 * Each on_step sets image_speed again from the global battle speed, so a changed speed takes hold
 * at the next step. The anim_ticker functions look the objects up in the scene each time and keep
 * no pointer.
 */
#include "shell/anim_clocks.h"

#include <cmath>

#include "platform/engine/scene.h"
#include "rules/globals.h"

namespace kv {
namespace {

constexpr const char* kMainLayer = "main_layer";

// Frames per step at the battle's speed; a broken speed value stops no clock for good.
double clock_speed() {
    // 1.6 gives 1.0 and 3.2 gives 2.0. Negative, infinite and NaN values fall back to 1.0; 0 is
    // accepted and holds the clocks still.
    const double s = globals().anim_speed / 1.6;
    return std::isfinite(s) && s >= 0 ? s : 1.0;
}

template <class T>
double frame_of(Scene& scene) {
    T* t = scene.first<T>();
    return t ? t->image_index : 0;
}

}  // namespace

void o_sprite_anim_ticker::on_create() {
    sprite_index = "s_anim_ticker";
    image_speed = clock_speed();
}

void o_sprite_anim_ticker::on_step() {
    image_speed = clock_speed();
}

void o_sprite_anim_ticker2::on_create() {
    sprite_index = "s_anim_ticker2";
    image_speed = 1.25;
}

void o_sprite_anim_ticker2::on_step() {
    image_speed = 1.25 * clock_speed();
    const int whole = static_cast<int>(std::floor(image_index));
    // With 20 frames, index 0.4 gives 19 and 7.6 gives 12; an index of 20 or more would go
    // negative and is held at 0.
    image_index_reversed = kAnimTicker2Frames - 1 - whole;
    if (image_index_reversed < 0) image_index_reversed = 0;
}

void o_sprite_anim_ticker3::on_create() {
    sprite_index = "s_anim_ticker3";
    image_speed = clock_speed();
}

void o_sprite_anim_ticker3::on_step() {
    image_speed = clock_speed();
}

void create_anim_clocks(Scene& scene) {
    define_anim_clock_sprites();
    if (!scene.first<o_sprite_anim_ticker>()) scene.create<o_sprite_anim_ticker>(kMainLayer, 0, 0);
    if (!scene.first<o_sprite_anim_ticker2>())
        scene.create<o_sprite_anim_ticker2>(kMainLayer, 0, 0);
    if (!scene.first<o_sprite_anim_ticker3>())
        scene.create<o_sprite_anim_ticker3>(kMainLayer, 0, 0);
}

double anim_ticker_frame(Scene& scene) {
    return frame_of<o_sprite_anim_ticker>(scene);
}
double anim_ticker2_frame(Scene& scene) {
    return frame_of<o_sprite_anim_ticker2>(scene);
}
double anim_ticker3_frame(Scene& scene) {
    return frame_of<o_sprite_anim_ticker3>(scene);
}

void anim_ticker_reset(Scene& scene) {
    if (o_sprite_anim_ticker* t = scene.first<o_sprite_anim_ticker>()) t->image_index = 0;
}

}  // namespace kv
