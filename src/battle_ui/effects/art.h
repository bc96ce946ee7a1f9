#pragma once
// The pictures of the counters, the flying tokens and the battle's effects, drawn by code: the
// action hex with its wedges, the full-energy mark, the spark token, the heart and chest marks,
// the ink stain, the dust puff, the speech marks and every spell's effect animation.
#include <string>
#include <string_view>

#include "platform/video/canvas.h"
#include "platform/video/colour.h"

namespace kv {

// Registers the sprites (idempotent) and the resolver that paints the effect animations
// ("s_effect_..." and the kinds' hit pictures) on first use.
void effects_art_register();

// Art sizes the counters and tokens are laid out by (unscaled art units).
inline constexpr int kHexArt = 200;       // s_energy_hex
inline constexpr int kSparkTokenArt = 120;  // s_spark_token
inline constexpr int kEffectArt = 256;     // the effect animations
// The mana drop (s_mana) and the effects are drawn larger than their scales say: the art is
// smaller than the sizes those scales are meant for.
inline constexpr double kManaArtScale = 1.5;
inline constexpr double kEffectArtScale = 1.8;

// The hex's six slots, clockwise from the upper right: offsets from the centre in the units
// the token layout multiplies (see wait_items.h).
Pt hex_slot_offset(int slot);

// How a spell's or hit's animation looks, from its sprite name.
enum class EffectMotif { burst, ring, spiral, rise, beam, splash, spikes, cloud, bolt };
struct EffectLook {
    EffectMotif motif = EffectMotif::burst;
    Colour colour{255, 255, 255};
    int frames = 20;
};
EffectLook effect_look(std::string_view sprite);

}  // namespace kv
