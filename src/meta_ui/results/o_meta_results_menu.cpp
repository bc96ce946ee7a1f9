/*
 * Plays a finished run's outcome as a timed sequence and holds the arithmetic behind it: level
 * from experience, bar widths, icon spacing and count-up speed. on_create gathers the kills and
 * sets the run's experience back to its starting value; alarm 0 then advances anim_state through
 * the kills, the bar, the counting and last the quest cards. Drawing only reads that state: a kill
 * shows once anim_state passes its index, the bar once anim_state exceeds frags, and the cards
 * once the slider exists. The counted experience lives in the run's save (meta_expa) rather than
 * in the screen, so refresh_bar has to follow every change to it.
 */
#include "meta_ui/results/o_meta_results_menu.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "battle_ui/cards/details_card.h"
#include "campaign/heroes/hero.h"
#include "campaign/quests/progress.h"
#include "meta_ui/meta_art.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/utf8.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "rules/services.h"
#include "rules/unit.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/sound/ids.h"

namespace kv {

namespace {

constexpr Colour kGold{255, 225, 0};
constexpr Colour kSilver{170, 175, 185};
// The bar's two fills: kBefore for the part held before the run, kGain for what the run added. The
// sparks at the growing end use kGain as well.
constexpr Colour kBefore{90, 60, 170};
constexpr Colour kGain{180, 140, 255};

// The hero's ladder: the run's copy, or the hero's own when the run lost it.
std::vector<MetaLevel> run_levels() {
    const KatkaSave& k = katka();
    if (!k.meta_levels.empty()) return k.meta_levels;
    if (std::optional<Hero> h = hero_type(k.hero_active)) return h->meta_levels;
    return {};
}

// The hero's total from the global progress, which on_create compares with the value before the
// run. An index outside the hero slots gives 0, which on_create's clamp turns into no gain.
int banked_exp() {
    const int h = katka().hero_active;
    if (h < 0 || h >= hero_slots) return 0;
    return global_progress().meta_expa_heroes[static_cast<std::size_t>(h)];
}

// With `ring` the particles leave in all directions at speed 5 to 6 and brake quickly: at 0.15 a
// frame, a speed of 5 is used up after about 33 frames, within the 30 to 50 of their life. Without
// it they form a slow spray 60 degrees wide.
ParticleType burst_type(Colour c, bool ring) {
    ParticleType t;
    t.sprite = "s_hex_particle";
    t.size_min = 0.08;
    t.size_max = 0.16;
    t.size_incr = -0.002;
    t.speed_min = ring ? 5 : 1;
    t.speed_max = ring ? 6 : 3;
    t.speed_incr = ring ? -0.15 : -0.03;
    t.dir_min = ring ? 0 : 60;
    t.dir_max = ring ? 360 : 120;
    t.life_min = 30;
    t.life_max = 50;
    t.colour1 = c;
    t.colour2 = c_white;
    t.alpha2 = 0;
    t.blend = BlendMode::Add;
    return t;
}

}  // namespace

// ---- rules

int results_exp_tick(int exp_for_add) {
    // A fifth of what is left is taken each time, so the count starts fast and slows down: 23
    // gives 4, then 19 gives 3, then 16 gives 3. The floor of 1 matters below 5, where the
    // division gives 0 and the count would never end.
    if (exp_for_add < 1) return 0;
    return std::max(exp_for_add / 5, 1);
}

// The index of the last entry whose threshold is reached, so thresholds must not fall along the
// ladder. Entry 0 is never tested and the result is at least 1, even for an empty ladder;
// prepare_exp_scale relies on that when it indexes one entry below.
int results_hero_level(const std::vector<MetaLevel>& levels, int expa) {
    int level = 1;
    for (std::size_t i = 1; i < levels.size(); ++i)
        if (levels[i].min_expa <= expa) level = static_cast<int>(i);
    return level;
}

// Splits the current band into the part held before the run and the part gained, both as fractions
// of the bar. With thresholds 0, 0, 100, 300, a previous 120 and a current 150, the level is 2 and
// the band 100 to 300; prev_width is 20/200 = 0.1, the total 0.25 and cur_width 0.15.
ExpBar prepare_exp_scale(const std::vector<MetaLevel>& levels, int prev_exp, int meta_expa) {
    ExpBar b;
    if (levels.size() < 2) {
        // No ladder to climb: the bar stands full at its only level.
        b.max_level = true;
        b.expbar_min = b.expbar_max = meta_expa;
        b.cur_width = 1;
        return b;
    }
    const int last = static_cast<int>(levels.size()) - 1;
    b.hero_meta_level = results_hero_level(levels, meta_expa);
    b.max_level = b.hero_meta_level == last;
    // The level the bar climbs towards. At the top there is no next one, so the last band is shown
    // again, and the clamp below keeps it full however far the experience goes beyond it.
    b.cur_lvl_for_expbar = b.max_level ? last : b.hero_meta_level + 1;
    b.expbar_min = levels[static_cast<std::size_t>(b.cur_lvl_for_expbar - 1)].min_expa;
    b.expbar_max = levels[static_cast<std::size_t>(b.cur_lvl_for_expbar)].min_expa;
    const double band = static_cast<double>(b.expbar_max) - b.expbar_min;
    if (band <= 0) {
        // Two levels on one threshold: the band is full once it is reached.
        b.prev_width = 0;
        b.cur_width = meta_expa >= b.expbar_max ? 1 : 0;
        return b;
    }
    // Only a previous value inside this band gets its own part. Once the count crosses into a
    // higher band, prev_exp lies at or below its lower end and the whole fill there counts as
    // gain.
    if (b.expbar_min < prev_exp && prev_exp <= b.expbar_max)
        b.prev_width = (prev_exp - b.expbar_min) / band;
    const double total = std::clamp((meta_expa - b.expbar_min) / band, 0.0, 1.0);
    // Keeps the earlier part within the total, so cur_width cannot become negative.
    b.prev_width = std::min(b.prev_width, total);
    b.cur_width = total - b.prev_width;
    return b;
}

double results_kill_spacing(double area_width, int frags) {
    // One icon needs no spacing; more share the row when 58 apart would not fit.
    if (frags < 2) return 58;
    // With a width of 800, 20 kills stand 725 / 19, about 38, apart, while 5 kills keep the full
    // 58. A width under 75 gives 0 and the icons stack. The early return above also keeps frags -
    // 1 from being zero.
    return std::min(58.0, std::max(0.0, area_width - 75) / (frags - 1));
}

// ---- the screen

void o_meta_results_menu::place_panel() {
    // Leaves 50 at each side and 20 below the panel. The minimum of 1 keeps both sizes positive
    // when the menu area is very small.
    const MenuArea a = menu_area();
    panel.x = 50;
    panel.y = a.y0 + 350;
    panel.area_width = std::max(1.0, a.w - 100);
    panel.area_height = std::max(1.0, a.h - 370);
}

double o_meta_results_menu::kills_y() const {
    // Feet just below the hub's heading.
    return menu_area().y0 + 258;
}

double o_meta_results_menu::bar_y() const {
    return menu_area().y0 + 286;
}

// Recomputes the bar and its text from the save's meta_expa, and writes the resulting level back
// into the save. Call it after meta_expa has changed; the level, the widths and the text are
// otherwise stale.
void o_meta_results_menu::refresh_bar() {
    KatkaSave& k = katka();
    bar = prepare_exp_scale(run_levels(), prev_exp, k.meta_expa);
    k.hero_meta_level = bar.hero_meta_level;
    exp_txt = bar.max_level ? Text("max_level")
                            : std::to_string(k.meta_expa) + " / " + std::to_string(bar.expbar_max);
}

void o_meta_results_menu::on_create() {
    meta_art_register();
    Scene& sc = *scene();
    place_panel();
    scroll_surface = kNoSurface;
    alarm[0] = 50;
    anim_state = 0;

    // The kills, in the order they happened.
    const std::string& killed = katka().quests_this_katka_enemy_killed;
    // Each kill is one character, which may take several bytes, so the string is walked by
    // characters and not by bytes.
    const std::size_t n = utf8::length(killed);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string code = utf8::char_at(killed, i);
        const std::optional<Unit> u = unit_type(code);
        // The figure and the boss flag are pushed together, so both lists share one index. A code
        // with no unit type still takes a place, as an ordinary kill.
        frags_sprites.push_back(unit_figure_sprite(code, 2));
        frags_bosses.push_back(u && u->boss ? 1 : 0);
    }
    frags = static_cast<int>(frags_sprites.size());

    // The bar starts where the hero stood before the run, so only the run's gain fills.
    prev_exp = quests_prev_exp();
    // The save is rewound here and on_alarm adds the gain back tick by tick. This has to come
    // before refresh_bar, which reads it.
    katka().meta_expa = prev_exp;
    exp_for_add = std::max(0, banked_exp() - prev_exp);

    quests = quests_cards_create_for_results(sc, layer_name());
    refresh_bar();
    // At the top level there is nothing left to fill, so the counting is dropped and the cards
    // follow straight after the bar's pause.
    if (bar.max_level) exp_for_add = 0;
}

void o_meta_results_menu::start_cards() {
    Scene& sc = *scene();
    cards_turn = true;
    // The cards turn over one after another: the first after 30 frames, the second after 60, the
    // third after 90. An id whose card is gone is skipped, but its delay is not reused.
    for (std::size_t i = 0; i < quests.size(); ++i)
        if (auto* c = sc.find<o_meta_results_quest>(quests[i]))
            c->start_reveal(30 * static_cast<int>(i) + 30);
    create_slider(sc, layer_name(), depth);
    meta_quests_rearrange(sc);
}

// One step of the sequence per call. Each branch sets the alarm again except the last, which
// starts the cards and so ends the sequence. With no kills the first call already lands on the
// bar's step.
void o_meta_results_menu::on_alarm(int which) {
    if (which != 0) return;
    ++anim_state;
    play_sound(sound_ids().snd_pyck);
    if (anim_state <= frags) {
        const std::size_t i = static_cast<std::size_t>(anim_state - 1);
        // A boss holds the row for 5 frames instead of 1. Its icon's x is worked out by the same
        // formula as in on_draw, so the two must change together or the sparks miss the figure.
        if (frags_bosses[i]) {
            alarm[0] = 5;
            const double sp = results_kill_spacing(panel.area_width, frags);
            const double ix = 100 + static_cast<double>(i) * sp, iy = kills_y() - 30;
            sparks.burst(burst_type(Colour{255, 80, 40}, false), ix, iy, 20);
            sparks.burst(burst_type(kGold, true), ix, iy, 36);
        } else {
            alarm[0] = 1;
        }
        return;
    }
    // The bar appears on this step and stands still for 30 frames before it begins to fill.
    if (anim_state == frags + 1) {
        alarm[0] = 30;
        return;
    }
    if (exp_for_add >= 1) {
        KatkaSave& k = katka();
        const int tick = results_exp_tick(exp_for_add);
        exp_for_add -= tick;
        k.meta_expa += tick;
        // Taken before refresh_bar replaces the level, so that a rise can be noticed and marked
        // with a burst at the level mark.
        const int before = bar.hero_meta_level;
        refresh_bar();
        if (bar.max_level) exp_for_add = 0;
        const double end = bar_x() + (bar.prev_width + bar.cur_width) * bar_length();
        sparks.burst(burst_type(kGain, false), end, bar_y(), 4);
        if (bar.hero_meta_level != before) {
            const double lx = bar_x() + bar_length() + 70;
            sparks.burst(burst_type(kGold, true), lx, bar_y(), 40);
        }
        // Counts every frame while experience is left, then rests 50 frames on the final value.
        // The next alarm finds nothing to add and goes on to the cards.
        alarm[0] = exp_for_add == 0 ? 50 : 1;
        return;
    }
    start_cards();
}

void o_meta_results_menu::on_step() {
    Scene& sc = *scene();
    place_panel();
    if (sc.find_any(slider)) meta_quests_rearrange(sc);
    // A press shows every kill at once; the clock then moves on to the bar.
    Engine* e = engine_ptr();
    // The pending alarm is left running. When it fires it raises anim_state to frags + 2, so after
    // a press the 30 frame pause is passed over and counting begins at once.
    if (e && anim_state < frags + 1) {
        const Input& in = e->input();
        if (in.mouse_pressed(MouseButton::left) || in.mouse_pressed(MouseButton::right) ||
            in.mouse_pressed(MouseButton::middle))
            anim_state = frags + 1;
    }
    sparks.step();
}

// Draws three circles of shrinking radius for a thicker outline. It leaves the font, colour and
// centred alignment changed, so the caller has to restore them.
void draw_results_level_mark(int level, double x, double y, double scale) {
    const double r = 22 * scale;
    draw_set_colour(Colour{40, 30, 70});
    draw_circle(x, y, r, false);
    draw_set_colour(kGold);
    for (int i = 0; i < 3; ++i) draw_circle(x, y, r - i, true);
    set_main_thick();
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_set_colour(c_white);
    draw_text_transformed(x, y, std::to_string(level), scale, scale, 0);
}

void o_meta_results_menu::on_draw() {
    if (!draw_active()) return;
    Scene& sc = *scene();
    const MenuArea a = menu_area();
    const FontId old = draw_get_font();

    // 1. The kills.
    const double sp = results_kill_spacing(panel.area_width, frags);
    // Only the kill revealed last is enlarged: an ordinary one stands at 0.45 * 1.8 = 0.81 and
    // drops back to 0.45 when the next appears.
    for (int i = 0; i < frags && i < anim_state; ++i) {
        const std::size_t u = static_cast<std::size_t>(i);
        double s = frags_bosses[u] ? 0.525 : 0.45;
        if (anim_state == i + 1) s *= 1.8;
        const double ix = 100 + i * sp, iy = kills_y();
        const std::string& fig = frags_sprites[u];
        draw_sprite_ext(fig, 0, ix, iy, facing_xscale(fig, -s), s, 0, c_white, 1);
        if (frags_bosses[u]) {
            set_main_thick();
            draw_set_halign(fa_center);
            draw_set_valign(fa_middle);
            draw_set_colour(Colour{255, 60, 40});
            // The label's height follows the figure's scale: 21 above the feet at the resting
            // 0.525, 49 above while the boss is enlarged to 0.945.
            draw_text_transformed(ix, iy - 30 * s / 0.45 + 14, Text("boss"), 0.5, 0.5, -30);
            draw_set_colour(c_white);
        }
    }

    // 2. The experience bar.
    if (anim_state > frags) {
        const double bx = bar_x(), by = bar_y(), bl = bar_length(), bh = 26;
        draw_set_alpha(0.6);
        draw_set_colour(c_black);
        draw_rectangle(bx, by - bh / 2, bx + bl, by + bh / 2, false);
        draw_set_alpha(1);
        const double pw = std::clamp(bar.prev_width, 0.0, 1.0) * bl;
        const double cw = std::clamp(bar.cur_width, 0.0, 1.0) * bl;
        draw_set_colour(kBefore);
        if (pw > 0) draw_rectangle(bx, by - bh / 2, bx + pw, by + bh / 2, false);
        draw_set_colour(kGain);
        if (cw > 0) draw_rectangle(bx + pw, by - bh / 2, bx + pw + cw, by + bh / 2, false);
        draw_set_colour(kSilver);
        draw_line_width(bx, by - bh / 2, bx + bl, by - bh / 2, 3);
        draw_line_width(bx, by + bh / 2, bx + bl, by + bh / 2, 3);
        draw_line_width(bx, by - bh / 2, bx, by + bh / 2, 3);
        draw_line_width(bx + bl, by - bh / 2, bx + bl, by + bh / 2, 3);
        const double es = 50.0 / kMetaIconArt;
        draw_sprite_ext("s_expa", 0, bx + pw + cw, by, es, es, 0, c_white, 1);
        set_main_thick();
        draw_set_halign(fa_center);
        draw_set_valign(fa_middle);
        draw_set_colour(c_black);
        draw_text_transformed(a.w / 2 + 2, by + 2, exp_txt, 0.75, 0.75, 0);
        draw_set_colour(c_white);
        draw_text_transformed(a.w / 2, by, exp_txt, 0.75, 0.75, 0);
        // The mark shows the level being climbed to, not the one held, except at the top where
        // both are the same.
        draw_results_level_mark(bar.cur_lvl_for_expbar, bx + bl + 70, by, 2);
    }

    // 3. The quest cards.
    if (sc.find_any(slider)) {
        set_main_thick();
        draw_set_halign(fa_center);
        draw_set_valign(fa_middle);
        draw_set_colour(c_white);
        draw_text_transformed(a.w / 2, panel.y - 36, Text("quests"), 0.8, 0.8, 0);
        set_main_thin();
        draw_set_colour(Colour{210, 210, 220});
        draw_text_transformed(a.w / 2, panel.y - 12, Text("complete_to_unlock"), 0.6, 0.6, 0);
        if (!app().show_all_details) {
            draw_set_halign(fa_right);
            const std::string hint = Text(device_text_key("details_view"));
            const double hw = std::max(1.0, string_width(hint));
            // Shrinks the hint to at most a quarter of the menu's width: a text 1000 wide in an
            // area of 1600 is drawn at 0.4. The minimum of 1 avoids dividing by zero for an empty
            // text.
            const double hs = std::min(0.7, a.w * 0.25 / hw);
            draw_text_transformed(panel.x + panel.area_width, panel.y - 12, hint, hs, hs, 0);
        }
        draw_set_colour(c_white);
        draw_quest_panel(sc);
        if (quests.empty()) {
            set_main_thick();
            draw_set_halign(fa_center);
            draw_set_valign(fa_middle);
            draw_text_transformed(panel.x + panel.area_width / 2, panel.y + panel.area_height / 2,
                                  Text("none"), 1.5, 1.5, 0);
        }
    }
    // Sparks come last so that they lie over the figures, the bar and the cards. The colour,
    // alignment and font are then put back for whatever draws next.
    sparks.draw();
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

void o_meta_results_menu::on_destroy() {
    if (Scene* sc = scene()) destroy_quest_panel(*sc);
    sparks.clear();
}

void o_meta_results_menu::dump_fields(DumpFields& out) const {
    out.add("anim_state", anim_state);
    out.add("frags", frags);
    out.add("prev_exp", prev_exp);
    out.add("exp_for_add", exp_for_add);
    out.add("meta_expa", katka().meta_expa);
    out.add("hero_meta_level", bar.hero_meta_level);
    out.add("cur_lvl_for_expbar", bar.cur_lvl_for_expbar);
    out.add("expbar_min", bar.expbar_min);
    out.add("expbar_max", bar.expbar_max);
    out.add("prev_width", bar.prev_width);
    out.add("cur_width", bar.cur_width);
    out.add("exp_txt", exp_txt);
    out.add("cards", static_cast<int>(quests.size()));
    out.add("cards_turn", cards_turn);
}

}  // namespace kv
