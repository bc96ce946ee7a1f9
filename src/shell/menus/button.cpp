/*
 * Runs the small round button that leads from play back to the main menu. Each step works out from
 * the shell state whether the button shows, whether the mouse is on its disc and which colours it
 * takes, and the end pass of the screen draws from those fields. A click opens nothing itself: it
 * sets paused to pausing and leaves notes in paused_in_battle and paused_in_meta, which the main
 * menu's start button reads to know where to go on.
 */
#include "shell/menus/button.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/video/draw.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu_art.h"
#include "shell/o_main.h"
#include "shell/rules_bridge.h"
#include "shell/shell_links.h"
#include "shell/sound/ids.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/locale.h"

namespace kv {

GameMenuButtonHooks& game_menu_button_hooks() {
    static GameMenuButtonHooks h;
    return h;
}

InstanceId create_game_menu_button_instance(Scene& scene) {
    menu_art_register();
    return scene.create<menu_ui::o_gui_game_menu_button>("main_layer", 0, 0)->id();
}

bool game_menu_button_visible(int battle_phase, const std::string& paused,
                              const std::string& meta_screen) {
    // A battle decides alone: phase 3 hides the button even if paused names the quest list.
    if (battle_phase >= 0) return battle_phase == 0 || battle_phase == 5;
    return meta_screen != "Results" || paused == app_states::quests ||
           paused == app_states::korvapedia;
}

namespace {

constexpr Colour kGold{255, 225, 0};
constexpr Colour kSilver{192, 192, 192};
constexpr Colour kDark{64, 64, 64};

std::string menu_hint_text() {
    const AppState& a = app();
    return Text(device_key("menu_hint", a.steamdeck, a.mobile));
}

// A line in a dark frame at the top centre of the window, for builds without the battle's own.
void plain_hint_on_center(const std::string& hint) {
    const ViewState& vs = view_state();
    const FontId old_font = draw_get_font();
    draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
    // The font must be set before measuring. A text of 200 by 24 gets a frame of 240 by 40.
    const double w = string_width(hint) + 40, h = string_height(hint) + 16;
    const double cx = vs.gui_w / 2, top = 24;
    draw_set_alpha(0.85);
    draw_set_colour(Colour{20, 20, 24});
    draw_rectangle(cx - w / 2, top, cx + w / 2, top + h, false);
    draw_set_alpha(1);
    draw_set_colour(kGold);
    draw_rectangle(cx - w / 2, top, cx + w / 2, top + h, true);
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_set_colour(c_white);
    draw_text(cx, top + h / 2, hint);
    // Font and alignment are shared by later drawing, so they are put back; the colour stays
    // white.
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old_font);
}

}  // namespace

void draw_battle_hint_on_center(const std::string& hint) {
    if (const auto& f = game_menu_button_hooks().draw_hint_on_center)
        f(hint, 0);
    else
        plain_hint_on_center(hint);
}

namespace menu_ui {

void o_gui_game_menu_button::on_create() {
    sprite_index = "s_game_menu_button";
    image_xscale = image_yscale = kScale;
    hint = menu_hint_text();
}

bool o_gui_game_menu_button::covers(double px, double py) const {
    // The sprite's origin is its top-left corner; the disc is centred in it.
    const double cx = x + 100 * image_xscale, cy = y + 100 * image_yscale;
    // At position (0, 0) and scale 0.38 the centre is (38, 38) and the radius 30.4.
    const double r = kRadius * image_xscale;
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

void o_gui_game_menu_button::on_step() {
    // Read again each step, so a change of language or device shows at once.
    hint = menu_hint_text();
    Scene& sc = *scene();
    ShellLinks& links = shell_links();
    Instance* g = links.battle(sc);
    const AppState& a = app();
    visible = game_menu_button_visible(g ? links.battle_phase(*g) : -1, a.paused, a.meta_screen);

    const GameMenuButtonHooks& h = game_menu_button_hooks();
    const bool page_open = h.tutor_splash_open && h.tutor_splash_open();
    Engine* e = engine_ptr();
    Input* in = e ? &e->input() : nullptr;
    // True only with an input present, which is why the click test below may use in without
    // checking it.
    mouse_over = in && visible && !page_open && covers(in->gui_mouse_x(), in->gui_mouse_y());
    blend_bg = mouse_over ? kSilver : kDark;
    blend_frm = mouse_over ? kGold : kSilver;
    blend_fg = kGold;

    if (!mouse_over || !in->mouse_pressed(MouseButton::left)) return;
    play_sound(sound_ids().snd_click);
    AppState& w = app();
    // Leaving these two pages keeps the earlier resume notes, so a battle paused before can still
    // be resumed.
    if (paused_is(app_states::quests) || paused_is(app_states::korvapedia)) {
        w.paused = app_states::pausing;
        return;
    }
    // Written in both cases, so that a 1 from an earlier battle does not linger.
    shared_values().paused_in_battle = g ? 1 : 0;
    // As with Esc, a between-battle screen is remembered for the start button (not the results).
    if (!g && paused_is(app_states::meta) && w.meta_screen != "Results")
        if (o_main* m = main_object()) m->paused_in_meta = 1;
    w.paused = app_states::pausing;
}

void o_gui_game_menu_button::on_draw_gui_end() {
    if (!visible || !draw_active()) return;
    const bool handheld = app().steamdeck && !app().mobile;
    // Drawn at kScale while covers() measures with image_xscale; the two must stay equal for the
    // clickable disc to match the picture.
    draw_sprite_ext(sprite_index, 0, x, y, kScale, kScale, 0, blend_bg, 1);
    draw_sprite_ext(sprite_index, 2, x, y, kScale, kScale, 0, blend_frm, 1);
    draw_sprite_ext(sprite_index, handheld ? 3 : 1, x, y, kScale, kScale, 0, blend_fg, 1);
    if (mouse_over && shell_links().battle(*scene())) draw_battle_hint_on_center(hint);
}

}  // namespace menu_ui

}  // namespace kv
