/*
 * Draws the hint box that stands beside the pointer, with text alone or with text above an
 * animated picture. Both draw functions take the same path: check that a hint is wanted, read
 * pointer and screen into a HintScreen, measure the marked-up text, let a box function compute the
 * geometry, then draw frame and content from the resulting HintBox. The box functions draw nothing
 * and read no global state, so their layout depends on their arguments alone.
 */
#include "battle_ui/cards/hint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/log.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "platform/video/sprites.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/anim_clocks.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr double kFrameW = 123, kFrameH = 102;
constexpr Colour kFillGrey{128, 128, 128};

// Needs dx, dy, w and h filled in, so the box functions call it last. A box 246 wide to the right
// of the pointer (dx = 1) gets an x scale of -2.
void set_frame_scales(HintBox& b) {
    // The sprite's origin is its shaped corner; a negative scale mirrors it about that corner.
    b.frame_xscale = -b.dx * b.w / kFrameW;
    b.frame_yscale = -b.dy * b.h / kFrameH;
}

// "1.25", "2", never "1.250000".
std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

std::string font_tag() {
    const std::string& f = program_fonts().choice().scrib_thin;
    return f.empty() ? std::string() : "[" + f + "]";
}

// Returns false without an engine, and the caller must then draw nothing. Without a main object
// the size comes from the globals and the scale is derived from the width.
bool screen_now(HintScreen& s) {
    Engine* e = engine_ptr();
    if (!e) return false;
    s.px = e->input().gui_mouse_x();
    s.py = e->input().gui_mouse_y();
    if (const o_main* m = main_object(e->scene())) {
        s.width = m->cur_width;
        s.height = m->cur_height;
        s.gui_scale = m->gui_scale;
    } else {
        s.width = globals().cur_width;
        s.height = globals().cur_height;
        s.gui_scale = gui_scale_for_width(s.width);
    }
    if (!std::isfinite(s.gui_scale) || s.gui_scale <= 0) s.gui_scale = 1;
    return true;
}

bool hint_wanted(const std::string& text) {
    return !text.empty() && app().hints_enabled != 0 && draw_active();
}

// A hint whose picture is not registered still shows its text; the fault is logged once per
// name, not every frame it is drawn.
void missing_picture(const std::string& picture) {
    static std::set<std::string> logged;
    if (logged.insert(picture).second)
        log_error("hint: no sprite named \"" + picture + "\" for a hint's picture");
}

// Both images share position and scales, so the tinted border lands exactly on the grey fill.
void draw_frame(const HintBox& b, Colour border) {
    draw_sprite_ext(kHintFrameSprite, 0, b.x, b.y, b.frame_xscale, b.frame_yscale, 0, kFillGrey, 1);
    draw_sprite_ext(kHintFrameSprite, 1, b.x, b.y, b.frame_xscale, b.frame_yscale, 0, border, 1);
}

}  // namespace

HintBox hint_text_box(const HintScreen& s, double tw, double th, double mw, double mh) {
    const double g = s.gui_scale;
    HintBox b;
    b.content_w = std::max(tw, mw);
    // With a 1920 wide screen, scale 1, px = 1600 and W = 300, the sum 1960 doesn't fit, so dx =
    // -1: x = 1575, w = 340 and cx = 1405.
    const double W = b.content_w;
    // The side tests use the text's size plus a margin, not the box's, and are strict.
    b.dx = s.px + W + 60 * g < s.width ? 1 : -1;
    b.dy = s.py + th + 60 * g > s.height ? -1 : 1;
    b.x = s.px + 25 * g * b.dx;
    b.y = s.py + 25 * g * b.dy;
    const double H = th + mh + 20;
    b.w = W + 40;
    b.h = H + 15;
    b.cx = b.x + b.dx * b.w / 2;
    b.cy = b.y + b.dy * b.h / 2;
    // Below the pointer the text starts 20 under the box's near edge. Above it, y is the bottom
    // edge, so the top is counted back from there: y = 975 and H = 60 give 919, inside a box
    // spanning 900 to 975.
    b.text_top = b.dy > 0 ? b.y + 20 : b.y - H + 4;
    b.more_top = b.text_top + th;
    set_frame_scales(b);
    return b;
}

// The floor of 300 keeps the text column readable beside small pictures: 100 wide at scale 1 gives
// 175, raised to 300, while 200 gives 350.
double hint_picture_width(double picture_w, double picture_scale, double gui_scale) {
    return std::max(300.0, picture_w * picture_scale * gui_scale * 1.75);
}

// `pic_scale` must already include the GUI scale, unlike the separate factors hint_picture_width
// takes; otherwise the height kept for the picture won't match the one drawn.
HintBox hint_picture_box(const HintScreen& s, double content_w, double th, double pic_h,
                         double pic_scale) {
    const double g = s.gui_scale;
    HintBox b;
    b.content_w = content_w;
    const double W = content_w;
    const double ph = pic_h * pic_scale;
    b.dx = s.px + W + 60 * g < s.width ? 1 : -1;
    b.dy = s.py + th + ph + 60 * g > s.height ? -1 : 1;
    b.x = s.px + 25 * g * b.dx;
    b.y = s.py + 25 * g * b.dy;
    const double H = th + ph + 20;
    b.w = W + 40;
    b.h = H + 15;
    b.cx = b.x + b.dx * b.w / 2;
    b.cy = b.y + b.dy * b.h / 2;
    b.text_top = b.dy > 0 ? b.y + 15 : b.y - H + 6;
    // With y = 525, th = 40 and dy = 1 the text starts at 540 and the picture's origin goes to
    // 585.
    b.picture_y = b.text_top + th + 5 * b.dy;
    set_frame_scales(b);
    return b;
}

void draw_hint(const std::string& text, int more, std::uint32_t colour) {
    if (!hint_wanted(text)) return;
    HintScreen s;
    if (!screen_now(s)) return;
    const std::string font = font_tag();
    const std::string body = font + "[scale," + number_text(s.gui_scale) + "]" + text;
    std::string more_line;
    double mw = 0, mh = 0;
    if (more) {
        more_line = font + "[scale,0.75]" + Text("click_for_more");
        const RichSize m = rich_measure(more_line);
        mw = m.w;
        mh = m.h;
    }
    // Measured in two passes: the unwrapped width first, then the height at the final wrap width.
    // Drawing reuses the same `wrap`, so the lines break as they were measured.
    const double tw = rich_measure(body).w;
    RichOptions wrap;
    wrap.wrap_width = std::max(tw, mw);
    wrap.halign = fa_center;
    const double th = rich_measure(body, wrap).h;
    const HintBox b = hint_text_box(s, tw, th, mw, mh);
    // `colour` is packed as 0xRRGGBB: 0xFF8000 gives 255, 128, 0.
    draw_frame(b, make_colour_rgb(static_cast<int>((colour >> 16) & 0xFF),
                                  static_cast<int>((colour >> 8) & 0xFF),
                                  static_cast<int>(colour & 0xFF)));
    rich_draw(b.cx, b.text_top, body, wrap);
    if (more) {
        RichOptions centred;
        centred.halign = fa_center;
        rich_draw(b.cx, b.more_top, more_line, centred);
    }
}

void draw_hint_picture(const std::string& text, const std::string& picture, double scale) {
    if (!hint_wanted(text)) return;
    HintScreen s;
    if (!screen_now(s)) return;
    const double ps = scale * s.gui_scale;
    const SpriteId pic_id = sprite_find(picture);
    const SpriteInfo pic = sprite_get_info(pic_id);
    const bool has_picture = pic_id != kNoSpriteId;
    if (!has_picture) missing_picture(picture);
    // Zero sizes for a missing picture bring the width down to the 300 minimum and reserve no
    // height for it.
    const double pic_w = has_picture ? pic.w : 0, pic_h = has_picture ? pic.h : 0;
    const double W = hint_picture_width(pic_w, scale, s.gui_scale);
    const std::string body = font_tag() + "[scale," + number_text(s.gui_scale) + "]" + text;
    RichOptions wrap;
    wrap.wrap_width = W;
    const double th = rich_measure(body, wrap).h;
    const HintBox b = hint_picture_box(s, W, th, pic_h, ps);
    draw_frame(b, c_white);
    // Unlike draw_hint this sets no halign, so x is the text column's left edge, not its centre.
    rich_draw(b.cx - W / 2, b.text_top, body, wrap);
    if (!has_picture) return;
    const double clock = anim_ticker_frame(engine_ptr()->scene());
    // At least 1, since the modulo below would otherwise divide by zero. With 4 frames a clock of
    // 7.6 gives (7 + 1) % 4 = 0.
    const int frames = std::max(1, pic.frames);
    const int frame = (static_cast<int>(clock) + 1) % frames;
    draw_sprite_ext(picture, frame, b.cx, b.picture_y, ps, ps, 0, c_white, 1);
}

}  // namespace kv
