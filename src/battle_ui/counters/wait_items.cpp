/*
 * Moves mana and spark income across the screen as tokens, from the end-turn preview over a ring
 * of waiting items to the counters. Previews stand still until wi_start_sparks turns them into
 * waiting items, while grant_tokens makes new ones directly; wi_rearrange_items spreads them round
 * the ring and wi_all_items_to_inventory sends them off one after another. The shared list
 * wait_items holds ids of tokens and cards, and its order sets both ring place and departure. The
 * real counters are kept apart from the shown ones, which rise as tokens land and are matched to
 * the real values once no dispatched token is left in flight.
 */
#include "battle_ui/counters/wait_items.h"

#include <algorithm>
#include <cmath>

#include "battle/controller/o_game.h"
#include "battle_ui/counters/o_gui_counters.h"
#include "battle_ui/effects/art.h"
#include "battle_ui/effects/battle_effects.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/hand/art.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "battle_ui/hand/o_box_menu.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/rng.h"
#include "platform/video/curves.h"
#include "platform/video/draw.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/o_main.h"
#include "shell/sound/ids.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/locale.h"

namespace kv {

namespace {

constexpr Colour kSparkTint{255, 160, 64};
constexpr Colour kManaTint{255, 0, 255};
// The hex slots' offsets are in art units of the hex (drawn at 0.3): this puts a landing
// spark on its drawn wedge.
constexpr double kSlotUnit = 0.6;

// Speed relative to an anim_speed of 1.6, which gives a factor of 1.
double speed_k() {
    return globals().anim_speed / 1.6;
}

double gsl_of(Scene* s) {
    return gui_scale_left_now(s);
}

o_game* game_of(Scene* s) {
    return s ? find_game(*s) : nullptr;
}

const StoredPath* ring_path() {
    // The load is tried once only; otherwise a missing path would read the file again for every
    // point asked for.
    static bool tried = false;
    if (!path_find("wait_ring") && !tried) {
        tried = true;
        // The curves file also holds the stored outlines; a missing one leaves a plain circle.
        if (!animcurve_get(0)) curves_load_file(data_path("curves.txt"));
    }
    return path_find("wait_ring");
}

int spark_cap(const o_game& g) {
    // Ceiling of the real spark count. The shown count has the lower ceiling sparks_in_energy, so
    // sparks beyond it are held but not displayed.
    return std::max(0, g.st.sparks_in_energy * g.st.max_energy);
}

// The last token of a dispatch has landed (or gone): the counters show the real values.
void settle_if_done(Scene& scene, o_game& g) {
    bool flying = false;
    scene.each<o_wait_token>([&](o_wait_token& t) {
        // Wasted, fading and burst tokens hold nothing back. Tokens not yet marked as dispatched
        // do not count either, so a dispatch has to mark all of its flying tokens at the start, or
        // the first landing would settle the counters early.
        if (t.dispatched && t.place > 0 && t.state != "fading" && t.state != "") flying = true;
        return !flying;
    });
    if (flying) return;
    g.st.energy_sparks_to_show = std::clamp(g.st.energy_sparks, 0, std::max(0, g.st.sparks_in_energy));
    g.st.mana_to_show = std::max(0, g.st.mana);
}

o_wait_token* token(Scene& scene, InstanceId id) {
    return scene.find<o_wait_token>(id);
}

template <class T>
T* make_token(Scene& scene, double x, double y, const std::string& state, int draw_plus) {
    // The targets start at the token's own position, so it stays put until someone gives it
    // another place.
    return scene.create<T>("Instances", x, y, [&](T& t) {
        t.state = state;
        t.draw_plus = draw_plus;
        t.move_to_x = t.move_to_x_center = x;
        t.move_to_y = t.move_to_y_center = y;
    });
}

}  // namespace

// ---- pure numbers

double wait_ring_size(int n) {
    // Few items keep close together: 3 give 0.6 of the full size, 5 or more the whole. A negative
    // count gives 0.
    return n < 5 ? 0.2 * std::max(0, n) : 1.0;
}

double wait_ring_width_factor(double w) {
    // The limits are exclusive: a width of exactly 1800 still gives 1, and 1801 gives 1.25.
    return w > 3000 ? 2 : w > 2200 ? 1.5 : w > 1800 ? 1.25 : 1;
}

Pt wait_ring_point(int k, int n, double wx, double wy, double cur_width) {
    if (n <= 1) return {wx, wy};
    // Dividing by n rather than n - 1 keeps the fraction below 1, so on a closed path the last
    // item does not fall on the first. An index out of range is pulled to the nearest end.
    const double f = static_cast<double>(std::clamp(k, 0, n - 1)) / n;
    Pt p;
    if (const StoredPath* path = ring_path(); path && path->points.size() >= 2) {
        p = path->sample(f);
    } else {
        const double a = 2 * 3.14159265358979323846 * f;
        // With n = 4 and k = 1 the fraction is 0.25 and the offset (0, 70); the size of 0.8 puts
        // the point 56 below the centre at normal width.
        p = {std::cos(a) * 90, std::sin(a) * 70};
    }
    const double s = wait_ring_size(n) * wait_ring_width_factor(cur_width);
    return {wx + p.x * s, wy + p.y * s};
}

int wait_dispatch_delay(int i, int speed) {
    // At speed 3 the first items leave after 7, 15 and 22. The result is at least 1, so the alarm
    // is always armed, and a speed below 1 counts as 1.
    const double d = (std::max(0, i) + 1) * 22.0 / std::max(1, speed);
    return std::max(1, static_cast<int>(std::lround(d)));
}

double token_fly_scale(bool spark, double w) {
    // A spark at width 1800 flies at 1.85 * 1.5 = 2.775 times its base size.
    const double k = w > 3000 ? 2.5 : w > 2200 ? 2 : w > 1500 ? 1.5 : 1;
    return (spark ? 1.85 : 1.5) * k;
}

DispatchPlan plan_dispatch(const std::vector<DispatchItem>& items, int e, int m, int real_sparks,
                           int real_mana, int sie, int max_energy, int mana_limit) {
    // Pure arithmetic on copies: it decides what the counters show before the first landing and
    // which place each token gets, with 0 for a wasted one. The places come back in the order of
    // the items, one for each.
    DispatchPlan p;
    const int cap = std::max(0, sie * max_energy);
    const int shown_cap = std::max(0, sie);
    int gs = 0, gm = 0;
    for (const DispatchItem& it : items) (it.spark ? gs : gm) += it.granted ? it.points : 0;
    // Income that came without a token (no preview on screen) is shown at once.
    e = std::clamp(std::max(e, std::min(real_sparks, shown_cap) - gs), 0, shown_cap);
    m = std::max({0, m, std::min(real_mana, mana_limit) - gm});
    p.sparks_shown = e;
    p.mana_shown = m;
    for (const DispatchItem& it : items) {
        if (it.spark) {
            if (it.granted && e < cap) {
                // Once the shown slots are full, a spark that still fits under the cap flies to
                // the last slot: with sie 6 and e = 6 the place is 6. The count then moves on by
                // the token's points, so one carrying 3 puts the next three slots further.
                p.place.push_back(std::clamp(e + 1, 1, std::clamp(shown_cap, 1, 6)));
                e = std::min(cap, e + std::max(1, it.points));
            } else {
                p.place.push_back(0);
            }
        } else {
            if (it.granted && m < mana_limit) {
                // Mana has no slots; 1 only says that the token flies.
                p.place.push_back(1);
                m = std::min(mana_limit, m + std::max(1, it.points));
            } else {
                p.place.push_back(0);
            }
        }
    }
    return p;
}

// ---- centres

Pt hex_centre(Scene& scene) {
    // Without the hex the hand panel gives the place, its energy_x paired with its mana_y; without
    // either the origin is used.
    if (auto* h = scene.first<o_gui_energy_hex>()) return {h->x, h->y};
    if (auto* p = hand_panel(scene)) return {p->energy_x, p->mana_y};
    return {0, 0};
}

Pt mana_centre(Scene& scene) {
    if (auto* m = scene.first<o_gui_mana_icon>()) return {m->x, m->y};
    if (auto* p = hand_panel(scene)) return {p->mana_x, p->mana_y};
    return {0, 0};
}

// ---- a token

void o_wait_token::on_create() {
    effects_art_register();
    hand_art_register();
    image_speed = 0;
    depth = -20000;
    const double g = gsl_of(scene());
    image_xscale = base_image_xscale * g;
    image_yscale = base_image_yscale * g;
}

void o_wait_token::dispatch_now() {
    Scene* s = scene();
    if (!s) return;
    // Runs when alarm 0 goes off, after the dispatch has set the place.
    if (place == 0) {
        // Wasted: a burst where it stands, then it goes unseen.
        spark_burst(*s, x, y, 50, is_spark() ? kSparkTint : kManaTint);
        play_sound(sound_ids().snd_waste);
        // An empty state keeps the token out of drawing and out of the settling check; alarm 1
        // destroys it later.
        state = "";
        visible = false;
        alarm[1] = 100;
        if (o_game* g = game_of(s)) settle_if_done(*s, *g);
        return;
    }
    play_sound(sound_ids().snd_fly_across_screen);
    state = "moving";
    dispatched = 1;
    // Turn and size start afresh, so a token swollen on the ring begins this flight at its base
    // size and stays there.
    move_val_y = 0;
    const double g = gsl_of(s);
    image_xscale = base_image_xscale * g;
    image_yscale = base_image_yscale * g;
    scale_mul = 1;
    target_scale_mul = 1;
    if (is_spark()) {
        const Pt c = hex_centre(*s);
        const Pt o = hex_slot_offset(place);
        move_to_x = c.x + o.x * kSlotUnit * g;
        move_to_y = c.y + o.y * kSlotUnit * g;
        // Each slot is a sixth of a turn from the last: place 1 gives -30 degrees, place 2 gives
        // -90.
        target_image_angle = 30 - 60 * place;
    } else {
        const Pt c = mana_centre(*s);
        move_to_x = c.x;
        move_to_y = c.y;
    }
}

void o_wait_token::on_alarm(int which) {
    switch (which) {
        case 0:
            dispatch_now();
            break;
        case 1:
            destroy();
            break;
        case 2: {
            o_game* g = game_of(scene());
            if (state == "waiting_anim" && g && g->st.game_phase != 0) {
                Rng& r = rng_pace();
                // The wobble is measured from the ring place and not from the present target, so
                // repeated nudges cannot add up and carry the token away. The alarm arms itself
                // again until the token leaves the ring state or phase 0 begins.
                move_to_x = move_to_x_center + static_cast<double>(r.irandom_range(-2, 2)) * target_scale_mul;
                move_to_y = move_to_y_center + static_cast<double>(r.irandom_range(-2, 2)) * target_scale_mul;
                alarm[2] = static_cast<int>(r.irandom_range(140, 240));
            }
            break;
        }
        default:
            break;
    }
}

void o_wait_token::land(o_game& g) {
    Scene* s = scene();
    if (is_spark()) {
        const int shown_cap = std::max(0, g.st.sparks_in_energy);
        // The shown count may not pass the real one or the slots on display, whatever the token
        // carries.
        g.st.energy_sparks_to_show = std::min({g.st.energy_sparks_to_show + std::max(1, granted),
                                               std::max(0, g.st.energy_sparks), shown_cap});
        play_sound(sound_ids().snd_spark_plus);
        flash = 1;
    } else {
        g.st.mana_to_show =
            std::min(g.st.mana_to_show + std::max(1, granted), std::max(0, g.st.mana));
        play_sound(sound_ids().snd_mana_plus);
    }
    // Must come before the settling check, or this token would still count as flying and the last
    // landing would never settle the counters.
    state = "fading";
    if (s) settle_if_done(*s, g);
}

void o_wait_token::on_step() {
    Scene* s = scene();
    o_game* g = game_of(s);
    const double gl = gsl_of(s);
    const int phase = g ? g->st.game_phase : 0;
    const double w = gui_width_now(s);
    if (flash > 0) flash = std::max(0.0, flash - 0.1);
    // A preview does not move. It only follows the interface scale, and only in phase 0.
    if (state == "waiting_still") {
        if (phase == 0) {
            image_xscale = base_image_xscale * gl;
            image_yscale = base_image_yscale * gl;
        }
        return;
    }
    // Falls through to the moving branch, so the flight begins in this same step.
    if (state == "starting") {
        state = "moving";
        move_val_y = 0;
        image_xscale = base_image_xscale * gl;
        image_yscale = base_image_yscale * gl;
        target_scale_mul = token_fly_scale(is_spark(), w);
        if (is_spark()) target_image_angle = 0;
    }
    if (state == "moving") {
        // Each axis closes a fixed share of its remaining distance and snaps within 2. At
        // anim_speed 1.6 a gap of 100 shrinks by 8 in the first step.
        const double k = 0.08 * speed_k();
        const double dx = move_to_x - x, dy = move_to_y - y;
        if (std::abs(dx) > 2) {
            x += dx * k;
        } else {
            x = move_to_x;
        }
        if (std::abs(dy) > 2) {
            y += dy * k;
            // Approaches 1 ever more slowly, with a minimum gain of 0.004 so that it does get
            // there. Turn and size advance only while the vertical gap is open.
            move_val_y = std::min(1.0, move_val_y + std::max(0.004, 0.04 * (1 - move_val_y) *
                                                                        globals().anim_speed));
            if (is_spark()) image_angle = target_image_angle * move_val_y;
            image_xscale = base_image_xscale * scale_mul * gl;
            image_yscale = base_image_yscale * scale_mul * gl;
            scale_mul += (target_scale_mul - scale_mul) * 0.1;
        } else {
            // Sets the final size once, on the step the drop reaches its height; afterwards y
            // equals the target and the test fails.
            if (!is_spark() && y != move_to_y) {
                image_xscale = base_image_xscale * target_scale_mul * gl;
                image_yscale = base_image_yscale * target_scale_mul * gl;
            }
            y = move_to_y;
        }
        if (std::abs(move_to_x - x) <= 2 && std::abs(move_to_y - y) <= 2) {
            // Landing needs both the dispatch mark and phase 0; any other arrival is one on the
            // ring.
            if (phase == 0 && dispatched && g) {
                land(*g);
            } else {
                // Rests on the ring (in the player's turn it stands still until its dispatch).
                state = "waiting_anim";
                if (phase != 0) alarm[2] = static_cast<int>(rng_pace().irandom_range(120, 180));
            }
        }
        return;
    }
    if (state == "waiting_anim") {
        if (phase == 0) return;
        const double glow = g ? g->image_blend_outline : 0.6;
        double pulse = 0.7;
        if (s) {
            if (const o_main* m = main_object(*s)) pulse = m->image_pulsation2;
        }
        // The board's glow adds only what exceeds 0.4: the fallback of 0.6 makes the token larger
        // by 0.2.
        const double sc = scale_mul + std::max(0.0, glow - 0.4);
        image_xscale = base_image_xscale * sc * gl;
        image_yscale = base_image_yscale * sc * gl;
        // A pulse from 0 to 1 swings the token between -10 and 10 degrees.
        image_angle = 20 * pulse - 10;
        const double dx = move_to_x - x, dy = move_to_y - y;
        // Easing by a tenth lets the token follow both its wobble and a new place when the ring is
        // rearranged.
        x = std::abs(dx) <= 1 ? move_to_x : x + dx * 0.1;
        y = std::abs(dy) <= 1 ? move_to_y : y + dy * 0.1;
        return;
    }
    if (state == "fading") {
        image_xscale = base_image_xscale * target_scale_mul * gl;
        image_yscale = base_image_yscale * target_scale_mul * gl;
        // Halving from 1 falls below 0.01 at the seventh step, which ends the token.
        image_alpha *= 0.5;
        if (image_alpha < 0.01) destroy();
    }
}

void o_wait_token::on_draw_gui_end() {
    if (!visible || state.empty() || !draw_active()) return;
    const double gl = gsl_of(scene());
    if (is_spark()) {
        const Colour c = merge_colour(kSparkTint, c_white, flash);
        draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, c,
                        image_alpha);
    } else {
        const double k = kManaArtScale;
        // A black copy a tenth larger lies beneath the tinted one and shows as its outline.
        draw_sprite_ext(sprite_index, 0, x, y, image_xscale * 1.1 * k, image_yscale * 1.1 * k,
                        image_angle, c_black, image_alpha);
        draw_sprite_ext(sprite_index, 0, x, y, image_xscale * k, image_yscale * k, image_angle,
                        kManaTint, image_alpha);
    }
    // Each preview spark has its own plus; a mana drop has one only if draw_plus was set, which
    // the preview does for the first of the row.
    const bool plus = state == "waiting_still" && (is_spark() || draw_plus);
    if (plus) {
        draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
        draw_set_halign(fa_center);
        draw_set_valign(fa_middle);
        draw_set_colour(c_white);
        draw_set_alpha(image_alpha);
        // Left of the token's own left edge.
        const double half =
            std::abs(image_xscale) * (is_spark() ? kSparkTokenArt : 100 * kManaArtScale) / 2;
        draw_text_transformed(x - 6 * gl - half, y, "+", gl, gl, 0);
        // Alpha and alignment are put back so that they do not carry over to whatever is drawn
        // next.
        draw_set_alpha(1);
        draw_set_halign(fa_left);
        draw_set_valign(fa_top);
    }
}

namespace {

// Half the side of the square a token of this scale covers, turned any way.
double token_half(bool spark, double scale) {
    // The 1.1 takes in the black outline of a mana drop. Half the diagonal covers every angle: a
    // side of 100 gives about 70.7.
    const double side = std::abs(scale) * (spark ? kSparkTokenArt : 100 * kManaArtScale * 1.1);
    return side / 2 * std::sqrt(2.0);
}

}  // namespace

BBox o_wait_token::drawn_box() const {
    const double scale = std::max(std::abs(image_xscale), std::abs(image_yscale));
    const double h = token_half(is_spark(), scale);
    return {x - h, y - h, x + h, y + h};
}

std::optional<BBox> o_wait_token::ring_box() const {
    // Bound for the ring: a grant made while the units act, not yet sent to its counter.
    if (dispatched || (state != "moving" && state != "waiting_anim")) return std::nullopt;
    // On the ring it swells by its flying size and the board's glow (at most half again).
    const double gl = gsl_of(scene());
    // Built round the ring place with the largest size expected, not the current one, so the box
    // keeps still while the token flies in, wobbles and pulses.
    const double h = token_half(is_spark(), base_image_xscale * (target_scale_mul + 0.5) * gl);
    return BBox{move_to_x_center - h, move_to_y_center - h, move_to_x_center + h,
                move_to_y_center + h};
}

std::optional<BBox> waiting_ring_box(Scene& scene) {
    std::optional<BBox> out;
    scene.each<o_wait_token>([&](o_wait_token& t) {
        // Hidden tokens and those not bound for the ring add nothing; if none remain, the result
        // is empty rather than a box of zero size.
        const std::optional<BBox> b = t.visible ? t.ring_box() : std::nullopt;
        if (!b) return;
        if (!out) {
            out = b;
            return;
        }
        out->left = std::min(out->left, b->left);
        out->top = std::min(out->top, b->top);
        out->right = std::max(out->right, b->right);
        out->bottom = std::max(out->bottom, b->bottom);
    });
    return out;
}

void o_wait_token::dump_fields(DumpFields& out) const {
    out.add("state", state);
    out.add("place", place);
    out.add("move_to_x", move_to_x);
    out.add("move_to_y", move_to_y);
    out.add("move_to_x_center", move_to_x_center);
    out.add("move_to_y_center", move_to_y_center);
    out.add("move_val_y", move_val_y);
    out.add("scale_mul", scale_mul);
    out.add("target_scale_mul", target_scale_mul);
    out.add("target_image_angle", target_image_angle);
    out.add("wait_item_number", wait_item_number);
    out.add("draw_plus", draw_plus);
    out.add("granted", granted);
    out.add("dispatch_timer", alarm[0]);
}

// ---- the functions on wait_items

void wi_rearrange_items(Scene& scene, o_game& g) {
    auto& items = g.st.wait_items;
    // Ids of vanished instances go first, since the count sets both the spacing and the size of
    // the ring.
    std::erase_if(items, [&](InstanceId id) { return !scene.find(id); });
    const int n = static_cast<int>(items.size());
    const BattleLayout& l = battle_layout();
    const double w = gui_width_now(&scene);
    for (int k = 0; k < n; ++k) {
        const auto idx = static_cast<std::size_t>(k);
        if (o_wait_token* t = token(scene, items[idx])) {
            t->wait_item_number = k;
            const Pt p = wait_ring_point(k, n, l.wait_place_x, l.wait_place_y, w);
            t->move_to_x = t->move_to_x_center = p.x;
            t->move_to_y = t->move_to_y_center = p.y;
        } else if (auto* c = scene.find<o_box_dummy>(items[idx])) {
            const Pt p = wait_ring_point(k, n, l.wait_place_x, l.wait_place_y, w);
            c->move_to_x_center = p.x;
            c->move_to_y_center = p.y;
            // Tokens find the new target in their own step; a card has to be told to fly there.
            c->fly_to(p.x, p.y);
        }
    }
}

void wi_start_sparks(Scene& scene, o_game& g) {
    auto& items = g.st.wait_items;
    int taken = 0;
    // Only as many previews as the real counters have room for raise them.
    int room_s = std::max(0, spark_cap(g) - g.st.energy_sparks);
    int room_m = std::max(0, g.st.mana_limit - g.st.mana);
    auto take = [&](bool spark) {
        std::vector<o_wait_token*> list;
        scene.each<o_wait_token>([&](o_wait_token& t) {
            if (t.is_spark() == spark) list.push_back(&t);
        });
        // Sorting by serial fixes the order of creation, whatever order the scene walks its
        // instances in. Ring places and the shares of the remaining room follow from it.
        std::sort(list.begin(), list.end(),
                  [](const o_wait_token* a, const o_wait_token* b) { return a->serial() < b->serial(); });
        for (o_wait_token* t : list) {
            if (t->state != "waiting_still") {
                // Only the previews become waiting items; a token still flying keeps going.
                if (t->state == "") continue;
                if (t->dispatched || t->state == "fading" || t->state == "moving") continue;
                t->destroy();
                continue;
            }
            t->state = "starting";
            int& room = spark ? room_s : room_m;
            // With room for one and three previews the tokens get 1, 0 and 0. Those without a
            // point still go to the ring and burst at the dispatch.
            t->granted = room > 0 ? 1 : 0;
            if (room > 0) --room;
            t->wait_item_number = static_cast<int>(items.size());
            items.push_back(t->id());
            ++taken;
        }
    };
    // Sparks are taken before mana, so they come first on the ring and leave first.
    take(true);
    take(false);
    if (taken > 0) play_sound(sound_ids().snd_fly_across_screen);
    wi_rearrange_items(scene, g);
}

void wi_all_items_to_inventory(Scene& scene, o_game& g, int speed) {
    auto& items = g.st.wait_items;
    std::erase_if(items, [&](InstanceId id) { return !scene.find(id); });
    // Holds tokens only. Cards in the list use up a departure time but have no entry in the plan,
    // which is why k and i are counted separately below.
    std::vector<DispatchItem> plan_in;
    for (InstanceId id : items) {
        if (o_wait_token* t = token(scene, id))
            plan_in.push_back({t->is_spark(), t->granted > 0, std::max(1, t->granted)});
    }
    const DispatchPlan plan =
        plan_dispatch(plan_in, g.st.energy_sparks_to_show, g.st.mana_to_show, g.st.energy_sparks,
                      g.st.mana, g.st.sparks_in_energy, g.st.max_energy, g.st.mana_limit);
    g.st.energy_sparks_to_show = plan.sparks_shown;
    g.st.mana_to_show = plan.mana_shown;
    std::size_t k = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int delay = wait_dispatch_delay(static_cast<int>(i), speed);
        if (o_wait_token* t = token(scene, items[i])) {
            t->place = plan.place[k++];
            t->alarm[0] = delay;
            if (t->place == 0) {
                if (t->is_spark()) {
                    // A token without a place marks income over the limit, so the real counter is
                    // brought back into its range.
                    g.st.energy_sparks = std::clamp(g.st.energy_sparks, 0, spark_cap(g));
                } else {
                    g.st.mana = std::clamp(g.st.mana, 0, std::max(0, g.st.mana_limit));
                }
            } else {
                // Counts as on its way from now: the counters settle when the last one lands.
                t->dispatched = 1;
            }
        } else if (auto* c = scene.find<o_box_dummy>(items[i])) {
            c->alarm[0] = delay;
        }
    }
    // The items now act on their own alarms, so the list can be emptied for the next ones before
    // any of them has left.
    items.clear();
    // If no token flies, for example with only cards in the list, the counters settle here, as no
    // landing will do it.
    settle_if_done(scene, g);
}

void wi_all_items_to_inventory_retrieve(Scene& scene, o_game& g, int speed) {
    auto& items = g.st.wait_items;
    std::erase_if(items, [&](InstanceId id) { return !scene.find(id); });
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int delay = wait_dispatch_delay(static_cast<int>(i), speed);
        if (o_wait_token* t = token(scene, items[i])) {
            // Only the points the token really added are taken back.
            if (t->granted > 0) {
                // The counterpart of a dispatch: the real counters give the points back, not below
                // 0, and granted is cleared so that they cannot be taken twice.
                if (t->is_spark()) {
                    g.st.energy_sparks = std::max(0, g.st.energy_sparks - t->granted);
                } else {
                    g.st.mana = std::max(0, g.st.mana - t->granted);
                }
                t->granted = 0;
            }
            // Place 0 makes each token burst where it is when its alarm goes off, instead of
            // flying.
            t->place = 0;
            t->alarm[0] = delay;
        } else if (auto* c = scene.find<o_box_dummy>(items[i])) {
            c->alarm[0] = delay;
        }
    }
    items.clear();
}

void destroy_wait_items(Scene& scene, o_game& g) {
    // Takes every token in the scene, including previews that are not in the list.
    scene.each<o_wait_token>([](o_wait_token& t) { t.destroy(); });
    for (InstanceId id : g.st.wait_items) {
        if (auto* c = scene.find<o_box_dummy>(id)) {
            // Only freshly spawned cards with no alarm running are started; a departure already
            // timed keeps its time.
            if (c->just_spawned && c->alarm[0] < 0) c->alarm[0] = 1;
        }
    }
    g.st.wait_items.clear();
}

namespace {

// Wasted tokens burst where they stop; a few more than any single grant of a played battle
// wastes are shown, the rest would only pile up on the same spot.
constexpr int kWastedTokensShown = 24;

// Token i of `count` made for a grant of `points` that raised the counter by `added`: the
// points it carries. The last token carries whatever the tokens before it left over.
int token_points(int i, int count, int added) {
    // The shares add up to what was added: 3 tokens for 5 points carry 1, 1 and 3, while 3 tokens
    // for 2 points carry 1, 1 and 0.
    if (i >= added) return 0;
    return i == std::min(count, added) - 1 ? added - i : 1;
}

}  // namespace

// (Bounded again, so that no counter's value can overflow the sum.)
int max_mana_tokens(const o_game& g) {
    // A limit of 10 allows 34 tokens; a negative limit counts as 0 and leaves the 24 wasted ones.
    return std::clamp(g.st.mana_limit, 0, 1000000) + kWastedTokensShown;
}

int max_spark_tokens(const o_game& g) {
    return std::clamp(g.st.sparks_in_energy, 0, 1000000) + kWastedTokensShown;
}

// Makes the tokens for a grant at (sx, sy). The real counters are not raised here: mana_added and
// sparks_added say what they gained, and the dispatch plan expects that gain to be in them
// already.
void grant_tokens(Scene& scene, o_game& g, double sx, double sy, int mana, int sparks,
                  int mana_added, int sparks_added) {
    mana = std::max(0, mana);
    sparks = std::max(0, sparks);
    if (mana == 0 && sparks == 0) return;
    mana_added = std::clamp(mana_added, 0, mana);
    sparks_added = std::clamp(sparks_added, 0, sparks);
    const int mana_tokens = std::min(mana, max_mana_tokens(g));
    const int spark_tokens = std::min(sparks, max_spark_tokens(g));
    const bool now = g.st.game_phase == 0;
    auto& items = g.st.wait_items;
    auto add = [&](o_wait_token* t, int granted) {
        t->granted = granted;
        // In phase 0 tokens skip the ring. Aimed at the counter from the start, they already head
        // the right way before their alarm sends them off.
        if (now) {
            const Pt c = t->is_spark() ? hex_centre(scene) : mana_centre(scene);
            t->move_to_x = c.x;
            t->move_to_y = c.y;
        }
        t->wait_item_number = static_cast<int>(items.size());
        items.push_back(t->id());
    };
    for (int i = 0; i < mana_tokens; ++i) {
        add(make_token<o_mana_drop>(scene, sx, sy, "starting", 0),
            token_points(i, mana_tokens, mana_added));
    }
    for (int i = 0; i < spark_tokens; ++i) {
        add(make_token<o_energy_spark>(scene, sx, sy, "starting", 0),
            token_points(i, spark_tokens, sparks_added));
    }
    if (now) {
        // This sends everything in the list, including items that were waiting there before this
        // grant.
        wi_all_items_to_inventory(scene, g, 3);
    } else {
        wi_rearrange_items(scene, g);
    }
}

o_energy_spark* create_preview_spark(Scene& scene, double x, double y) {
    // Not entered in the end-turn preview's lists, yet wi_start_sparks takes it too, because that
    // goes by state and not by list.
    return make_token<o_energy_spark>(scene, x, y, "waiting_still", 0);
}

void wait_items_add_card(Scene& scene, o_game& g, InstanceId card) {
    g.st.wait_items.push_back(card);
    wi_rearrange_items(scene, g);
}

// ---- the end-turn preview

namespace {

struct Preview {
    std::vector<InstanceId> sparks, mana_drops;
};
// Ids and not pointers: a token may vanish between steps, and the lookup then simply finds
// nothing.
Preview g_preview;

bool enter_pointed() {
    Engine* e = engine_ptr();
    // The step in which the key is let go still counts, so the preview is not removed on that very
    // step.
    return e && (e->input().key_held(vk_enter) || e->input().key_released(vk_enter));
}

}  // namespace

void end_turn_preview_step(Scene& scene, o_game& g) {
    Preview& p = g_preview;
    if (g.st.game_phase != 0) {
        // Taken by the end of the turn (or gone with it).
        p.sparks.clear();
        p.mana_drops.clear();
        return;
    }
    const bool pointed = (g.mouse_over || enter_pointed()) && !g.inactive;
    // Made once per pointing: while either list has entries, no second row is added.
    if (pointed && p.sparks.empty() && p.mana_drops.empty()) {
        const double gl = gsl_of(&scene);
        double px = g.x + 55 * gl;
        const double py = g.y + 100 * gl;
        // Wider apart than the tokens themselves, so each "+" stays readable.
        const double step = 40 * gl;
        // No more than can be shown: the rest of the income is counted without a token.
        const int mana = std::min(g.st.mana_per_turn, max_mana_tokens(g));
        const int sparks = std::min(g.sparks_per_turn, max_spark_tokens(g));
        // px runs on into the next loop, so the sparks continue the row where the mana drops end.
        // A negative income gives no tokens.
        for (int i = 0; i < std::max(0, mana); ++i, px += step) {
            auto* t = make_token<o_mana_drop>(scene, px, py, "waiting_still", i == 0 ? 1 : 0);
            p.mana_drops.push_back(t->id());
        }
        for (int i = 0; i < std::max(0, sparks); ++i, px += step) {
            auto* t = make_token<o_energy_spark>(scene, px, py, "waiting_still", 0);
            p.sparks.push_back(t->id());
        }
    } else if (!pointed && (!p.sparks.empty() || !p.mana_drops.empty())) {
        for (auto* list : {&p.sparks, &p.mana_drops}) {
            for (InstanceId id : *list) {
                // Only tokens still standing as previews are removed; one already on its way is
                // left to finish.
                if (o_wait_token* t = token(scene, id); t && t->state == "waiting_still") t->destroy();
            }
            list->clear();
        }
    }
}

}  // namespace kv
