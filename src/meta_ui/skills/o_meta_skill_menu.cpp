/*
 * Rebuilds the skill tree and level icons from the run's save, carries out purchases, and draws
 * the tree screen with its buy buttons. Icons hold copies of the save's fields, so a change to the
 * tree in katka() has to be followed by meta_skills_rebuild, as meta_buy_skill does. The menu
 * keeps icon ids rather than pointers and looks them up again, because a rebuild destroys the
 * icons. On each step the menu recomputes positions from the canvas size, while a button follows
 * its icon, refreshes its price and state, and turns a mouse release into a purchase.
 */
#include "meta_ui/skills/o_meta_skill_menu.h"

#include <algorithm>
#include <cmath>

#include "battle/enemy/suitability.h"
#include "campaign/heroes/hero.h"
#include "campaign/heroes/skill_purchase.h"
#include "meta_ui/meta_common.h"
#include "meta_ui/meta_pictos.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/o_meta_perk_icon.h"
#include "meta_ui/skills/o_meta_skill_icon.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/video/draw.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/o_steam.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/sound/ids.h"
#include "shell/sound/services.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr Colour kGold{255, 225, 0};
constexpr Colour kRed{255, 60, 60};
constexpr Colour kPenaltyYellow{255, 230, 60};

bool hero_unlocked(int h) {
    // The range check must come first: an id outside the slots would index past the array.
    return h >= 0 && h < hero_slots &&
           global_progress().heroes_unlocked[static_cast<std::size_t>(h)] != 0;
}

int store_state() {
    // A steam_api set in the services answers instead of the shell's own.
    if (services().steam_api) return services().steam_api();
    return steam_api();
}

FontId thick_font() {
    return font_find(plain_font_name(program_fonts().choice().main_thick));
}

}  // namespace

// ---- the rebuild and the purchase

void meta_skills_rebuild(Scene& sc) {
    // Icons of both screens go at once, so the ids in either unlocks list are stale until it is
    // cleared and refilled below.
    sc.destroy_all<o_meta_skill_icon>();
    const KatkaSave& k = katka();
    if (o_meta_newgame_menu* n = sc.first<o_meta_newgame_menu>()) {
        n->unlocks.clear();
        // A hero that is not unlocked leaves the level row empty.
        if (hero_unlocked(k.hero_active)) {
            for (std::size_t i = 2; i < k.meta_levels.size(); ++i) {
                const MetaLevel& m = k.meta_levels[i];
                o_meta_skill_icon* icon =
                    sc.create<o_meta_skill_icon>("meta_screen", 0, 0, [&](o_meta_skill_icon& c) {
                        c.effect = m.effect;
                        c.value = m.value;
                        c.level = static_cast<int>(i);
                        // With hero_meta_level 3, levels 2 and 3 get 0 and level 4 upwards gets 1.
                        c.locked = c.level > k.hero_meta_level ? 1 : 0;
                    });
                n->unlocks.push_back(icon->id());
            }
        }
    }
    if (o_meta_skill_menu* m = sc.first<o_meta_skill_menu>()) {
        m->unlocks.clear();
        // The maxima start again from 0 because node_x and node_y scale by them; a leftover from a
        // larger tree would squeeze the new one.
        m->st_max_stage = 0;
        m->st_max_line = 0;
        for (const SkillNode& node : k.skill_tree) {
            o_meta_skill_icon* icon =
                sc.create<o_meta_skill_icon>("meta_screen", 0, 0, [&](o_meta_skill_icon& c) {
                    c.skill_id = node.skill_id;
                    c.effect = node.effect;
                    c.value = node.value;
                    c.locked = node.locked;
                    c.stage = node.stage;
                    c.line = node.line;
                    c.id_prev1 = node.id_prev1;
                    c.id_prev2 = node.id_prev2;
                    c.id_prev3 = node.id_prev3;
                    c.expa = node.expa;
                });
            // Pushed in skill_tree order, since the loop below takes a position in unlocks as the
            // node's index.
            m->unlocks.push_back(icon->id());
            m->st_max_stage = std::max(m->st_max_stage, node.stage);
            m->st_max_line = std::max(m->st_max_line, node.line);
        }
        for (std::size_t i = 0; i < m->unlocks.size(); ++i)
            if (o_meta_skill_icon* c = sc.find<o_meta_skill_icon>(m->unlocks[i]))
                c->ready_to_buy = skill_node_reachable(k, static_cast<int>(i)) ? 1 : 0;
        // The icons stand where the layout puts them from their first frame.
        if (Engine* e = engine_ptr(); e && &e->scene() == &sc) {
            // A scene other than the engine's gets its positions from the menu's on_step instead.
            const MenuArea a = menu_area();
            m->layout(a.w, a.h, a.y0);
        }
    }
}

void meta_skills_rebuild() {
    if (Engine* e = engine_ptr()) meta_skills_rebuild(e->scene());
}

bool meta_buy_skill(Scene& sc, int i) {
    KatkaSave& k = katka();
    // A refusal returns before any rebuild, sound or save.
    if (!buy_skill_node(k, i)) return false;
    // A tree's achievements look at every node, so a purchase made while the store client was
    // away is counted at the next one.
    if (store_state() == 2) check_heroes_achivs(k.hero_active, skill_tree_states(k));
    // The rebuild replaces the pressed button; nothing after it reads the button or its icon.
    meta_perks_rebuild(sc);
    meta_skills_rebuild(sc);
    play_sound(sound_ids().snd_click);
    save_run_now();
    return true;
}

// ---- the screen

double o_meta_skill_menu::node_x(int stage) const {
    // With a single stage the divisor below would be 0, so the nodes are centred.
    if (st_max_stage < 2) return unlocks_x + unlocks_width / 2;
    // Stage 1 stands on the left edge and the last stage on the right: with 5 stages over 1000
    // pixels, stage 2 is 250 from the left.
    return unlocks_x + (stage - 1) * unlocks_width / (st_max_stage - 1);
}

double o_meta_skill_menu::node_y(double line) const {
    if (st_max_line < 2) return unlocks_y + unlocks_height / 2;
    return unlocks_y + (line - 1) * unlocks_height / (st_max_line - 1);
}

void o_meta_skill_menu::layout(double W, double H, double y0) {
    // On a 1920 x 1080 canvas the area is 1500 wide and the tree 1300 by 600, starting at x 310
    // and y0 + 220.
    area_width = std::min(1500.0, W - 100);
    unlocks_width = area_width - 200;
    unlocks_height = std::min(H - 390, 600.0);
    unlocks_x = (W - unlocks_width) / 2;
    unlocks_y = y0 + H / 2 - 20 - unlocks_height / 2;
    // Halfway between H / 2 + unlocks_height / 2 and the canvas bottom, then 30 lower: y0 + 990
    // for a height of 1080.
    perks_y = y0 + (H + (H / 2 + unlocks_height / 2)) / 2 + 30;
    Scene* sc = scene();
    if (!sc) return;
    for (InstanceId id : unlocks) {
        if (o_meta_skill_icon* c = sc->find<o_meta_skill_icon>(id)) {
            c->x = node_x(c->stage);
            c->y = node_y(c->line);
        }
    }
    const std::size_t n = perks.size();
    if (n == 0) return;
    // Perks stand 120 apart until the row would outgrow the area plus 100: with an area of 1500,
    // 13 perks keep 120 and 14 close up to about 114.
    const double step = std::min((area_width + 100) / static_cast<double>(n), 120.0);
    for (std::size_t i = 0; i < n; ++i) {
        if (o_meta_perk_icon* p = sc->find<o_meta_perk_icon>(perks[i])) {
            // Offsets are centred on W / 2: three perks at step 120 stand at -120, 0 and 120.
            p->x = W / 2 + (static_cast<double>(i) - (static_cast<double>(n) - 1) / 2) * step;
            p->y = perks_y;
        }
    }
}

void o_meta_skill_menu::on_create() {
    perks.clear();
    unlocks.clear();
    meta_pictos_register();
    // When hero_type finds nothing, name and portrait stay empty, and on_draw copes with both.
    if (const std::optional<Hero> h = hero_type(katka().hero_active)) {
        hero_full_name = Text(h->hero_name);
        hero_sprite = h->sprite;
    }
    if (Scene* sc = scene()) {
        meta_perks_rebuild(*sc);
        meta_skills_rebuild(*sc);
    }
}

void o_meta_skill_menu::on_step() {
    const MenuArea a = menu_area();
    layout(a.w, a.h, a.y0);
}

void o_meta_skill_menu::on_draw() {
    if (!draw_active()) return;
    const MenuArea a = menu_area();
    // The hero in a frame at the top left, the name beside it.
    const double px = 200, py = a.y0 + 120, ps = 0.75;
    draw_set_colour(Colour{20, 18, 26});
    draw_circle(px, py, 86, false);
    if (!hero_sprite.empty()) draw_sprite_ext(hero_sprite, 0, px, py, ps, ps, 0, c_white, 1);
    draw_set_colour(kGold);
    // Seven outlines make the ring; it starts at 84, inside the disc of 86, so no gap shows.
    for (int r = 84; r <= 90; ++r) draw_circle(px, py, r, true);
    const FontId old = draw_get_font();
    draw_set_font(thick_font());
    draw_set_halign(fa_left);
    draw_set_valign(fa_middle);
    // Names wider than 216 shrink to fit 270 pixels: a width of 300 gives scale 0.9. The floor of
    // 1 keeps an empty name from dividing by 0.
    const double w = std::max(1.0, string_width(hero_full_name));
    const double ns = std::min(1.25, 270 / w);
    draw_set_colour(c_black);
    draw_text_transformed(px + 108, py + 2, hero_full_name, ns, ns, 0);
    draw_set_colour(c_white);
    draw_text_transformed(px + 106, py, hero_full_name, ns, ns, 0);
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    const std::string cap = Text("stats_n_perks");
    draw_set_colour(c_black);
    draw_text_transformed(a.w / 2 + 2, perks_y - 70 + 2, cap, 0.9, 0.9, 0);
    draw_set_colour(Colour{235, 235, 240});
    draw_text_transformed(a.w / 2, perks_y - 70, cap, 0.9, 0.9, 0);
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

void o_meta_skill_menu::on_destroy() {
    Scene* sc = scene();
    if (!sc) return;
    // Cleared by type and not by the id lists, so level icons in the same scene go as well.
    sc->destroy_all<o_meta_perk_icon>();
    sc->destroy_all<o_meta_skill_icon>();
    sc->destroy_all<o_meta_skill_buybutton>();
}

void o_meta_skill_menu::dump_fields(DumpFields& out) const {
    out.add("nodes", static_cast<int>(unlocks.size()));
    out.add("perks", static_cast<int>(perks.size()));
    out.add("st_max_stage", st_max_stage);
    out.add("st_max_line", st_max_line);
    out.add("expa", katka().expa);
}

// ---- the buy button

bool o_meta_skill_buybutton::covers(double px, double py) const {
    // Comparing squares spares a square root; the hit radius of 26 reaches 2 past the drawn disc.
    const double dx = px - x, dy = py - y;
    return dx * dx + dy * dy <= 26.0 * 26.0;
}

void o_meta_skill_buybutton::on_step() {
    Scene* sc = scene();
    o_meta_skill_icon* icon = sc ? sc->find<o_meta_skill_icon>(skill) : nullptr;
    // The button lives only as long as its icon, so after a rebuild has replaced the icon it ends
    // here at the latest.
    if (!icon) {
        destroy();
        return;
    }
    x = icon->x - 70;
    y = icon->y;
    const KatkaSave& k = katka();
    // skill_id is used as an index into the run's tree, so it must equal the node's position
    // there.
    const int i = icon->skill_id;
    price = icon->expa;
    negative = price <= 0 ? 1 : 0;
    inactive = skill_node_buyable(k, i) ? 0 : 1;
    Engine* e = engine_ptr();
    Input* in = e ? &e->input() : nullptr;
    // On mobile the pointer has to be over the button itself; elsewhere hovering the node's icon
    // is what counts.
    if (app().mobile) {
        mouse_over = in && covers(in->mouse_x(), in->mouse_y()) ? 1 : 0;
    } else {
        mouse_over = icon->mouse_over;
    }
    // A purchase on release, wherever the press began.
    if (mouse_over && !inactive && in && in->mouse_released(MouseButton::left))
        meta_buy_skill(*sc, i);
}

void o_meta_skill_buybutton::on_draw_end() {
    if (!visible || !draw_active()) return;
    const o_main* m = main_object();
    // Without a main object the pulse rests at 0.7, which cancels its term in the radius.
    const double pulse = m ? m->image_pulsation2 : 0.7;
    if (!inactive) {
        // A pulse going from 0.7 to 0.95 adds 0 to 6, so an idle glow grows from 29 to 35 and a
        // hovered one from 34 to 40.
        const double r = (mouse_over ? 34 : 29) + 6 * (pulse - 0.7) / 0.25;
        draw_set_alpha(0.35);
        draw_set_colour(negative ? Colour{230, 40, 40} : Colour{255, 200, 60});
        draw_circle(x, y, r, false);
        draw_set_alpha(0.55);
        draw_set_colour(negative ? Colour{255, 120, 110} : Colour{255, 250, 210});
        draw_circle(x, y, r * 0.8, false);
        draw_set_alpha(1);
    }
    draw_set_colour(Colour{20, 18, 26});
    draw_circle(x, y, 24, false);
    // Inactive wins over negative for the face, while the price colour below tests negative first:
    // a penalty node that cannot be bought is grey with a yellow price.
    const Colour face = inactive   ? Colour{120, 120, 126}
                        : negative ? Colour{200, 50, 50}
                                   : Colour{70, 170, 80};
    draw_set_colour(face);
    draw_circle(x, y, 20, false);
    draw_set_colour(inactive ? Colour{170, 170, 176} : c_white);
    draw_rectangle(x - 11, y - 3, x + 11, y + 3, false);
    draw_rectangle(x - 3, y - 11, x + 3, y + 11, false);
    const Colour pc = negative ? kPenaltyYellow : inactive ? kRed : c_white;
    draw_picto_text(std::to_string(price), x, y + 38, 0.7, pc);
    draw_set_colour(c_white);
}

void o_meta_skill_buybutton::dump_fields(DumpFields& out) const {
    out.add("inactive", inactive);
    out.add("negative", negative);
    out.add("price", price);
    out.add("mouse_over", mouse_over);
}

}  // namespace kv
