#pragma once
// The pictograms of the run's rules, drawn by code: the perk icons and the skill and level
// icons compose them. Every frame of the sheet is white or in its own colours and can be
// tinted; the helpers draw a frame, a number with a shadow and a caption in menu units.
#include <string>
#include <string_view>

#include "platform/video/art/sprite_art.h"  // side_colour
#include "platform/video/colour.h"

namespace kv {

// Frames of "s_meta_pictos" (kPictoArt square, origin at the centre).
enum Picto : int {
    picto_mana = 0,      // a mana drop
    picto_spark,         // a large energy spark
    picto_deploy,        // a figure dropping onto a hex: the deploy action
    picto_take_back,     // a hand lifting a figure back: the take-back action
    picto_free,          // the free-use mark
    picto_tile_swap,     // two hexes and a turning arrow: the tile swap action
    picto_unit_swap,     // two figures and a turning arrow: the unit swap action
    picto_cooldown,      // an hourglass
    picto_death,         // a death mark (a cross of bones)
    picto_evac,          // the evacuation arrow (white, to tint)
    picto_success,       // the success mark: a tick on a green disc
    picto_reward_frame,  // the kill-reward frame
    picto_hex,           // a small filled hex (white, to tint)
    picto_slot_circle,   // the unit slot
    picto_slot_square,   // the spell slot
    picto_slot_hex,      // the tile slot
    picto_magic_armor,   // feature marks of the convoy
    picto_armor,
    picto_vigilance,
    picto_heart,  // a convoy life
    picto_count
};

inline constexpr int kPictoArt = 200;
inline constexpr const char* kPictoSprite = "s_meta_pictos";

// Registers the sheet (idempotent).
void meta_pictos_register();

// One frame at (x, y), `s` times its art size.
void draw_picto(int frame, double x, double y, double s, Colour c = c_white, double alpha = 1);
// A number or a short sign, centred on (x, y), in the thick font with a dark shadow.
void draw_picto_text(std::string_view text, double x, double y, double s, Colour c = c_white);
// A caption under an icon, in the thin font, centred on (x, y).
void draw_picto_caption(std::string_view text, double x, double y, double s);
// A row of n small hex marks centred on (x, y) (none when n is below 1; at most 8 drawn).
void draw_hex_marks(int n, double x, double y, double s, Colour c);

// An icon's scale this frame: 0.4, 1.1 times that while hovered; it jumps past the goal on the
// frame the pointer comes and then moves a quarter of the remaining way, snapping when close.
double eased_icon_scale(double scale, bool hovered, bool entered);

// "+3", "0", "-1": a value above 0 gets a plus sign.
std::string signed_number(int v);

}  // namespace kv
