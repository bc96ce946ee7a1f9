// The developer panel's look: its badge, its status line and the text field of its prompts.
#include "platform/video/draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/video/canvas.h"
#include "platform/video/sdl_video.h"
#include "platform/video/sprites.h"
#include "shell/dev_panel/dev_panel.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A dark hex badge with a gold cog and a spanner across it.
void paint_badge(Canvas& cv) {
    cv.fill_polygon(Canvas::hex_points(32, 32, 60, 62), Colour{20, 22, 34});
    cv.stroke(Canvas::hex_points(32, 32, 56, 58), 2.5, Colour{255, 160, 64}, 1, true);
    std::vector<Pt> cog;
    for (int k = 0; k < 32; ++k) {
        const double a = k * 2 * kPi / 32;
        // Points pair up on each radius: k 0 and 1 lie at 17, k 2 and 3 at 13, and so on, so the
        // 32 points give eight blunt teeth.
        const double r = (k / 2) % 2 == 0 ? 17 : 13;
        cog.push_back({32 + r * std::cos(a), 32 + r * std::sin(a)});
    }
    cv.fill_polygon(cog, Colour{255, 200, 80});
    // The hub has the badge's own fill colour and so looks like a hole.
    cv.fill_circle(32, 32, 6, Colour{20, 22, 34});
    // The spanner: a bar from lower left to upper right with an open jaw.
    const double ux = std::cos(-kPi / 4), uy = std::sin(-kPi / 4);
    const double nx = -uy, ny = ux;
    // s runs along the bar and t across it. y grows downward, so the angle of minus 45 degrees
    // points to the upper right: at(14, 0) is about (41.9, 22.1).
    auto at = [&](double s, double t) { return Pt{32 + ux * s + nx * t, 32 + uy * s + ny * t}; };
    cv.fill_polygon({at(-22, -3), at(14, -3), at(14, 3), at(-22, 3)}, Colour{220, 226, 236});
    cv.fill_circle(at(18, 0).x, at(18, 0).y, 7, Colour{220, 226, 236});
    // Painted last in the badge's colour, this notch cuts the disc from s 17 to beyond its rim at
    // 25, which opens the jaw outward.
    cv.fill_polygon({at(17, -3), at(27, -3), at(27, 3), at(17, 3)}, Colour{20, 22, 34});
}

FontId thin_font() {
    return font_find(plain_font_name(program_fonts().choice().main_thin));
}

}  // namespace

void dev_panel_art_register() {
    const SpriteModule module("dev_panel_art");
    if (module.installed_before()) return;
    // The origin (32, 32) is the centre, so the badge grows evenly about its position when
    // draw_dev_badge scales it by 1.1.
    sprite_define("s_cheats_panel", SpriteInfo{64, 64, 1, 32, 32},
                  [](Canvas& cv, int) { paint_badge(cv); });
}

void dev_text_input(bool on) {
    if (on)
        text_input_start();
    else
        text_input_stop();
}

void draw_dev_badge(double x, double y, bool lit, const std::string& status, int counter) {
    if (!draw_active()) return;
    draw_sprite_ext("s_cheats_panel", 0, x, y, lit ? 1.1 : 1, lit ? 1.1 : 1, 0, c_white,
                    lit ? 1 : 0.85);
    const FontId f = thin_font();
    draw_set_font(f);
    draw_set_halign(fa_center);
    draw_set_valign(fa_top);
    // A counter of 0 is not shown, and the status line then moves up from y + 80 to y + 40.
    if (counter != 0) draw_text_colour(x, y + 50, std::to_string(counter), c_white, 1);
    if (!status.empty()) {
        // Right-aligned under the badge, so a long line runs into the screen, not off it.
        draw_set_halign(fa_right);
        draw_text_transformed(x + 40, y + (counter != 0 ? 80 : 40), status, 0.7, 0.7, 0);
    }
    draw_set_halign(fa_left);
    draw_set_valign(fa_middle);
}

void draw_dev_prompt(const DevPrompt& p, double gui_w, double gui_h, int frame) {
    if (!draw_active()) return;
    const FontId f = thin_font();
    draw_set_font(f);
    // Measured in the font set just above, so the font must be chosen first; 24 is the floor for
    // small fonts.
    const double line_h = std::max(24.0, string_height("Ag") + 6);
    const double w = std::clamp(gui_w * 0.45, 480.0, 760.0);
    // Three rows cover the field, the hint and spare room. With two lines, no refusal and a line_h
    // of 24, h is 168 and the drawing below uses 132 of it. Another row drawn below needs a row
    // here too.
    const double rows = static_cast<double>(p.lines.size()) + 3 + (p.refused.empty() ? 0 : 1);
    const double h = rows * line_h + 48;
    const double x0 = (gui_w - w) / 2, y0 = (gui_h - h) / 2;

    // A dim veil over the game, then the box.
    const double alpha = draw_get_alpha();
    // Only the caller's alpha is saved and put back; colour and alignment end at fixed values, and
    // the thin font stays set.
    draw_set_alpha(0.45);
    draw_rectangle_colour(0, 0, gui_w, gui_h, c_black, c_black, c_black, c_black, false);
    draw_set_alpha(0.95);
    const Colour box{22, 26, 40};
    draw_rectangle_colour(x0, y0, x0 + w, y0 + h, box, box, box, box, false);
    draw_set_alpha(1);
    const Colour gold{255, 200, 80};
    draw_set_colour(gold);
    draw_rectangle(x0, y0, x0 + w, y0 + h, true);

    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    double ty = y0 + 16;
    for (const std::string& l : p.lines) {
        draw_text_colour(x0 + 20, ty, l, c_white, 1);
        ty += line_h;
    }
    // The field: the default shows selected until the first key replaces it.
    ty += 6;
    const double fx = x0 + 20, fw = w - 40, fh = line_h + 4;
    const Colour field{8, 10, 16};
    draw_rectangle_colour(fx, ty, fx + fw, ty + fh, field, field, field, field, false);
    draw_set_colour(Colour{120, 130, 160});
    draw_rectangle(fx, ty, fx + fw, ty + fh, true);
    // This width places both the selection's right edge and the caret, so it has to be measured in
    // the font that draws the text.
    const double tw = string_width(p.text);
    if (p.fresh && !p.text.empty()) {
        const Colour sel{60, 90, 160};
        draw_rectangle_colour(fx + 6, ty + 3, fx + 8 + tw, ty + fh - 3, sel, sel, sel, sel, false);
    }
    draw_text_colour(fx + 8, ty + 4, p.text, c_white, 1);
    // Integer division shows the caret for frames 0 to 29 and hides it for 30 to 59.
    if ((frame / 30) % 2 == 0) {
        draw_set_colour(c_white);
        draw_line_width(fx + 10 + tw, ty + 4, fx + 10 + tw, ty + fh - 4, 2);
    }
    ty += fh + 10;
    if (!p.refused.empty()) {
        draw_text_colour(x0 + 20, ty, p.refused, Colour{255, 110, 90}, 1);
        ty += line_h;
    }
    draw_text_colour(x0 + 20, ty, "Enter: OK    Esc: cancel    Backspace: delete",
                     Colour{170, 176, 196}, 1);
    draw_set_colour(c_white);
    draw_set_alpha(alpha);
    draw_set_valign(fa_middle);
}

}  // namespace kv
