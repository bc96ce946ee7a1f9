#pragma once
// Hint boxes drawn beside the pointer, in screen space (call them from a GUI draw pass).
#include <cstdint>
#include <string>

namespace kv {

// A framed text box; `text` is already localised and may carry markup. `more` adds the
// "click for more" line; `colour` tints the border.
void draw_hint(const std::string& text, int more = 0, std::uint32_t colour = 0xFFFFFF);
// A wider box with the text and an animated picture under it; `scale` is before the GUI scale.
// The picture hangs from the middle of its top edge; an unknown one is logged as an error and
// the box shows its text alone.
void draw_hint_picture(const std::string& text, const std::string& picture, double scale = 1);

// The frame both boxes are drawn with: frame 0 the fill, frame 1 the border. Drawn unmirrored
// it suits a box left of and above the pointer, its shaped corner at the bottom right.
inline constexpr const char* kHintFrameSprite = "s_frame_shaped_inventory_down_right";

// Where a hint box goes, worked out without drawing. Lengths are screen pixels.
struct HintScreen {
    double px = 0, py = 0;              // pointer
    double width = 1280, height = 720;  // cur_width x cur_height
    double gui_scale = 1;
};
struct HintBox {
    int dx = 1, dy = 1;     // +1: right of / below the pointer; -1: left of / above it
    double x = 0, y = 0;    // the box's corner nearest the pointer
    double w = 0, h = 0;    // the box's size
    double cx = 0, cy = 0;  // its centre; the text is centred on cx
    double text_top = 0;
    double more_top = 0;   // the more line of a text box
    double picture_y = 0;  // the picture's anchor of a picture box
    double content_w = 0;  // W: the text's (or the picture's) width the box is made for
    // The frame's scales: stretched to the box and mirrored so the shaped corner points at
    // the pointer.
    double frame_xscale = 1, frame_yscale = 1;
};
// A text box for a text tw wide and th high (wrapped at the box's width), with a more line
// mw x mh (0 x 0 without one).
HintBox hint_text_box(const HintScreen& s, double tw, double th, double mw = 0, double mh = 0);
// The content width of a picture box: at least 300 pixels whatever the GUI scale.
double hint_picture_width(double picture_w, double picture_scale, double gui_scale);
// A picture box for a text th high (wrapped at hint_picture_width) over a picture pic_h high
// at scale s (the picture's scale times the GUI scale).
HintBox hint_picture_box(const HintScreen& s, double content_w, double th, double pic_h,
                         double pic_scale);

}  // namespace kv
