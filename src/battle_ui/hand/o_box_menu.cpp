/*
 * Builds, lays out and draws the hand panel, and ends the selection on a press beside everything.
 * hand_order turns the pools into entries, hand_grid picks the columns for that many cards, and
 * hand_slot_centre gives an entry its place; box_dummy_rebuild and box_dummy_rearrange both go
 * through these three. Rebuild makes fresh cards, while rearrange keeps and renumbers the existing
 * ones and falls back to rebuild when they do not match the pools. The panel's dummy list ties it
 * together: a card's place there is its slot. gui_box_rescale has to run before a layout, because
 * the grid and the centres read what it sets.
 */
#include "battle_ui/hand/o_box_menu.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "battle/controller/o_game.h"
#include "battle_ui/board/view_toggles.h"
#include "battle_ui/cards/o_gui_feature_icon.h"
#include "battle_ui/cards/o_gui_spell_details.h"
#include "battle_ui/cards/o_gui_unit_details.h"
#include "battle_ui/counters/action_icons.h"
#include "battle_ui/counters/o_gui_counters.h"
#include "battle_ui/counters/undo_button.h"
#include "battle_ui/hand/art.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "battle_ui/hand/selection.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/log.h"
#include "platform/video/draw.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/locale.h"

namespace kv {

namespace {

// The 0.3 replaces a zero or negative constant, since hand_grid divides by this scale.
double gss() {
    const double s = constants().gui_sprite_scale;
    return s > 0 ? s : 0.3;
}

// Phase 12 shows the panel without letting it act: presses elsewhere and the pointer on cards
// count in phases 0 and 5 only.
bool shown_phase(int p) {
    return p == 0 || p == 5 || p == 12;
}

// The GUI scales follow the width before every layout of the hand.
void refresh_gui_scale(Scene& scene) {
    if (o_main* m = main_object(scene)) {
        m->gui_scale = gui_scale_for_width(m->cur_width);
        // Derived from the gui_scale set just above, so the order matters. gui_box_rescale reads
        // the result and has to run after this.
        m->gui_scale_left = gui_scale_left_for(m->gui_scale, app().mobile);
    }
}

FontId plain_font(bool thick) {
    const FontChoice fc = program_fonts().choice();
    return font_find(plain_font_name(thick ? fc.main_thick : fc.main_thin));
}

// The hand's cards in slot order, the ones already gone left out.
std::vector<o_box_dummy*> live_cards(Scene& scene, const o_box_menu& p) {
    std::vector<o_box_dummy*> out;
    for (InstanceId id : p.dummy) {
        // An id whose card is gone finds nothing and is skipped, so the result can be shorter than
        // the panel's list.
        if (auto* c = scene.find<o_box_dummy>(id)) out.push_back(c);
    }
    return out;
}

}  // namespace

// Falls back to the globals without an application object. A NaN, infinite, zero or negative scale
// becomes 1, so that it cannot spread into every position of the panel.
double gui_scale_left_now(Scene* scene) {
    const o_main* m = scene ? main_object(*scene) : nullptr;
    const double s = m ? m->gui_scale_left : globals().gui_scale_left;
    return std::isfinite(s) && s > 0 ? s : 1;
}

double gui_height_now(Scene* scene) {
    const o_main* m = scene ? main_object(*scene) : nullptr;
    return m ? m->cur_height : globals().cur_height;
}

double gui_width_now(Scene* scene) {
    const o_main* m = scene ? main_object(*scene) : nullptr;
    return m ? m->cur_width : globals().cur_width;
}

// Tries 1 to 4 columns and stops at the first whose rows fit the room. With 5 cards, 195 usable
// pixels and a room of 400, one column needs 5 x 195 = 975, two need 3 x 97.5 = 292.5, so two are
// taken. When even four columns are too tall, the four-column grid is returned as it is and
// overflows the room.
HandGrid hand_grid(int n, double panel_w, double room, double gsl, double gss, bool rebuild) {
    HandGrid g;
    n = std::max(0, n);
    const double usable = panel_w - 15 * gsl;
    for (int c = 1; c <= 4; ++c) {
        g.columns = c;
        // Chosen so that 300 art pixels, drawn at gss times this factor, are exactly one slot
        // wide.
        g.scale_mul = usable / (c * 300 * gss);
        g.slot = usable / c;
        // Division rounded up: 5 cards in 2 columns give (5 + 1) / 2 = 3 rows. An empty hand gives
        // 0 rows.
        const int rows = (n + c - 1) / c;
        if (rows * g.slot < room) break;
    }
    g.rows = (n + g.columns - 1) / g.columns;
    // For 3 rows of 97.5 this is 3.525 on a rebuild and, at a gsl of 1, 3.425 on a re-lay. An
    // empty hand keeps 0.6 on a rebuild.
    g.frame_yscale = (g.rows * g.slot + (rebuild ? 60 : 50 * gsl)) / 100;
    return g;
}

// Fills row by row from the left. With 2 columns, slots of 97.5 and a gsl of 1, slot 3 is column 1
// of row 1: x is cx + 45.5 and y is box_y + 48.75 + 50 + 97.5 - 8.125. The grid has to come from
// hand_grid with the same gss, or the spacing no longer fits the slots.
SlotCentre hand_slot_centre(int p, const HandGrid& g, double cx, double box_y, double gsl,
                            double gss) {
    const int c = std::max(1, g.columns);
    const int col = p % c, row = p / c;
    SlotCentre s;
    // Measuring columns from (c - 1) / 2 keeps the grid centred on cx: offsets are -0.5 and 0.5
    // for two columns, -1, 0 and 1 for three. The pitch is 280/300 of a slot, so columns stand
    // slightly closer than rows.
    s.x = cx + (col - (c - 1) / 2.0) * 280 * gss * g.scale_mul;
    s.y = box_y + g.slot / 2 + 50 * gsl + row * g.slot - 25 * gss * g.scale_mul;
    return s;
}

// Two spells, a tile, the take-back card and one unit give (2,0), (2,1), (1,0), (3,0), (0,0) as
// class and pool index. box_dummy_rearrange also uses the length of this list to tell whether
// cards are missing or left over.
std::vector<HandEntry> hand_order(const BattleState& b) {
    std::vector<HandEntry> out;
    for (std::size_t k = 0; k < b.spellbook.size(); ++k) out.push_back({2, static_cast<int>(k)});
    for (std::size_t k = 0; k < b.tiles().size(); ++k) out.push_back({1, static_cast<int>(k)});
    if (b.take_button != 0) out.push_back({3, 0});
    for (std::size_t k = 0; k < b.hand().size(); ++k) out.push_back({0, static_cast<int>(k)});
    return out;
}

// ---- the panel

o_game* o_box_menu::battle() const {
    Scene* s = scene();
    return s ? s->find<o_game>(game) : nullptr;
}

// Null for a slot past the end as well as for a card that has been destroyed while its id is still
// listed.
o_box_dummy* o_box_menu::card(std::size_t slot) const {
    Scene* s = scene();
    return s && slot < dummy.size() ? s->find<o_box_dummy>(dummy[slot]) : nullptr;
}

o_box_menu* hand_panel(Scene& scene) {
    return scene.first<o_box_menu>();
}

// Each row hangs from the one above, so the assignments have to stay in this order. With the panel
// at (20, 25) and a gsl of 1, the width is 210, _x 125, right_border 230, icon_row 95, mana_y 160
// and box_y 200.
void o_box_menu::gui_box_rescale() {
    gsl = gui_scale_left_now(scene());
    panel_scale = 1.75 * gsl;
    image_xscale = image_yscale = panel_scale;
    _x = x + 120 * panel_scale / 2;
    right_border = x + 120 * panel_scale;
    icon_row = y + 70 * gsl;
    mana_y = icon_row + 65 * gsl;
    mana_x = _x + 65 * gsl;
    energy_x = _x + 15 * gsl;
    unit_limit_x = _x - 50 * gsl;
    box_y = mana_y + 40 * gsl;
}

void o_box_menu::on_create() {
    hand_art_register();
    sprite_index = "s_box_menu";
    x = 20;
    y = 25;
    depth = 0;
    visible = false;
    if (Scene* s = scene()) {
        if (o_game* g = find_game(*s)) game = g->id();
    }
    // The icons, cards and counters created below are placed around the panel, so its measures are
    // set first.
    gui_box_rescale();
    if (Scene* s = scene()) create_action_icons(*s);
    if (o_game* g = battle()) box_dummy_rebuild(*scene(), *g);
    if (Scene* s = scene()) create_counters(*s, *this);
}

void o_box_menu::on_destroy() {
    // The cards go with the panel (and the panel with its battle).
    rebuilding = true;
    // With rebuilding set, box_dummy_rearrange returns at once, so cards going away cannot lay out
    // a hand that is being torn down.
    if (Scene* s = scene()) {
        s->destroy_all<o_box_dummy>();
        destroy_action_icons(*s);
        destroy_counters(*s);
    }
}

// Measures the panel anew every step, so a changed GUI scale reaches the frame without a rebuild.
// The cards keep their places until the next layout.
void o_box_menu::on_end_step() {
    gui_box_rescale();
    o_game* g = battle();
    if (!g) {
        // The panel does not outlive its battle; on_destroy then takes the cards, icons and
        // counters along.
        destroy();
        return;
    }
    visible = g && shown_phase(g->st.game_phase);
    if (g) end_on_press_elsewhere(*g);
    // The frame closes 8% of the remaining gap per step and snaps within 0.02. From 0.6 towards
    // 1.6 the first step gives 0.68, and the snap comes after about 47 steps.
    if (std::abs(box_yscale - box_target_yscale) > 0.02) {
        box_yscale += (box_target_yscale - box_yscale) * 0.08;
    } else {
        box_yscale = box_target_yscale;
    }
}

namespace {

bool in_rect(double px, double py, double l, double t, double r, double b) {
    return px >= l && px <= r && py >= t && py <= b;
}

}  // namespace

// Mixes two kinds of answer: cells, order cards, hand cards and the undo button report a hover
// stored earlier, while the others are tested against px and py here. The point should therefore
// be the current pointer position, or the two halves disagree.
bool pointer_on_battle_gui(Scene& s, const o_game& g, double px, double py) {
    // The cells and the turn-order cards publish the pointer in their update.
    if (g.cell_hovered || g.mouse_over || !g.hovered_order_unit.is_none()) return true;
    bool on = false;
    s.each<o_box_dummy>([&](o_box_dummy& c) { on = on || (c.visible && c.mouse_over); });
    s.each<o_gui_undo_button>([&](o_gui_undo_button& b) { on = on || b.mouse_over; });
    s.each<o_gui_feature_icon>(
        [&](o_gui_feature_icon& f) { on = on || (f.visible && f.covers(px, py)); });
    s.each<o_gui_show_toggle>([&](o_gui_show_toggle& t) {
        on = on || (t.visible && Scene::box_contains(t.bbox(), px, py));
    });
    // The details cards: the unit and spell cards hang from their bottom right corner, the
    // tile card from its top right one.
    s.each<o_gui_unit_details>([&](o_gui_unit_details& c) {
        on = on || (c.in_battle() && c.visible && c.unit_type_for_show_details &&
                    in_rect(px, py, c.x - c.card_width, c.y - c.card_height, c.x, c.y));
    });
    s.each<o_gui_spell_details>([&](o_gui_spell_details& c) {
        on = on || (c.in_battle() && c.visible && c.has_record() &&
                    in_rect(px, py, c.x - c.card_width, c.y - c.card_height, c.x, c.y));
    });
    s.each<o_gui_cell_details>([&](o_gui_cell_details& c) {
        on = on || (c.in_battle() && c.visible && c.cell_type_for_show_details &&
                    in_rect(px, py, c.x - c.card_width, c.y, c.x, c.y + c.card_height));
    });
    return on;
}

void o_box_menu::end_on_press_elsewhere(o_game& g) {
    // A left press on nothing that takes part in choosing ends the selection, the panel's own
    // background and the action icons included; a press on a card, an icon, the strip or a
    // button is the player looking or acting, not cancelling.
    Engine* e = engine_ptr();
    Scene* s = scene();
    const int p = g.st.game_phase;
    // Nothing is cancelled behind the tutor splash or outside the two phases in which cards can be
    // chosen.
    if (!e || !s || (p != 0 && p != 5) || g.show_tutor_splash) return;
    if (!e->input().mouse_pressed(MouseButton::left)) return;
    if (pointer_on_battle_gui(*s, g, e->input().gui_mouse_x(), e->input().gui_mouse_y())) return;
    // A card, an open mode, a fixed cell or a selected cell counts as chosen. Without one, the
    // press is ignored, which spares the replanning that cancel_selection does.
    const bool chosen = !g.dummy_fixed.is_none() || !g.no_magic_menus_active() ||
                        !g.cell_fixed.is_none() || g.cell_selected();
    if (chosen) cancel_selection(g);
}

void o_box_menu::on_draw_gui() {
    const o_game* g = battle();
    if (!visible || !g || !draw_active()) return;
    const double ps = panel_scale;
    // The actions area above the hand: the frame art turned half a turn.
    for (int f = 0; f < 2; ++f)
        draw_sprite_ext("s_frame_shaped_inventory2", f, x + kPanelArtW * ps / 2, box_y + 2 * gsl,
                        -ps / 2, -(ps / 2 + 0.03), 0, c_white, 1);
    draw_set_colour(c_white);
    draw_set_alpha(1);
    draw_line_width(x + 5, icon_row + 36 * gsl, x + 120 * ps - 3 * gsl, icon_row + 36 * gsl,
                    3 * gsl);
    // The hand box, as tall as its rows.
    for (int f = 0; f < 2; ++f)
        draw_sprite_ext("s_frame_shaped_inventory2", f, x - (gsl - 1), box_y - 2 * gsl, ps / 2,
                        box_yscale / 2, 0, c_white, 1);
    draw_set_font(plain_font(true));
    draw_set_halign(fa_center);
    draw_set_valign(fa_top);
    draw_text_transformed(_x, y + 5 * gsl, Text("actions"), gsl * 0.8, gsl * 0.8, 0);
    // Measuring the caption switches fonts, but hand_caption_box puts the old one back, so the
    // thick font still applies to the text below.
    const BBox cap = hand_caption_box();
    draw_text_transformed((cap.left + cap.right) / 2, cap.top, Text("hand"), gsl * 0.8, gsl * 0.8,
                          0);
    // The unit counter.
    const Rgb pc = constants().side_color[1];
    draw_sprite_ext("s_hex_overlay_players", 1, unit_limit_x, mana_y, 0.3 * gsl, 0.3 * gsl, 0,
                    make_colour_rgb(pc.r, pc.g, pc.b), 0.4);
    // Reaching the limit already turns the counter red, not just passing it: 5/5 is red, 4/5 is
    // white.
    const bool full = g->st.units_plr1 >= g->st.units_limit;
    draw_set_valign(fa_middle);
    draw_set_colour(full ? Colour{255, 64, 64} : c_white);
    draw_text_transformed(
        unit_limit_x, mana_y - 3 * gsl,
        std::to_string(g->st.units_plr1) + "/" + std::to_string(g->st.units_limit), gsl * 0.8,
        gsl * 0.8, 0);
    draw_set_font(plain_font(false));
    draw_set_colour(Colour{255, 225, 0});
    draw_text_transformed(unit_limit_x, mana_y + 17 * gsl, Text("units"), gsl * 0.6, gsl * 0.6, 0);
    // Colour and alignment persist between draw calls, so they are put back for whatever draws
    // next.
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
}

// Tries up to four places in turn: the usual one, raised over the marks, then to the right of the
// marks at the usual and at the raised height. Text is measured with the font and 0.8 factor that
// on_draw_gui draws it with, so the box matches the picture.
BBox o_box_menu::hand_caption_box() const {
    const FontId old = draw_get_font();
    draw_set_font(plain_font(true));
    const std::string t = Text("hand");
    const double w = string_width(t) * gsl * 0.8, h = string_height(t) * gsl * 0.8;
    draw_set_font(old);
    const BBox usual{_x - w / 2, box_y + 25 * gsl, _x + w / 2, box_y + 25 * gsl + h};
    // Spell cards of the first row carry their cooldown mark over their top left corner.
    std::vector<BBox> marks;
    if (Scene* s = scene()) {
        s->each<o_box_dummy>([&](o_box_dummy& c) {
            // Cards belonging to another panel are left out.
            if (c.box != id()) return;
            if (const std::optional<BBox> m = c.cooldown_mark_box()) marks.push_back(*m);
        });
    }
    // Boxes closer than this count as touching. The comparisons are strict, so a distance of
    // exactly one gap is clear.
    const double gap = 2 * gsl;
    const auto meets = [&](const BBox& b, const BBox& m) {
        return m.left < b.right + gap && m.right > b.left - gap && m.top < b.bottom + gap &&
               m.bottom > b.top - gap;
    };
    const auto clear = [&](const BBox& b) {
        return std::none_of(marks.begin(), marks.end(), [&](const BBox& m) { return meets(b, m); });
    };
    if (clear(usual)) return usual;
    // Raised over the marks, but not into the frame's own top border ...
    BBox raised = usual;
    // Goes above the highest mark in the way. With a gsl of 1, box_y 200 and a text height of 20,
    // the usual top is 225; a mark with its top at 240 moves the caption to 240 - 2 - 20 = 218. A
    // mark at 210 would ask for 188, which the limit below turns into 204, still touching the
    // mark.
    for (const BBox& m : marks)
        if (meets(usual, m)) raised.top = std::min(raised.top, m.top - gap - h);
    raised.top = std::max(box_y + 4 * gsl, raised.top);
    raised.bottom = raised.top + h;
    if (clear(raised)) return raised;
    // ... else beside them, to the right, within the panel.
    for (BBox b : {usual, raised}) {
        double left = b.left;
        for (const BBox& m : marks)
            if (meets(b, m)) left = std::max(left, m.right + gap);
        // The shift looks only at marks touching the unshifted box, so the moved box can meet
        // another one; hence the second check against all marks.
        b.right = left + w;
        b.left = left;
        if (b.right <= x + panel_width() - 8 * gsl && clear(b)) return b;
    }
    // With no free place left, the caption stays raised and overlaps a mark rather than leaving
    // the panel.
    return raised;
}

void o_box_menu::dump_fields(DumpFields& out) const {
    out.add("box_items_in_row", box_items_in_row);
    out.add("box_items_scale_mul", box_items_scale_mul);
    out.add("box_yscale", box_yscale);
    out.add("cards", static_cast<int>(dummy.size()));
}

// ---- building and re-laying the hand

namespace {

// Height left for the rows once the panel's own part and a margin are taken off. It can be zero or
// negative in a low window, and hand_grid then ends at four columns.
double hand_room(Scene& scene, const o_box_menu& p, bool rebuild) {
    const double own = kPanelBaseH * p.panel_scale;
    return gui_height_now(&scene) - own - (rebuild ? 120 * p.gsl : 120);
}

// The card keeps its own copy of the pool record, so later changes of the pool do not reach it;
// box_dummy_rearrange compares the two. A pool index out of range leaves the record empty.
o_box_dummy* make_card(Scene& scene, o_box_menu& p, const o_game& g, const HandEntry& e, double x,
                       double y, double tx, double ty, int slot, int stopped) {
    const BattleState& b = g.st;
    return scene.create<o_box_dummy>("Instances", x, y, [&](o_box_dummy& c) {
        c.card_class = e.card_class;
        c.pool_num = e.pool_num;
        const auto k = static_cast<std::size_t>(e.pool_num);
        if (e.card_class == 0 && k < b.hand().size()) c.unit = b.hand()[k];
        if (e.card_class == 1 && k < b.tiles().size()) c.tile = b.tiles()[k];
        if (e.card_class == 2 && k < b.spellbook.size()) c.spell = b.spellbook[k];
        c.i = slot;
        c.box = p.id();
        c.move_to_x = tx;
        c.move_to_y = ty;
        // Start and target of the flight are the same point, so a new card has no way to travel.
        c.move_from_x = tx;
        c.move_from_y = ty;
        c.stopped = stopped;
    });
}

}  // namespace

void box_dummy_rebuild(Scene& scene, o_game& g) {
    o_box_menu* p = hand_panel(scene);
    if (!p) return;
    // Keeps box_dummy_rearrange from running on a half-destroyed hand while the cards go.
    p->rebuilding = true;
    scene.destroy_all<o_box_dummy>();
    p->rebuilding = false;
    refresh_gui_scale(scene);
    // Has to follow the scale refresh and precede the grid, which takes panel_width and gsl from
    // here.
    p->gui_box_rescale();
    p->dummy.clear();
    const std::vector<HandEntry> order = hand_order(g.st);
    const HandGrid grid = hand_grid(static_cast<int>(order.size()), p->panel_width(),
                                    hand_room(scene, *p, true), p->gsl, gss(), true);
    p->box_items_in_row = grid.columns;
    p->box_items_scale_mul = grid.scale_mul;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const SlotCentre c =
            hand_slot_centre(static_cast<int>(k), grid, p->_x, p->box_y, p->gsl, gss());
        o_box_dummy* card =
            make_card(scene, *p, g, order[k], c.x, c.y, c.x, c.y, static_cast<int>(k), 0);
        p->dummy.push_back(card->id());
    }
    // Setting both values skips the easing in on_end_step, so the frame has its full height at
    // once, like the cards.
    p->box_target_yscale = p->box_yscale = grid.frame_yscale;
}

void box_dummy_rearrange(Scene& scene, o_game& g) {
    o_box_menu* p = hand_panel(scene);
    if (!p || p->rebuilding) return;
    refresh_gui_scale(scene);
    p->gui_box_rescale();
    // One source for both numbers: the card's place in the list gives its slot, and its place
    // among the cards of its class its pool index.
    std::vector<o_box_dummy*> cards = live_cards(scene, *p);
    // A disappearing card gives up its slot now, so the others can close the gap while it is still
    // on screen.
    cards.erase(std::remove_if(cards.begin(), cards.end(),
                               [](const o_box_dummy* c) { return c->disappearing != 0; }),
                cards.end());
    p->dummy.clear();
    int per_class[4] = {0, 0, 0, 0};
    for (o_box_dummy* c : cards) {
        c->i = static_cast<int>(p->dummy.size());
        // For a list of spell, spell, tile, unit the indices come out as 0, 1, 0, 0. The take-back
        // card has no pool and keeps 0, as in hand_order.
        c->pool_num = c->card_class == 3 ? 0 : per_class[std::clamp(c->card_class, 0, 3)]++;
        p->dummy.push_back(c->id());
    }
    // A card whose record is not its pool entry any more would play something else than it
    // shows: the hand is built anew from the pools instead.
    for (const o_box_dummy* c : cards) {
        const auto k = static_cast<std::size_t>(c->pool_num);
        const BattleState& b = g.st;
        const bool ok =
            (c->card_class == 0 && k < b.hand().size() && b.hand()[k].letter == c->letter()) ||
            (c->card_class == 1 && k < b.tiles().size() && b.tiles()[k].letter == c->letter()) ||
            (c->card_class == 2 && k < b.spellbook.size() &&
             b.spellbook[k].letter == c->letter()) ||
            c->card_class == 3;
        if (!ok) {
            log_warn("hand: card " + c->letter() + " in slot " + std::to_string(c->i) +
                     " does not match its pool; the hand is built anew");
            box_dummy_rebuild(scene, g);
            // The rebuild has destroyed the cards these pointers name, so nothing may touch them
            // afterwards.
            return;
        }
    }
    // The letter check misses pool entries without a card and a take-back card whose button is
    // gone; comparing the counts finds both.
    const std::size_t pools = hand_order(g.st).size();
    if (pools != cards.size()) {
        log_warn("hand: " + std::to_string(cards.size()) + " cards for " + std::to_string(pools) +
                 " entries; the hand is built anew");
        box_dummy_rebuild(scene, g);
        return;
    }
    const HandGrid grid = hand_grid(static_cast<int>(cards.size()), p->panel_width(),
                                    hand_room(scene, *p, false), p->gsl, gss(), false);
    p->box_items_in_row = grid.columns;
    p->box_items_scale_mul = grid.scale_mul;
    for (o_box_dummy* c : cards) {
        // Such a card keeps its slot, and the grid counts it, so its place stays open while the
        // others fly.
        if (c->just_spawned) continue;
        const SlotCentre s = hand_slot_centre(c->i, grid, p->_x, p->box_y, p->gsl, gss());
        c->fly_to(s.x, s.y);
    }
    // Only the target changes, so the frame grows or shrinks towards it in on_end_step while the
    // cards fly.
    p->box_target_yscale = grid.frame_yscale;
}

// Looks at the scene's cards rather than the panel's list, so a disappearing card that has left
// the list still counts. Without cards the hand is settled.
bool hand_settled(Scene& scene) {
    bool settled = true;
    scene.each<o_box_dummy>([&](o_box_dummy& c) {
        if (c.just_spawned || !c.resting()) {
            settled = false;
            return false;
        }
        return true;
    });
    return settled;
}

}  // namespace kv
