/*
 * Lets units on the board speak: it polls their states for events, picks a speaker and a phrase,
 * and shows a portrait with text at a screen edge plus a small bubble over the unit. Alarm 0 runs
 * scan, which fills active_talkie and arms alarm 1; that alarm calls start_bubble, which sets
 * anim_step to 1. on_step then drives the fade, the text window and the end, where active_talkie
 * is emptied and a later scan may pick again. active_talkie and anim_step together tell whether a
 * line is absent, waiting to start or running.
 */
#include "battle_ui/effects/o_talkies.h"

#include <algorithm>
#include <cmath>

#include "battle/board/cell.h"
#include "battle/controller/o_game.h"
#include "battle_ui/counters/o_unitorder.h"
#include "battle_ui/effects/art.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/hand/o_box_menu.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/rng.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/o_main.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/locale.h"

namespace kv {

namespace {

// Deaths are read from the unit's state, so one is noticed only if a scan falls while the unit is
// still hurt.
bool dying(const BattleUnit& u) {
    return u.state == "hurt" && (u.current_hp < 0 || u.pushed_to_death);
}

bool idle(const BattleUnit& u) {
    return u.state == "idle";
}

bool any_button_held() {
    Engine* e = engine_ptr();
    if (!e) return false;
    const Input& in = e->input();
    return in.mouse_held(MouseButton::left) || in.mouse_held(MouseButton::right) ||
           in.mouse_held(MouseButton::middle);
}

double draw01() {
    return static_cast<double>(rng_pace().irandom_range(0, 999999)) / 1000000.0;
}

// Null when no unit is moving or the index lies past the list. The sign is tested before the cast,
// since a negative index would become a huge unsigned one.
BattleUnit* acting_unit(const o_game& g) {
    const auto cp = static_cast<std::size_t>(std::clamp(g.st.current_player, 0, 3));
    const auto& list = g.units.turn_order[cp];
    if (g.moving_unit_index < 0) return nullptr;
    const auto i = static_cast<std::size_t>(g.moving_unit_index);
    return i < list.size() ? list[i].get() : nullptr;
}

// A filled rectangle with curved corners (radius clamped to what fits).
void fill_round_rect(double x1, double y1, double x2, double y2, double r) {
    // The corners may come in either order: the mirrored text backing passes x2 to the left of x1.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    r = std::clamp(r, 0.0, std::min(x2 - x1, y2 - y1) / 2);
    std::vector<Pt> p;
    const double cx[4] = {x2 - r, x2 - r, x1 + r, x1 + r};
    const double cy[4] = {y1 + r, y2 - r, y2 - r, y1 + r};
    const double start[4] = {-90, 0, 90, 180};
    // Each corner adds 7 points 15 degrees apart, clockwise on screen from the top right, so the
    // 28 points form one outline.
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= 6; ++i) {
            const double a = (start[k] + 15.0 * i) * 3.14159265358979323846 / 180;
            p.push_back({cx[k] + std::cos(a) * r, cy[k] + std::sin(a) * r});
        }
    }
    draw_polygon(p, false);
}

}  // namespace

void o_talkies::on_create() {
    effects_art_register();
    events_limit = 3;
    events_shown = 0;
    active_talkie.reset();
    anim_step = 0;
    show_text = 0;
    scale = 1;
    target_alpha = 0;
    wait_for_anim = 0;
    image_alpha = 0;
    sprite_index.clear();
    alarm[0] = 500;
}

// Builds the list of possible speakers with the phrase slot each would use. Each offer rolls for
// itself, so the list may be empty, and after unit_killed an idle acting unit can stand in it
// twice, with slots 0 and 3.
std::vector<TalkieCandidate> o_talkies::candidates(o_game& g, const std::string& why,
                                                   BattleUnit* current) {
    std::vector<TalkieCandidate> out;
    auto offer = [&](BattleUnit* u, int slot, double chance) {
        // Only slots with phrases get in, which scan relies on when it picks an index up to
        // keys.size() - 1.
        if (!u || u->type.phrases[static_cast<std::size_t>(slot)].empty()) return;
        if (chance < 1 && draw01() >= chance) return;
        out.push_back({u, slot});
    };
    BattleUnit* acting = acting_unit(g);
    const auto units = g.all_units();
    if (why == "telega_killed") {
        for (BattleUnit* u : units) {
            if (!idle(*u) || u->side != 1) continue;
            if (u->type.road_user) {
                offer(u, 2, 0.5);
            } else {
                offer(u, 4, 0.3);
            }
        }
        if (acting && acting->side == 2 && (idle(*acting) || acting->state == "attacking")) {
            offer(acting, 3, 0.2);
        }
    } else if (why == "unit_killed") {
        const int side = current ? current->side : 0;
        for (BattleUnit* u : units) {
            if (idle(*u) && u->side != side) offer(u, 0, 0.2);
        }
        if (acting && acting->side != side && !acting->type.road_user &&
            (idle(*acting) || acting->state == "attacking")) {
            offer(acting, 3, 0.5);
        }
    } else if (why == "telega_protected") {
        for (BattleUnit* u : units) {
            if (!idle(*u) || u->side != 1) continue;
            if (u->type.road_user) {
                offer(u, 1, 1);
            } else {
                offer(u, 0, 0.2);
            }
        }
    } else if (why == "unit_deployed") {
        offer(current, 5, 1);
    } else if (why == "unit_evaced") {
        offer(current, 6, 1);
    } else if (why == "boss_killed") {
        for (BattleUnit* u : units) {
            if (idle(*u) && u->side == 1 && !u->type.road_user) offer(u, 7, 1);
        }
    }
    return out;
}

// Returns the count until the next scan: 5 when scanning was barred or found nothing, 200 once an
// event was found, even if nobody speaks. The long wait keeps one death from being rolled again
// every 5 counts.
int o_talkies::scan(o_game& g) {
    const int p = g.st.game_phase;
    if (events_shown >= events_limit || wait_for_anim || active_talkie || p < 1 || p > 4 ||
        any_button_held()) {
        return 5;
    }
    std::string why;
    BattleUnit* current = nullptr;
    bool go = false;
    const auto units = g.all_units();
    // Later finds overwrite earlier ones; a go mark once set stays.
    auto pass = [&](const char* r, auto cond, double above) {
        for (BattleUnit* u : units) {
            if (!cond(*u)) continue;
            why = r;
            current = u;
            // A negative above sets go without a draw. A dying unit that is no road user but has
            // danger_for_zoloto matches the first two passes and rolls twice: about 0.2, then 0.3,
            // together 0.44, with telega_protected as the reason if no later pass matches.
            if (above < 0 || draw01() > above) go = true;
        }
    };
    pass("unit_killed", [](const BattleUnit& u) { return dying(u) && !u.type.road_user; }, 0.8);
    pass("telega_protected",
         [](const BattleUnit& u) { return dying(u) && !u.type.road_user && u.danger_for_zoloto; },
         0.7);
    pass("telega_killed", [](const BattleUnit& u) { return dying(u) && u.type.road_user; }, -1);
    pass("unit_evaced", [](const BattleUnit& u) { return u.state == "evac"; }, 0.6);
    // Just placed by a deploy-style animation (arriving convoy members and allies of the
    // automatic phases; enemies drop in without one): still dropping onto its cell.
    pass("unit_deployed", [](const BattleUnit& u) { return u.state == "dropping" && u.side == 1; },
         0.8);
    pass("boss_killed", [](const BattleUnit& u) { return dying(u) && u.type.boss; }, -1);
    reason = why;
    if (why.empty()) return 5;
    if (go) {
        auto list = candidates(g, why, current);
        if (!list.empty()) {
            const auto pick = static_cast<std::size_t>(
                rng_pace().irandom_range(0, static_cast<std::int64_t>(list.size()) - 1));
            BattleUnit* u = list[pick].unit;
            const int slot = list[pick].slot;
            const auto& keys = u->type.phrases[static_cast<std::size_t>(slot)];
            const auto k = static_cast<std::size_t>(
                rng_pace().irandom_range(0, static_cast<std::int64_t>(keys.size()) - 1));
            // Everything the bubble shows is copied here; the drawing methods don't go back to the
            // unit, which may move or leave the board meanwhile.
            Talkie t;
            t.unit = UnitRef(u);
            t.phrase_type = slot;
            t.unit_sprite = u->figure(UnitPose::idle);
            t.side = u->side;
            t.phrase = Text(keys[k]);
            t.sound = u->type.sound_talkie;
            if (u->cell) {
                t.x = u->cell->x;
                t.y = u->cell->y;
            } else {
                t.x = u->x;
                t.y = u->y;
            }
            sprite_index = t.unit_sprite;
            image_alpha = 0;
            target_alpha = 1;
            active_talkie = std::move(t);
            // At anim_speed 1.6 the pause is 19 counts; the floor of 1 keeps a very high speed
            // from rounding it to 0.
            alarm[1] = std::max(1, static_cast<int>(std::lround(30 / globals().anim_speed)));
            ++events_shown;
        }
    }
    return 200;
}

// Starts the chosen line once: with no talkie, or one already running, it does nothing. From here
// wait_for_anim is 1 until on_step finds the talkie gone.
void o_talkies::start_bubble() {
    if (!active_talkie || anim_step != 0) return;
    anim_step = 1;
    wait_for_anim = 1;
    play_sound_faster(active_talkie->sound);
}

void o_talkies::on_alarm(int which) {
    if (which == 0) {
        Scene* s = scene();
        o_game* g = s ? find_game(*s) : nullptr;
        // Rearmed with or without a game, or the polling would stop.
        alarm[0] = g ? scan(*g) : 5;
    } else if (which == 1) {
        start_bubble();
    }
}

void o_talkies::on_step() {
    Scene* s = scene();
    const o_game* g = s ? find_game(*s) : nullptr;
    if (g) {
        // Every entry of the player's turn starts the count again.
        if (g->st.game_phase == 0 && last_phase != 0) events_shown = 0;
        last_phase = g->st.game_phase;
    }
    const double wh = gui_height_now(s), ww = gui_width_now(s);
    scale = wh / 250;
    // Side 2 comes in mirrored from the right edge, everyone else from the left.
    const int f = active_talkie && active_talkie->side == 2 ? -1 : 1;
    image_xscale = scale * f;
    image_yscale = scale;
    if (anim_step > 0) {
        anim_step += globals().anim_speed / 1.6;
        show_text = 0;
        if (anim_step <= anim_phase2) target_alpha = 1;
        if (anim_step >= anim_phase2 && anim_step < anim_phase3) show_text = 1;
        if (anim_step >= anim_phase3) {
            target_alpha = 0;
            show_text = 0;
        }
        // Closes 15% of the gap to target_alpha per update at anim_speed 1.6; from 0 to 1 that
        // takes 29 updates until the snap at 0.01.
        const double k = globals().anim_speed / 1.6 * 0.15;
        image_alpha += (target_alpha - image_alpha) * k;
        if (std::abs(target_alpha - image_alpha) < 0.01) image_alpha = target_alpha;
        // image_alpha drives the tilt and the place as well as the opacity. With a GUI 1000 high,
        // scale is 4 and y goes from 1400 at opacity 0 to 920 at 1, while the tilt goes from 30
        // degrees to 0; fading out runs the same path back.
        image_angle = (1 - image_alpha) * f * 30;
        y = wh + 100 * scale - image_alpha * 120 * scale;
        x = (f == 1 ? 0 : ww) + f * ww / 7 * image_alpha;
        if (anim_step > anim_end) {
            anim_step = 0;
            active_talkie.reset();
            show_text = 0;
        }
    }
    // The talkie test matters between the choice and the start: anim_step is still 0 then, but the
    // sprite set by scan must stay.
    if (anim_step == 0 && !active_talkie) {
        wait_for_anim = 0;
        sprite_index.clear();
    }
    visible = anim_step > 0;
}

void o_talkies::on_draw_gui_end() {
    if (!visible || !active_talkie || sprite_index.empty() || !draw_active()) return;
    const double sx = image_xscale * kPortraitArt, sy = image_yscale * kPortraitArt;
    draw_sprite_ext(sprite_index, 0, x, y, sx, sy, image_angle, c_white, image_alpha);
    if (!show_text) return;
    const int f = active_talkie->side == 2 ? -1 : 1;
    const double dw = sprite_get_width(sprite_index) * sx;  // negative when mirrored
    const double dh = sprite_get_height(sprite_index) * sy;
    const double t = image_yscale / 3;
    const double ax = x + 0.7 * dw;
    double ay = y - 0.15 * dh;
    draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thin)));
    const std::string& text = active_talkie->phrase;
    const double tw = string_width(text) * t, th = string_height(text) * t;
    // Above the turn-order strip while it shows: its caption shares the bottom-left corner.
    if (Scene* s = scene()) {
        const o_main* m = main_object(*s);
        const double gs = m && m->gui_scale > 0 ? m->gui_scale : 1;
        if (const auto top = shown_strip_band_top(*s, battle_layout().cur_height, gs))
            ay = std::min(ay, *top - 8 * gs - th);
    }
    // Explicit colours: the backing dark and half clear, the phrase white.
    draw_set_colour(c_black);
    draw_set_alpha(0.5);
    // The text runs away from ax in direction f, so the backing does too. Its radius shrinks as
    // anim_step grows, which shows only once it is below half the shorter side.
    fill_round_rect(ax - f * 20, ay - th / 2, ax + f * 20 + f * tw, ay + th, 100 - anim_step / 2);
    draw_set_alpha(1);
    draw_set_colour(c_white);
    draw_set_halign(f == 1 ? fa_left : fa_right);
    draw_set_valign(fa_top);
    draw_text_transformed(ax, ay, text, t, t, 0);
    draw_set_halign(fa_left);
}

void o_talkies::on_draw_end() {
    if (!visible || !active_talkie || !draw_active()) return;
    const double m = active_talkie->side == 2 ? -1 : 1;
    // phrase_type doubles as the frame of the small bubble's sprite.
    draw_sprite_ext("s_talkie_small_bubble", active_talkie->phrase_type, active_talkie->x + 30 * m,
                    active_talkie->y - 150, 1.6 * m, 1.6, 0, c_white, image_alpha);
}

void o_talkies::dump_fields(DumpFields& out) const {
    out.add("events_limit", events_limit);
    out.add("events_shown", events_shown);
    out.add("active_talkie", active_talkie ? active_talkie->phrase : std::string("-4"));
    out.add("phrase_type", active_talkie ? active_talkie->phrase_type : -4);
    out.add("anim_step", anim_step);
    out.add("show_text", show_text);
    out.add("scale", scale);
    out.add("target_alpha", target_alpha);
    out.add("wait_for_anim", wait_for_anim);
    out.add("reason", reason);
}

o_talkies* talkies(Scene& scene) {
    return scene.first<o_talkies>();
}

o_talkies* create_talkies(Scene& scene) {
    // Keeps an existing instance, with its counts and alarms, instead of making a second.
    if (o_talkies* t = talkies(scene)) return t;
    return scene.create<o_talkies>("end_game", -1000, 0);
}

}  // namespace kv
