/*
 * Runs the round undo button of the battle screen, from its picture to the click that reloads the
 * turn. On each step the button finds the battle object and works out from its state whether it is
 * shown and ready, where it stands and how it is tinted; only then does it look at mouse and keys.
 * An accepted press goes to undo_turn, which tidies the board and hands over to the loading
 * service. Drawing decides nothing itself: it uses the fields the last step left behind.
 */
#include "battle_ui/counters/undo_button.h"

#include <cmath>
#include <vector>

#include "battle/controller/o_game.h"
#include "battle/controller/replan.h"
#include "battle/units/movement.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/video/canvas.h"
#include "platform/video/draw.h"
#include "platform/video/sprites.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/menus/button.h"
#include "shell/o_main.h"
#include "shell/sound/ids.h"
#include "shell/text/locale.h"

namespace kv {

namespace {

constexpr const char* kSprite = "s_gui_undo_button";
constexpr Colour kGold{255, 225, 0};
constexpr Colour kSilver{192, 192, 192};
constexpr Colour kGrey{128, 128, 128};
constexpr Colour kDark{64, 64, 64};

// Frames: 0 the disc, 1 the curved arrow, 2 the ring; white, tinted when drawn.
void paint_undo_button(Canvas& cv, int frame) {
    constexpr double cx = o_gui_undo_button::kDiscX, cy = o_gui_undo_button::kDiscY;
    if (frame == 0) {
        cv.fill_circle(cx, cy, o_gui_undo_button::kRadius, c_white);
    } else if (frame == 2) {
        cv.ring(cx, cy, o_gui_undo_button::kRadius - 4, 9, c_white);
    } else {
        // An arc over the top from the left to the lower right, its head pointing down at the
        // left end: the usual "go back" sign.
        constexpr double r = 34, ax = cx + 4, ay = cy + 8, pi = 3.14159265358979323846;
        std::vector<Pt> arc;
        // 33 points from 190 to 405 degrees. With y growing downwards, 190 is just above the left
        // end, 270 the top and 405 the lower right.
        for (int i = 0; i <= 32; ++i) {
            const double a = (190 + 215.0 * i / 32) * pi / 180;
            arc.push_back({ax + std::cos(a) * r, ay + std::sin(a) * r});
        }
        cv.stroke(arc, 12, c_white);
        cv.fill_polygon({{ax - r - 22, ay - 4}, {ax - r + 22, ay - 4}, {ax - r, ay + 26}}, c_white);
    }
}

}  // namespace

void undo_button_art_register() {
    const SpriteModule module("undo_button_art");
    if (module.installed_before()) return;
    sprite_define(kSprite, SpriteInfo{400, 200, 3, 0, 0}, paint_undo_button);
}

namespace {

// Phases 1 to 3 offer the button only in easy mode; phase 4 shows it in neither mode.
bool acting_phase(int p) {
    return p >= 1 && p <= 3;
}

// The main object's scale wins over the global one. Zero, negative or non-finite values become 1,
// so the disc never shrinks to nothing.
double scale_left(Scene* scene) {
    const o_main* m = scene ? main_object(*scene) : nullptr;
    const double s = m ? m->gui_scale_left : globals().gui_scale_left;
    return std::isfinite(s) && s > 0 ? s : 1;
}

}  // namespace

bool undo_button_visible(const o_game& g, bool easy_mode) {
    const int p = g.st.game_phase;
    return p == 0 || p == 5 || (easy_mode && acting_phase(p));
}

// Ready implies visible. Outside the easy acting phases one of the four success flags must be
// exactly 1; within them no flag is needed.
bool undo_button_ready(const o_game& g, bool easy_mode) {
    if (!undo_button_visible(g, easy_mode)) return false;
    const BattleState& st = g.st;
    return st.magic_cell_succ == 1 || st.magic_unit_succ == 1 || st.magic_deploy_succ == 1 ||
           st.magic_magic_succ == 1 || (easy_mode && acting_phase(st.game_phase));
}

void undo_turn(o_game& g) {
    // An open tutorial page takes the input itself; the reload closes it.
    if (!g.show_tutor_splash) {
        g.ui().revert_previews(g);
        g.ui().gui_clear_menus(g);
        // Plans and stops are worked out after the previews are reverted, so they describe the
        // real board. This matters when there is no loader and the turn goes on.
        replan_all_and_dangers(g.rules);
        unit_move_find_all_stops(g.units);
    }
    // Raised before the load, so that it is already set while the loader runs. After load() the
    // battle object is not touched again here.
    g.st.undoing = 1;
    if (const auto& load = services().load_saved_game) {
        load();
    } else {
        g.st.undoing = 0;  // nothing to reload: the turn stays and the board stays usable
    }
}

void o_gui_undo_button::on_create() {
    undo_button_art_register();
    sprite_index = kSprite;
    image_xscale = image_yscale = 0.42 * scale_left(scene());
}

bool o_gui_undo_button::covers(double px, double py) const {
    // At scale 0.42 the centre lies 126 right of and 42 below the origin, with a radius of 33.6.
    // The radius follows image_xscale alone, so both scales must stay equal.
    const double cx = x + kDiscX * image_xscale, cy = y + kDiscY * image_yscale;
    const double r = kRadius * image_xscale;
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

void o_gui_undo_button::on_step() {
    const AppState& a = app();
    hint = Text(device_key("undo_hint", a.steamdeck, a.mobile));
    Scene* sc = scene();
    o_game* g = sc ? find_game(*sc) : nullptr;
    // Without a battle all three flags are cleared, so nothing stale is drawn or hovered.
    if (!g) {
        visible = false;
        ready = mouse_over = 0;
        return;
    }
    const bool easy = a.easy_mode != 0;
    visible = undo_button_visible(*g, easy);
    ready = undo_button_ready(*g, easy) ? 1 : 0;

    const double gsl = scale_left(sc);
    if (easy && acting_phase(g->st.game_phase)) {
        // With gsl 1 the origin is at x -110 and the disc's centre at -110 + 300 * 0.6 = 70, back
        // on the screen.
        x = -20 - 90 * gsl;
        y = 20;
        image_xscale = image_yscale = 0.6 * gsl;
    } else {
        x = g->x;
        y = g->y;
        image_xscale = image_yscale = 0.42 * gsl;
    }

    Engine* e = engine_ptr();
    const Input* in = e ? &e->input() : nullptr;
    // Does not ask for ready, so a greyed button still shows its hint under the mouse.
    mouse_over =
        in && visible && !g->show_tutor_splash && covers(in->gui_mouse_x(), in->gui_mouse_y());
    if (!ready) {
        blend_bg = kDark;
        blend_frm = blend_fg = kGrey;
    } else {
        blend_bg = mouse_over ? kSilver : kGrey;
        blend_frm = mouse_over ? kGold : c_white;
        blend_fg = kGold;
    }

    // The keys do not depend on mouse_over, so they work even while a tutorial page blocks the
    // click.
    if (!ready || !in) return;
    const bool click = mouse_over && in->mouse_pressed(MouseButton::left);
    // Once per press: a held key must not undo the reloaded turn again.
    const bool backspace = !a.mobile && in->key_pressed(vk_backspace);
    // Fires when z is let go while Ctrl is still down; releasing Ctrl first does nothing.
    const bool ctrl_z = in->key_held(vk_control) && in->key_released('z');
    if (!click && !backspace && !ctrl_z) return;
    undo_turn(*g);
    play_sound(sound_ids().snd_click);
}

void o_gui_undo_button::on_draw_gui() {
    if (!visible || !draw_active()) return;
    // The disc goes first, then the ring, then the arrow, so the arrow lies on top.
    draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, blend_bg, 1);
    draw_sprite_ext(sprite_index, 2, x, y, image_xscale, image_yscale, 0, blend_frm, 1);
    draw_sprite_ext(sprite_index, 1, x, y, image_xscale, image_yscale, 0, blend_fg, 1);
    if (mouse_over) draw_battle_hint_on_center(hint);
}

}  // namespace kv
