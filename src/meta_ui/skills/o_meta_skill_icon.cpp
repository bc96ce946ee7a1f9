/*
 * Draws one node of the skill tree, or a skill shown outside it, and words its effect. An effect
 * is a name plus an optional value: skill_effect_hint turns the pair into text, and
 * draw_effect_pictogram into a picture. Each step the icon works out hover, size and hint and, on
 * the Skills screen, gives a node open to buying its button. Drawing follows in layers: links in
 * on_draw_begin, then plate and pictogram in on_draw, then the hint in on_draw_gui_end. Links are
 * found through the menu's unlocks list and coloured by the run's skill_tree, both indexed by
 * skill id.
 */
#include "meta_ui/skills/o_meta_skill_icon.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "battle_ui/cards/hint.h"
#include "battle_ui/hand/art.h"
#include "campaign/run_effects.h"
#include "meta_ui/meta_art.h"
#include "meta_ui/meta_pictos.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/skills/o_meta_skill_menu.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/saves/katka.h"
#include "shell/sound/services.h"

namespace kv {

namespace {

constexpr Colour kGold{255, 225, 0};
constexpr Colour kRed{255, 60, 60};
constexpr Colour kLightGrey{190, 190, 196};
constexpr Colour kLinkBright{250, 235, 190};
constexpr Colour kLinkGrey{110, 110, 120};

// Half the distance between a node's centre and the edge its links start from.
constexpr double kEdge = 40;

// A missing value, or one that effect_whole_value cannot read, counts as 0.
int whole(const std::optional<NumOrText>& v) {
    return effect_whole_value(v).value_or(0);
}

// Effects that hand out a unit, tile or spell carry its code as text; a missing or numeric value
// yields an empty code.
std::string codes_of(const std::optional<NumOrText>& v) {
    if (!v) return "";
    if (const std::string* s = std::get_if<std::string>(&*v)) return *s;
    return "";
}

std::string signed_value(const std::optional<NumOrText>& v) {
    return signed_number(whole(v));
}

// A missing value is not "not positive", so it is drawn in white.
Colour number_colour(const std::optional<NumOrText>& v) {
    return effect_value_not_positive(v) ? kRed : c_white;
}

bool one_of(std::string_view e, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), e) != names.end();
}

o_meta_skill_menu* skill_menu(Scene* sc) {
    return sc ? sc->first<o_meta_skill_menu>() : nullptr;
}

// Leaves the colour set, as dot does; draw_node_links puts white back once all its links are
// drawn.
void stroke(double x1, double y1, double x2, double y2, double w, Colour c) {
    draw_set_colour(c);
    draw_line_width(x1, y1, x2, y2, w);
}
void dot(double x, double y, double w, Colour c) {
    draw_set_colour(c);
    // Takes a width like stroke and halves it for the radius, so a dot is exactly as wide as the
    // line it joins.
    draw_circle(x, y, w / 2, false);
}

}  // namespace

// ---- words and numbers

bool effect_value_not_positive(const std::optional<NumOrText>& value) {
    // No value at all is not a bad one. A number qualifies when it is finite and 0 or less; text
    // has to pass the tests below.
    if (!value) return false;
    if (const double* d = std::get_if<double>(&*value)) return std::isfinite(*d) && *d <= 0;
    const std::string& s = std::get<std::string>(*value);
    // Text without a digit is a code or a word, not an amount. This also keeps words such as "nan"
    // or "inf", which strtod would accept, away from it.
    const bool digit =
        std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (!digit) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod reads a number at the start and stops there: "-2" and "0" qualify, "3" does not. For
    // "x2" it reads nothing, end stays at the start and the answer is false.
    return end != s.c_str() && std::isfinite(v) && v <= 0;
}

std::string skill_effect_hint(std::string_view e, const std::optional<NumOrText>& value) {
    const std::string sv = signed_value(value);
    // Effects whose text key may differ from their name: "money" is worded with the key "gold",
    // "zoloto_total" with "lives". The signed value follows after a space.
    const std::pair<std::string_view, std::string_view> keyed[] = {
        {"units_limit", "limit_units_on_board"},
        {"deploys_available", "start_deploy_units"},
        {"start_deploy_distance", "start_deploy_range"},
        {"deploy_distance", "deploy_distance"},
        {"start_mana", "start_mana"},
        {"start_energy_sparks", "start_sparks"},
        {"mana_limit", "mana_limit"},
        {"mana_per_turn", "mana_per_turn"},
        {"sparks_per_turn", "sparks_per_turn"},
        {"zoloto_total", "lives"},
        {"money", "gold"},
    };
    for (const auto& [name, key] : keyed)
        if (e == name) return Text(key) + " " + sv;
    // For these the effect's own name is the text key, so a new effect of this sort needs a text
    // under that very name.
    if (one_of(e, {"sparks_for_deploy", "sparks_for_unitchange", "sparks_for_tilechange",
                   "unitpool_limit", "spells_limit", "tiles_limit"}))
        return Text(e) + " " + sv;
    // The value holds the size of the decrease, so the minus is written in front: 2 reads as "-2".
    if (e == "start_cooldown_decrease") return Text(e) + " -" + std::to_string(whole(value));
    // Effects that are simply had or not had: the value plays no part in the wording.
    if (one_of(e, {"take_button", "take_button_free", "can_change_cells_under_your",
                   "can_change_cells_under_ally", "can_change_cells_under_enemy",
                   "mana_for_enemy_kill", "mana_for_our_kill", "mana_for_our_evac",
                   "spark_for_enemy_kill", "spark_for_our_kill", "spark_for_our_evac",
                   "alma_has_magic_armor", "alma_has_armor", "alma_gives_vigilance"}))
        return Text(e);
    const std::string code = codes_of(value);
    if (e == "units_inventory") {
        const std::optional<Unit> u = unit_type(code);
        // A code that the rules do not know is shown as it is, so the hint still says which item
        // was meant. Spells and tiles do the same.
        return Text("extra_units") + "\n" + (u ? Text(u->name) : code);
    }
    if (e == "spells_inventory") {
        const std::optional<Spell> sp = spell_type(code);
        std::string name = sp ? Text(sp->name) : code;
        // The first line break in a spell's name becomes a space, so that a name split over two
        // lines reads as one beneath the heading.
        if (const std::size_t br = name.find('\n'); br != std::string::npos)
            name.replace(br, 1, " ");
        return Text("extra_spell") + "\n" + name;
    }
    if (e == "tiles_inventory") {
        const std::optional<Tile> t = tile_type(code);
        return Text("extra_tile") + "\n" + (t ? Text(t->name) : code);
    }
    // An effect that none of the cases name gets no text, and on_draw_gui_end then shows no hint.
    return "";
}

// ---- pictograms

void draw_effect_pictogram(std::string_view e, const std::optional<NumOrText>& value, double x,
                           double y, double s, bool hovered) {
    // Offsets are multiplied by s, so a pictogram keeps its proportions around (x, y) while the
    // icon's size eases. The three inventory effects are the exception, see below. An unknown
    // effect draws nothing.
    const int v = whole(value);
    const std::string sv = signed_value(value);
    const Colour nc = number_colour(value);
    const double cap_y = y + 66 * s, cap_s = s * 1.6;
    const auto big_number = [&](double nx, double ny) { draw_picto_text(sv, nx, ny, s * 1.9, nc); };
    if (e == "start_mana" || e == "mana_limit" || e == "mana_per_turn") {
        draw_picto(picto_mana, x, y - 6 * s, s);
        big_number(x, y + 8 * s);
        const char* cap = e == "start_mana"   ? "start_icon"
                          : e == "mana_limit" ? "limit"
                                              : "per_turn";
        draw_picto_caption(Text(cap), x, cap_y, cap_s);
    } else if (e == "start_energy_sparks" || e == "sparks_per_turn") {
        draw_picto(picto_spark, x, y - 6 * s, s * 0.9);
        big_number(x, y - 6 * s);
        draw_picto_caption(Text(e == "sparks_per_turn" ? "per_turn" : "start_icon"), x, cap_y,
                           cap_s);
    } else if (e == "sparks_for_deploy" || e == "sparks_for_unitchange" ||
               e == "sparks_for_tilechange") {
        const int action = e == "sparks_for_deploy"       ? picto_deploy
                           : e == "sparks_for_unitchange" ? picto_unit_swap
                                                          : picto_tile_swap;
        draw_picto(action, x - 8 * s, y, s * 0.85);
        draw_picto(picto_spark, x + 48 * s, y - 42 * s, s * 0.4);
        // One spark is said by the spark sign alone, so a number appears from 2 up: a value of 3
        // adds "+3".
        if (v > 1) draw_picto_text("+" + std::to_string(v), x + 48 * s, y + 42 * s, s * 1.2, nc);
    } else if (e == "deploys_available") {
        draw_picto(picto_deploy, x, y - 14 * s, s * 0.75);
        draw_picto_text(sv, x + 46 * s, y - 50 * s, s * 1.7, nc);
        draw_picto_caption(Text("start_icon"), x, cap_y, cap_s);
    } else if (e == "start_deploy_distance" || e == "deploy_distance") {
        draw_picto(picto_deploy, x, y - 14 * s, s * 0.75);
        // Shows the direction and not the size: any value above 0 gives a plus, 0 and below a
        // minus. The exact number is in the hint.
        draw_picto_text(v > 0 ? "+" : "-", x - 24 * s, y + 44 * s, s * 1.8, nc);
        draw_hex_marks(1, x + 16 * s, y + 44 * s, s, c_white);
        if (e == "start_deploy_distance") draw_picto_caption(Text("start_icon"), x, cap_y, cap_s);
    } else if (e == "units_limit") {
        // The black hex is slightly larger than the coloured one drawn over it, and what sticks
        // out forms the outline.
        draw_picto(picto_hex, x, y - 8 * s, s * 0.8, c_black);
        draw_picto(picto_hex, x, y - 8 * s, s * 0.7, side_colour(1));
        big_number(x, y - 8 * s);
        draw_picto_caption(Text("units"), x, cap_y, cap_s);
    } else if (e == "unitpool_limit" || e == "spells_limit" || e == "tiles_limit") {
        const int frame = e == "spells_limit"  ? picto_slot_square
                          : e == "tiles_limit" ? picto_slot_hex
                                               : picto_slot_circle;
        draw_picto(frame, x, y, s * 0.8);
        big_number(x, y);
    } else if (e == "zoloto_total") {
        draw_picto(picto_heart, x, y - 4 * s, s * 0.95);
        big_number(x, y - 4 * s);
    } else if (e == "money") {
        draw_sprite_ext("s_coin", 0, x + 16 * s, y - 26 * s, s * 0.55, s * 0.55, 0, c_white, 1);
        draw_sprite_ext("s_coin", 0, x - 16 * s, y - 16 * s, s * 0.55, s * 0.55, 0, c_white, 1);
        big_number(x, y + 48 * s);
    } else if (e == "expa") {
        draw_sprite_ext("s_expa", 0, x, y - 20 * s, s * 0.7, s * 0.7, 0, c_white, 1);
        big_number(x, y + 48 * s);
    } else if (e == "units_inventory") {
        const std::optional<Unit> u = unit_type(codes_of(value));
        // The size comes from the interface scale, not from s, with 0.3 in place of a setting of 0
        // or below. That gives 0.3 * 1.2 = 0.36 at rest and 0.46 under the pointer, so these
        // pictures jump in size instead of easing with the icon. Spells and tiles below reckon the
        // same way.
        const double g = constants().gui_sprite_scale > 0 ? constants().gui_sprite_scale : 0.3;
        const double us = g * 1.2 + (hovered ? 0.1 : 0);
        draw_sprite_ext("s_unit_bubble", 1, x, y, us, us, 0, c_white, 0.7);
        draw_sprite_ext("s_unit_bubble", 6, x, y, us, us, 0, hovered ? kGold : c_black, 1);
        // With an unknown code the bubble stays empty.
        if (u) {
            const std::string fig = unit_figure_sprite(u->letter, 1);
            const double fs = us * 1.25;
            // The figure is moved down in proportion to its own scale, so it keeps its place in
            // the bubble when hovering enlarges it.
            draw_sprite_ext(fig, 0, x, y + 80 * fs - 2, facing_xscale(fig, fs), fs, 0, c_white, 1);
        }
    } else if (e == "spells_inventory") {
        const std::optional<Spell> sp = spell_type(codes_of(value));
        const double g = constants().gui_sprite_scale > 0 ? constants().gui_sprite_scale : 0.3;
        const double ss = g * 1.2 + (hovered ? 0.1 : 0);
        if (sp) {
            const o_main* m = main_object();
            // Begin and end enclose the card picture alone; the frame drawn after them stays free
            // of the bloom. Without a main object the strength is 0.
            draw_bloom_begin(m ? m->bloom_shader_value : 0);
            draw_sprite_ext(spell_card_picture(*sp), 0, x, y, 0.85 * ss, 0.85 * ss, 0, c_white, 1);
            draw_bloom_end();
        }
        // The frame is drawn even when the code names no spell; hovering switches it to the other
        // picture.
        draw_sprite_ext("s_magic_icons", hovered ? 16 : 15, x, y, ss, ss, 0, Colour{255, 0, 255},
                        1);
    } else if (e == "tiles_inventory") {
        const std::optional<Tile> t = tile_type(codes_of(value));
        const double g = constants().gui_sprite_scale > 0 ? constants().gui_sprite_scale : 0.3;
        const double ts = g * 1.2 + (hovered ? 0.1 : 0);
        // The decal goes over the tile at the same place and scale, so the order of these two
        // calls matters.
        if (t) {
            draw_sprite_ext(t->sprite, 0, x, y, ts, ts, 0, c_white, 1);
            draw_sprite_ext(t->decal, 0, x, y, ts, ts, 0, c_white, 1);
        }
    } else if (e == "take_button" || e == "take_button_free") {
        draw_picto(picto_take_back, x, y, s * 0.9);
        if (e == "take_button_free") draw_picto(picto_free, x + 56 * s, y + 56 * s, s * 0.7);
    } else if (e == "can_change_cells_under_your" || e == "can_change_cells_under_ally" ||
               e == "can_change_cells_under_enemy") {
        // The numbers are the sides that side_colour knows: 1 for the player, 3 for the ally, 2
        // for the enemy. The reward pictograms below use the same ones.
        const int player = e == "can_change_cells_under_your"   ? 1
                           : e == "can_change_cells_under_ally" ? 3
                                                                : 2;
        draw_picto(picto_tile_swap, x, y - 10 * s, s * 0.85);
        draw_picto(picto_hex, x + 52 * s, y + 52 * s, s * 0.3, c_black);
        draw_picto(picto_hex, x + 52 * s, y + 52 * s, s * 0.24, side_colour(player));
    } else if (e == "start_cooldown_decrease") {
        draw_picto(picto_cooldown, x - 16 * s, y - 8 * s, s * 0.7);
        draw_picto_text("-" + std::to_string(v), x + 44 * s, y - 8 * s, s * 1.8, nc);
        draw_picto_caption(Text("start_icon"), x, cap_y, cap_s);
    } else if (one_of(e, {"mana_for_enemy_kill", "mana_for_our_kill", "mana_for_our_evac",
                          "spark_for_enemy_kill", "spark_for_our_kill", "spark_for_our_evac"})) {
        // The six names are built from two parts: the beginning tells what is earned and picks the
        // sign on the right, the ending tells for what and picks the left half.
        const bool spark = e.substr(0, 5) == "spark";
        draw_picto(picto_reward_frame, x, y, s);
        const double lx = x - 34 * s, rx = x + 44 * s;
        if (e.ends_with("enemy_kill")) {
            draw_picto(picto_hex, lx, y, s * 0.5, side_colour(2));
            draw_picto(picto_death, lx, y, s * 0.42);
        } else if (e.ends_with("our_kill")) {
            // "Our" covers two sides, the player's and the ally's, so the sign is drawn once in
            // each colour. Evacuation, in the last branch, does likewise.
            draw_picto(picto_hex, lx - 22 * s, y, s * 0.38, side_colour(1));
            draw_picto(picto_hex, lx + 22 * s, y, s * 0.38, side_colour(3));
            draw_picto(picto_death, lx - 22 * s, y, s * 0.32);
            draw_picto(picto_death, lx + 22 * s, y, s * 0.32);
        } else {
            draw_picto(picto_evac, lx, y - 20 * s, s * 0.42, side_colour(1));
            draw_picto(picto_evac, lx, y + 20 * s, s * 0.42, side_colour(3));
        }
        draw_picto(spark ? picto_spark : picto_mana, rx, y, s * 0.42);
    } else if (e == "alma_has_magic_armor" || e == "alma_has_armor" ||
               e == "alma_gives_vigilance") {
        // The three effects share one figure; the mark at its upper right tells them apart.
        const std::string fig = unit_figure_sprite("G", 1);
        const double fs = s * 0.5;
        draw_sprite_ext(fig, 0, x - 10 * s, y + 70 * s, facing_xscale(fig, fs), fs, 0, c_white, 1);
        const int mark = e == "alma_has_magic_armor" ? picto_magic_armor
                         : e == "alma_has_armor"     ? picto_armor
                                                     : picto_vigilance;
        draw_picto(mark, x + 44 * s, y - 40 * s, s * 0.45);
    }
}

// ---- the icon

bool o_meta_skill_icon::covers(double px, double py) const {
    // A square around the centre that follows the eased size, so the area that reacts grows with
    // the icon.
    const double h = kPictoArt / 2.0 * icon_scale;
    return std::abs(px - x) <= h && std::abs(py - y) <= h;
}

void o_meta_skill_icon::on_step() {
    Scene* sc = scene();
    Engine* e = engine_ptr();
    Input* in = e ? &e->input() : nullptr;
    // Without input the pointer is put far outside the canvas, so the buy button's own test below
    // fails as well.
    const double px = in ? in->mouse_x() : -1e9, py = in ? in->mouse_y() : -1e9;
    mouse_over = visible && in && covers(px, py) ? 1 : 0;
    // Comes before the buy button is looked at: reaching the node through its button makes no
    // sound, and neither does moving from the button onto the icon, because old_mouse_over is then
    // already set.
    if (mouse_over && !old_mouse_over) play_hover_sound();
    o_meta_skill_buybutton* b = sc ? sc->find<o_meta_skill_buybutton>(buy_button) : nullptr;
    // The button sticks out to the left of the node. Counting it as part of the node keeps the
    // highlight and the hint while the player moves over to press it.
    if (b && b->covers(px, py)) mouse_over = 1;
    icon_scale = eased_icon_scale(icon_scale, mouse_over != 0, mouse_over && !old_mouse_over);

    // Off the tree, or on another screen, the icon neither creates a button nor touches the second
    // part of its hint.
    const bool skills_screen = app().meta_screen == "Skills" && on_tree();
    if (skills_screen) {
        // A node open to buying gets its button on its first update after the rebuild.
        if (ready_to_buy && !b && sc) {
            // Node and button hold each other's id, not a pointer. Either can be destroyed first,
            // and a lookup in the scene then finds nothing.
            const InstanceId me = id();
            b = sc->create<o_meta_skill_buybutton>(
                "meta_screen", x - 70, y, [me](o_meta_skill_buybutton& bb) { bb.skill = me; });
            b->price = expa;
            b->depth = depth - 1;
            buy_button = b->id();
        }
        // Emptied on each step and set again only while the button is there and active, so the
        // line about buying goes away as soon as the node can no longer be bought.
        hint2.clear();
        if (ready_to_buy && b && !b->inactive) {
            hint2 = "\n" + Text(app().mobile ? "Click to buy_andr" : "Click to buy");
        }
    }
    if (mouse_over) {
        // Tells the hub which unit, tile or spell lies under the pointer. The fields are set here
        // and not cleared, and an effect of another sort leaves them alone.
        if (o_meta_menu* hub = meta_hub()) {
            const std::string code = codes_of(value);
            if (effect == "units_inventory") {
                hub->sel.hovered_pool_unit_type = unit_type(code);
                hub->sel.hovered_pool_unit_dir = 1;
            } else if (effect == "tiles_inventory") {
                hub->sel.hovered_magic_cell_type = tile_type(code);
            } else if (effect == "spells_inventory") {
                hub->sel.spell_hovered_type = spell_type(code);
            }
        }
    }
    hint = skill_effect_hint(effect, value);
    // Stored last, with the button counted in, because the sound and the easing above compare
    // against the step before.
    old_mouse_over = mouse_over;
}

namespace {

// The node's links to its prerequisites: bright or grey beneath the icons, or all in the
// highlight colour over them while the node is hovered.
void draw_node_links(const o_meta_skill_icon& n, bool highlight) {
    Scene* sc = n.scene();
    o_meta_skill_menu* menu = skill_menu(sc);
    if (!menu) return;
    const KatkaSave& k = katka();
    // A node is lit when it is owned or can be bought now; a link needs this and an owned
    // prerequisite to be bright.
    const bool lit_node = n.locked == 0 || n.ready_to_buy != 0;
    const int hero = k.hero_active;
    bool any = false;
    for (int p : {n.id_prev1, n.id_prev2, n.id_prev3}) {
        // Skips unused slots, ids beyond the list and a node that names itself.
        if (p < 0 || static_cast<std::size_t>(p) >= menu->unlocks.size() || p == n.skill_id)
            continue;
        const o_meta_skill_icon* q =
            sc->find<o_meta_skill_icon>(menu->unlocks[static_cast<std::size_t>(p)]);
        // The prerequisite's icon may be gone from the scene. Such a link does not count as drawn,
        // so the short line at the end can still stand in.
        if (!q) continue;
        any = true;
        // The run's tree is a list of its own and may be shorter than the menu's, so its length is
        // tested separately.
        const bool bought = static_cast<std::size_t>(p) < k.skill_tree.size() &&
                            k.skill_tree[static_cast<std::size_t>(p)].locked == 0;
        const bool bright = lit_node && bought;
        const double w = highlight ? 12 : bright ? 10 : 4;
        const Colour c = highlight ? kGold : bright ? kLinkBright : kLinkGrey;
        // For this hero the links run straight from centre to centre, without edges or bends.
        if (hero == 11) {
            stroke(n.x, n.y, q->x, q->y, w, c);
            continue;
        }
        // From this node's left edge to the prerequisite's right edge: the layout expects
        // prerequisites to stand to the left.
        const double x0 = n.x - kEdge, x1 = q->x + kEdge;
        // Nodes in one row are joined by a single line; the half unit allows for rounding in their
        // positions.
        if (std::abs(q->y - n.y) < 0.5) {
            stroke(x0, n.y, x1, q->y, w, c);
            continue;
        }
        // Several links into one node arrive apart, 10 units toward their prerequisite's row.
        const bool single = hero == 6 || (n.id_prev2 == -1 && n.id_prev3 == -1);
        const double y0 = single ? n.y : n.y + (q->y > n.y ? 10 : -10);
        // The bend lies three quarters of the way toward the prerequisite. With this node at x =
        // 500 and the other at 200, x0 is 460, x1 is 240 and the bend is at 295.
        const double bx = x0 + (x1 - x0) * 0.75;
        stroke(x0, y0, bx, y0, w, c);
        stroke(bx, y0, bx, q->y, w, c);
        stroke(bx, q->y, x1, q->y, w, c);
        // The dots fill the notch that two wide strokes leave where they meet at a right angle.
        dot(bx, y0, w, c);
        dot(bx, q->y, w, c);
    }
    // A node with no link drawn gets a short line leading in from the left, as the start of a
    // branch. The highlighted form is shorter and appears only when the node can be bought.
    if (!any) {
        if (highlight) {
            if (n.ready_to_buy) stroke(n.x - kEdge, n.y, n.x - kEdge - 60, n.y, 12, kGold);
        } else {
            stroke(n.x - kEdge, n.y, n.x - kEdge - 110, n.y, lit_node ? 10 : 4,
                   lit_node ? kLinkBright : kLinkGrey);
        }
    }
    draw_set_colour(c_white);
}

}  // namespace

void o_meta_skill_icon::on_draw_begin() {
    // Drawn in the pass before on_draw, so that the links of one node do not run across the icon
    // of another.
    if (!visible || !draw_active() || !on_tree() || app().meta_screen != "Skills") return;
    draw_node_links(*this, false);
}

void o_meta_skill_icon::on_draw() {
    if (!visible || !draw_active()) return;
    Scene* sc = scene();
    const bool tree = on_tree() && app().meta_screen == "Skills";
    // Drawn a second time in the highlight colour, now in the same pass as the icons. It comes
    // before this node's own plate, which therefore covers the line ends.
    if (tree && mouse_over) draw_node_links(*this, true);
    hand_art_register();
    const double s = icon_scale;
    // A plate behind the pictogram, so that the icons read as one tree.
    draw_set_alpha(0.75);
    draw_set_colour(Colour{26, 24, 34});
    draw_circle(x, y, 92 * s, false);
    // Alpha is shared drawing state; left at 0.75 it would make the ring and the pictogram
    // see-through.
    draw_set_alpha(1);
    draw_set_colour(mouse_over ? kGold : (locked == 0 ? Colour{120, 200, 120} : kLinkGrey));
    // Two outlines, 2 units apart at full size, make a thicker ring: gold under the pointer, green
    // for an owned node, grey otherwise.
    draw_circle(x, y, 92 * s, true);
    draw_circle(x, y, 90 * s, true);
    draw_set_colour(c_white);
    // The price stands where the buy button would be and gives way once there is one, since the
    // button was handed the same price.
    if (tree && locked != 0 && !(sc && sc->find<o_meta_skill_buybutton>(buy_button)))
        draw_picto_text(std::to_string(expa), x - 66, y, 0.75, kLightGrey);
    draw_effect_pictogram(effect, value, x, y, s, mouse_over != 0);
    // Away from the tree there are no links to show how far a skill has come, so its level is
    // written below.
    if (!on_tree()) draw_picto_caption(Text("lvl") + " " + std::to_string(level), x, y + 50, 0.7);
    if (closed()) draw_sprite_ext("s_disabled_stripe", 0, x, y, s * 0.8, s * 0.8, 0, c_white, 0.8);
    if (locked == 0) draw_picto(picto_success, x + 30, y + 30, s * 0.45);
}

void o_meta_skill_icon::on_draw_gui_end() {
    if (!mouse_over || hint.empty() || !draw_active()) return;
    // 0xFF3C3C is the 255, 60, 60 of kRed, so the hint turns red for the same values that turn the
    // pictogram's number red.
    draw_hint(hint + hint2, 0, effect_value_not_positive(value) ? 0xFF3C3Cu : 0xFFFFFFu);
}

void o_meta_skill_icon::on_destroy() {
    if (Scene* sc = scene())
        if (Instance* b = sc->find_any(buy_button)) b->destroy();
    buy_button = InstanceId::none();
}

void o_meta_skill_icon::dump_fields(DumpFields& out) const {
    out.add("skill_id", skill_id);
    out.add("effect", effect);
    out.add("locked", locked);
    out.add("level", level);
    out.add("ready_to_buy", ready_to_buy);
    out.add("mouse_over", mouse_over);
    out.add("hint", hint);
    // Reports whether an id is stored, which is not the same as the button still being in the
    // scene.
    out.add("has_button", buy_button.is_none() ? 0 : 1);
}

}  // namespace kv
