/*
 * Turns the perk and limit values of the current run into rows of icons, each identified by a type
 * string. A rebuild destroys the old icons, asks the row rules which types apply, creates one icon
 * per type and stores its id in the open new-game or skill menu. On each step an icon refreshes
 * its hover state, scale and hint, and the draw methods then show the picture and, under the
 * pointer, the hint. Numbers are read from the run again whenever they are drawn, but the choice
 * of icons changes only on a rebuild. A new type therefore needs matching entries in the row
 * rules, the hint text and the drawing chain.
 */
#include "meta_ui/o_meta_perk_icon.h"

#include <algorithm>
#include <cmath>

#include "battle_ui/cards/hint.h"
#include "meta_ui/meta_pictos.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/skills/o_meta_skill_menu.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/video/draw.h"
#include "rules/services.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/sound/services.h"

namespace kv {

namespace {

std::string num(int v) {
    return std::to_string(v);
}

// The text for the key, a space and the number, so a value of 4 ends the line in " 4".
std::string line(std::string_view key, int v) {
    return Text(key) + " " + num(v);
}

// The range test must come before the array access: a negative or too large hero_active counts as
// locked instead of indexing outside heroes_unlocked.
bool active_hero_unlocked() {
    const int h = katka().hero_active;
    return h >= 0 && h < hero_slots &&
           global_progress().heroes_unlocked[static_cast<std::size_t>(h)] != 0;
}

// The kill and evacuation rewards: which pictures stand in the frame.
enum class Reward { enemy_kill, our_kill, our_evac };

// A frame holding the event and, at its right, what it brings (a drop or a spark).
void draw_reward(Reward what, bool spark, int value, double x, double y, double s) {
    draw_picto(picto_reward_frame, x, y, s);
    // Offsets are multiplied by s so the parts keep their places while the icon grows or shrinks.
    // At s = 0.5 the event sits 17 left of x and the gain 22 right of it.
    const double lx = x - 34 * s, rx = x + 44 * s;
    switch (what) {
        case Reward::enemy_kill:
            // Colour 2 stands for the enemy here, while 1 is the player's own side and 3 the ally,
            // the same numbers the cell-swap icons pass. The hex goes first so that the death mark
            // lies on top of it.
            draw_picto(picto_hex, lx, y, s * 0.5, side_colour(2));
            draw_picto(picto_death, lx, y, s * 0.42);
            break;
        case Reward::our_kill:
            // Own and allied units both count as "our", so two smaller hexes share the place that
            // a single enemy hex takes. Both hexes are drawn before their marks.
            draw_picto(picto_hex, lx - 22 * s, y, s * 0.38, side_colour(1));
            draw_picto(picto_hex, lx + 22 * s, y, s * 0.38, side_colour(3));
            draw_picto(picto_death, lx - 22 * s, y, s * 0.32);
            draw_picto(picto_death, lx + 22 * s, y, s * 0.32);
            break;
        case Reward::our_evac:
            draw_picto(picto_evac, lx, y - 20 * s, s * 0.42, side_colour(1));
            draw_picto(picto_evac, lx, y + 20 * s, s * 0.42, side_colour(3));
            break;
    }
    draw_picto(spark ? picto_spark : picto_mana, rx, y, s * 0.42);
    // A reward of 1 is shown by the picture alone; a reward of 3 adds "+3".
    if (value > 1) draw_picto_text("+" + num(value), rx, y + 44 * s, s * 1.1);
}

// The swap and deploy actions with a spark: what a spark is earned for.
void draw_action_spark(int action, int value, double x, double y, double s) {
    // The action argument is a picture id, such as picto_deploy. As in the reward frame, the
    // amount is written only when it is above 1.
    draw_picto(action, x - 8 * s, y, s * 0.85);
    draw_picto(picto_spark, x + 48 * s, y - 42 * s, s * 0.4);
    if (value > 1) draw_picto_text("+" + num(value), x + 48 * s, y + 42 * s, s * 1.2);
}

void draw_cells_swap(int player, double x, double y, double s) {
    draw_picto(picto_tile_swap, x, y - 10 * s, s * 0.85);
    // The larger black hex is drawn first and the coloured one over it, which leaves a black rim
    // of 0.06 * s in scale around the side's colour.
    draw_picto(picto_hex, x + 52 * s, y + 52 * s, s * 0.3, c_black);
    draw_picto(picto_hex, x + 52 * s, y + 52 * s, s * 0.24, side_colour(player));
}

}  // namespace

// ---- the rules of the row

std::vector<std::string> perk_icon_types(const KatkaSave& k, bool skill_screen,
                                         bool hero_unlocked) {
    // The order of insertion is the order of the row. A locked hero gives an empty row on the
    // new-game screen, while the skill screen ignores the lock.
    std::vector<std::string> out;
    if (!skill_screen && !hero_unlocked) return out;
    for (const char* t : {"unit_limit", "mana_icon", "start_deploy", "deploy_distance"})
        out.emplace_back(t);
    if (skill_screen)
        for (const char* t : {"spells_limit", "tiles_limit", "unitpool_limit"}) out.emplace_back(t);
    // The two take-back forms exclude each other, since one field holds either 1 or 2. With
    // another value neither icon appears.
    if (k.take_button == 1) out.emplace_back("take_button");
    if (k.take_button == 2) out.emplace_back("take_button_free");
    // Each name doubles as the icon's type, so its spelling must match the strings compared in
    // perk_hint and on_draw. A mismatch would give an icon with no picture and an empty hint.
    const std::pair<const char*, int> perks[] = {
        {"start_cooldown_decrease", k.start_cooldown_decrease},
        {"can_change_cells_under_your", k.can_change_cells_under_your},
        {"can_change_cells_under_ally", k.can_change_cells_under_ally},
        {"can_change_cells_under_enemy", k.can_change_cells_under_enemy},
        {"mana_for_enemy_kill", k.mana_for_enemy_kill},
        {"mana_for_our_kill", k.mana_for_our_kill},
        {"mana_for_our_evac", k.mana_for_our_evac},
        {"spark_for_enemy_kill", k.spark_for_enemy_kill},
        {"spark_for_our_kill", k.spark_for_our_kill},
        {"spark_for_our_evac", k.spark_for_our_evac},
        {"sparks_for_deploy", k.sparks_for_deploy},
        {"sparks_for_tilechange", k.sparks_for_tilechange},
        {"sparks_for_unitchange", k.sparks_for_unitchange},
        {"sparks_per_turn", k.sparks_per_turn},
        {"start_energy_sparks", k.start_energy_sparks},
    };
    // Zero and negative values leave the perk out, so raising one from 0 to 1 shows an icon only
    // after the row is rebuilt.
    for (const auto& [name, v] : perks)
        if (v >= 1) out.emplace_back(name);
    return out;
}

std::string perk_hint(std::string_view t, const KatkaSave& k) {
    if (t == "unit_limit") return line("limit_units_on_board", k.units_limit);
    if (t == "mana_icon")
        return line("start_mana", k.start_mana) + "\n" + line("mana_limit", k.mana_limit) + "\n" +
               line("mana_per_turn", k.mana_per_turn);
    if (t == "start_deploy")
        return line("start_deploy_units", k.deploys_available) + "\n" +
               line("start_deploy_range", k.start_deploy_distance);
    if (t == "deploy_distance") return line("deploy_distance", k.deploy_distance);
    if (t == "spells_limit") return line("spells_limit", k.spells_limit);
    if (t == "tiles_limit") return line("tiles_limit", k.tiles_limit);
    if (t == "unitpool_limit") return line("unitpool_limit", k.unitpool_limit);
    // Written out by hand because the number is a reduction: a stored 2 reads as "-2".
    if (t == "start_cooldown_decrease")
        return Text("start_cooldown_decrease") + " -" + num(k.start_cooldown_decrease);
    if (t == "sparks_for_deploy") return line("sparks_for_deploy", k.sparks_for_deploy);
    if (t == "sparks_for_unitchange") return line("sparks_for_unitchange", k.sparks_for_unitchange);
    if (t == "sparks_for_tilechange") return line("sparks_for_tilechange", k.sparks_for_tilechange);
    if (t == "sparks_per_turn") return line("sparks_per_turn", k.sparks_per_turn);
    // This hint carries no number; the step method pairs it with a picture, and the amount stands
    // on the icon itself.
    if (t == "start_energy_sparks") return Text("action_hex_hint");
    // For these types the type string is also the text key, and the hint leaves out the value. A
    // type matched nowhere ends with an empty hint, which the GUI pass does not draw.
    for (const char* named : {"take_button", "take_button_free", "can_change_cells_under_your",
                              "can_change_cells_under_ally", "can_change_cells_under_enemy",
                              "mana_for_enemy_kill", "mana_for_our_kill", "mana_for_our_evac",
                              "spark_for_enemy_kill", "spark_for_our_kill", "spark_for_our_evac"})
        if (t == named) return Text(t);
    return "";
}

// ---- the icon

bool o_meta_perk_icon::covers(double px, double py) const {
    // Half the side of a square around the icon's centre, edges included. It follows icon_scale,
    // so the area that reacts to the pointer grows with the picture.
    const double h = kPictoArt / 2.0 * icon_scale;
    return std::abs(px - x) <= h && std::abs(py - y) <= h;
}

void o_meta_perk_icon::on_step() {
    Engine* e = engine_ptr();
    Input* in = e ? &e->input() : nullptr;
    // Without an engine there is no input, and the null test has to precede the pointer reads. A
    // hidden icon is never hovered, which also keeps its hint from showing after this step.
    mouse_over = visible && in && covers(in->mouse_x(), in->mouse_y()) ? 1 : 0;
    if (mouse_over && !old_mouse_over) play_hover_sound();
    // The hit test above used the scale of the previous step; the new one is set only here. The
    // last argument is true just on the step when the pointer arrives, as for the sound.
    icon_scale = eased_icon_scale(icon_scale, mouse_over != 0, mouse_over && !old_mouse_over);
    // Rebuilt every step, so a hint on screen follows changes in the run without a rebuild of the
    // row.
    hint = perk_hint(type, katka());
    hint_picture = type == "start_energy_sparks" ? "s_tutor_screen_hex" : "";
    // Must stay last: copied before the two arrival tests, it would equal mouse_over and neither
    // would ever be true.
    old_mouse_over = mouse_over;
}

void o_meta_perk_icon::on_draw() {
    if (!visible || !draw_active()) return;
    const KatkaSave& k = katka();
    const double s = icon_scale;
    // Shared by the captioned icons, so that their captions line up across a row at equal scale.
    // At s = 0.5 the caption lies 33 from the centre with a text scale of 0.8.
    const double cap_y = y + 66 * s;
    const double cap_s = s * 1.6;
    if (type == "unit_limit") {
        draw_picto(picto_hex, x, y - 8 * s, s * 0.8, c_black);
        draw_picto(picto_hex, x, y - 8 * s, s * 0.7, side_colour(1));
        draw_picto_text(num(k.units_limit), x, y - 8 * s, s * 2.2);
        draw_picto_caption(Text("units"), x, cap_y, cap_s);
    } else if (type == "mana_icon") {
        draw_picto(picto_mana, x, y - 6 * s, s);
        // A start of 3 with a limit of 10 reads "3/10", and a gain of 2 per turn adds a separate
        // "+2" beside it.
        draw_picto_text(num(k.start_mana) + "/" + num(k.mana_limit), x, y + 4 * s, s * 1.7);
        draw_picto_text("+" + num(k.mana_per_turn), x + 50 * s, y + 62 * s, s * 1.3);
    } else if (type == "start_deploy") {
        draw_picto(picto_deploy, x, y - 14 * s, s * 0.75);
        draw_picto_text(num(k.deploys_available), x + 46 * s, y - 50 * s, s * 1.7);
        draw_hex_marks(k.start_deploy_distance, x, y + 42 * s, s, c_white);
        draw_picto_caption(Text("start_icon"), x, cap_y, cap_s);
    } else if (type == "deploy_distance") {
        draw_picto(picto_deploy, x, y - 14 * s, s * 0.75);
        draw_hex_marks(k.deploy_distance, x, y + 48 * s, s, c_white);
    } else if (type == "spells_limit" || type == "tiles_limit" || type == "unitpool_limit") {
        // The outer condition has narrowed the type to three, so the last arm means
        // unitpool_limit. A further type added to that condition would get the circle and the unit
        // pool's number unless both chains are extended.
        const int frame = type == "spells_limit"  ? picto_slot_square
                          : type == "tiles_limit" ? picto_slot_hex
                                                  : picto_slot_circle;
        const int v = type == "spells_limit"  ? k.spells_limit
                      : type == "tiles_limit" ? k.tiles_limit
                                              : k.unitpool_limit;
        draw_picto(frame, x, y, s * 0.8);
        draw_picto_text(num(v), x, y, s * 2.2);
    } else if (type == "take_button" || type == "take_button_free") {
        draw_picto(picto_take_back, x, y, s * 0.9);
        if (type == "take_button_free") draw_picto(picto_free, x + 56 * s, y + 56 * s, s * 0.7);
    } else if (type == "start_cooldown_decrease") {
        draw_picto(picto_cooldown, x - 16 * s, y - 8 * s, s * 0.7);
        draw_picto_text("-" + num(k.start_cooldown_decrease), x + 44 * s, y - 8 * s, s * 1.8);
        draw_picto_caption(Text("start_icon"), x, cap_y, cap_s);
    } else if (type == "can_change_cells_under_your") {
        draw_cells_swap(1, x, y, s);
    } else if (type == "can_change_cells_under_ally") {
        draw_cells_swap(3, x, y, s);
    } else if (type == "can_change_cells_under_enemy") {
        draw_cells_swap(2, x, y, s);
    } else if (type == "mana_for_enemy_kill") {
        draw_reward(Reward::enemy_kill, false, k.mana_for_enemy_kill, x, y, s);
    } else if (type == "mana_for_our_kill") {
        draw_reward(Reward::our_kill, false, k.mana_for_our_kill, x, y, s);
    } else if (type == "mana_for_our_evac") {
        draw_reward(Reward::our_evac, false, k.mana_for_our_evac, x, y, s);
    } else if (type == "spark_for_enemy_kill") {
        draw_reward(Reward::enemy_kill, true, k.spark_for_enemy_kill, x, y, s);
    } else if (type == "spark_for_our_kill") {
        draw_reward(Reward::our_kill, true, k.spark_for_our_kill, x, y, s);
    } else if (type == "spark_for_our_evac") {
        draw_reward(Reward::our_evac, true, k.spark_for_our_evac, x, y, s);
    } else if (type == "sparks_for_deploy") {
        draw_action_spark(picto_deploy, k.sparks_for_deploy, x, y, s);
    } else if (type == "sparks_for_unitchange") {
        draw_action_spark(picto_unit_swap, k.sparks_for_unitchange, x, y, s);
    } else if (type == "sparks_for_tilechange") {
        draw_action_spark(picto_tile_swap, k.sparks_for_tilechange, x, y, s);
    } else if (type == "sparks_per_turn") {
        draw_picto(picto_spark, x, y - 6 * s, s * 0.9);
        draw_picto_text("+" + num(k.sparks_per_turn), x, y - 6 * s, s * 1.8);
        draw_picto_caption(Text("per_turn"), x, cap_y, cap_s);
    } else if (type == "start_energy_sparks") {
        draw_picto(picto_spark, x, y - 6 * s, s * 0.9);
        draw_picto_text(num(k.start_energy_sparks), x, y - 6 * s, s * 1.8);
        draw_picto_caption(Text("start_icon"), x, cap_y, cap_s);
    }
}

void o_meta_perk_icon::on_draw_gui_end() {
    if (!mouse_over || !draw_active()) return;
    // The picture form takes precedence and is drawn with whatever text the hint holds; the plain
    // form needs a text that is not empty.
    if (!hint_picture.empty()) {
        draw_hint_picture(hint, hint_picture, 1);
    } else if (!hint.empty()) {
        draw_hint(hint);
    }
}

void o_meta_perk_icon::dump_fields(DumpFields& out) const {
    out.add("type", type);
    out.add("mouse_over", mouse_over);
    out.add("hint", hint);
}

// ---- the rebuild

void meta_perks_rebuild(Scene& sc) {
    // All icons go first, whichever menu held them, so a second call does not pile up duplicates.
    // Ids kept from before this call no longer name a live icon.
    sc.destroy_all<o_meta_perk_icon>();
    const KatkaSave& k = katka();
    const auto fill = [&](std::vector<InstanceId>& row, bool skill_screen) {
        row.clear();
        // The hero lock matters only for the new-game row; the skill row passes true for
        // skill_screen and gets its icons either way.
        for (const std::string& t : perk_icon_types(k, skill_screen, active_hero_unlocked())) {
            // Icons start at 0, 0 and nothing in this function places them. The row keeps ids
            // rather than pointers, in the order the types were listed.
            o_meta_perk_icon* p = sc.create<o_meta_perk_icon>(
                "meta_screen", 0, 0, [&t](o_meta_perk_icon& i) { i.type = t; });
            row.push_back(p->id());
        }
    };
    // A menu that does not exist gets no icons, so a rebuild with neither menu open only clears
    // the old ones.
    if (o_meta_newgame_menu* n = sc.first<o_meta_newgame_menu>()) fill(n->perks, false);
    if (o_meta_skill_menu* m = sc.first<o_meta_skill_menu>()) fill(m->perks, true);
}

void meta_perks_rebuild() {
    // Does nothing while there is no engine.
    if (Engine* e = engine_ptr()) meta_perks_rebuild(e->scene());
}

}  // namespace kv
