/*
 * Paints the menu area as a gradient with the title and version over it, placing everything from
 * menu_area() so that it follows the area's size.
 */
#include "shell/standin_objects.h"

#include <string>

#include "platform/video/draw.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/text/fonts_choice.h"

namespace kv {

void o_main_menu_title::on_draw() {
    const MenuArea area = menu_area();
    const double w = area.w, h = area.h, top = area.y0;
    draw_set_alpha(1);
    draw_rectangle_colour(0, top, w, top + h, make_colour_rgb(24, 30, 46),
                          make_colour_rgb(24, 30, 46), make_colour_rgb(10, 12, 20),
                          make_colour_rgb(10, 12, 20), false);

    const FontId thick = font_find(plain_font_name(program_fonts().choice().main_thick));
    const FontId thin = font_find(plain_font_name(program_fonts().choice().main_thin));
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_set_colour(make_colour_rgb(255, 225, 0));
    draw_set_font(thick);
    // The point is the text's middle: with y0 = 0 and h = 500 the title centres on y = 200.
    draw_text_transformed(w / 2, top + h * 0.4, "KORVANE", 4, 4, 0);
    draw_set_halign(fa_right);
    draw_set_valign(fa_bottom);
    draw_set_colour(c_ltgray);
    draw_set_font(thin);
    draw_text(w - 20, top + h - 16, app().version);
    // Alignment and colour are shared drawing state, so they are put back for whatever draws next.
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_colour(c_white);
}

}  // namespace kv
