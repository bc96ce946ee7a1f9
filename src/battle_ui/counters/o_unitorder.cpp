/*
 * Lays out, animates and draws a row of cards that follows the game's unit order, then a waiting
 * "T" unit and this turn's deployment codes. gui_rebuild_order makes the strip object and must
 * come first, since the other gui_ functions return when no strip exists. Those functions fill the
 * strip's dummy list and give the cards target slots; the cards then glide there by themselves in
 * on_end_step. Cards and strip find each other by instance id, looked up again at use, so a
 * destroyed one reads as null. Pointing at a card is shared through the game's hovered_order_unit,
 * which decides the enlarged card and the pass it is drawn in.
 */
#include "battle_ui/counters/o_unitorder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "battle/controller/o_game.h"
#include "battle/units/movement.h"
#include "battle/units/turn_order.h"
#include "battle_ui/board/plan_art.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/hand/o_box_menu.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/utf8.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "shell/o_main.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr double kStripHalfHeight = 30;  // where new cards start, above the baseline
constexpr Colour kMarker{0xFF, 0xE1, 0x00};
constexpr Colour kFrameColour{0xFF, 0xE1, 0x00};
// The board figures are larger than the strip's cards are laid out for: drawn at this part of
// the card's scale and centred on its row.
constexpr double kFigureArt = 0.6;

// Falls back to 0.3 when the configured scale is zero or negative, so that sizes and gaps built on
// it cannot collapse to nothing.
double gss() {
    const double s = constants().gui_sprite_scale;
    return s > 0 ? s : 0.3;
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Red sits in the high byte of the low 24 bits: 0xFFE100 gives 255, 225, 0. Bits above those are
// ignored.
Colour rgb_of(std::uint32_t c) {
    return make_colour_rgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// The index is clamped to 0..3, so a player number outside that range takes the nearest side's
// colour instead of reading past the table.
Colour player_colour(int player) {
    const auto& sc = constants().side_color;
    const std::size_t i = static_cast<std::size_t>(std::clamp(player, 0, 3));
    return make_colour_rgb(sc[i].r, sc[i].g, sc[i].b);
}

o_unitorder_main* strip_of(Scene& s) {
    return s.first<o_unitorder_main>();
}

// Gathers the live inputs of strip_room. A side panel that is not in the scene counts as scale 1,
// so its full 120 units stay reserved.
StripRoom room_now(Scene& s, const o_game& g) {
    const o_box_menu* panel = s.first<o_box_menu>();
    const o_gui_mission_details* mission = s.first<o_gui_mission_details>();
    const BattleLayout& l = battle_layout();
    return strip_room(g.st.game_phase, l.cur_width, l.display_scalex,
                      panel ? panel->image_xscale : 1, mission ? mission->image_xscale : 1);
}

std::string figure_of(const Unit& kind, int plr) {
    return unit_figure_sprite(kind.letter, plr, UnitPose::idle);
}

// A card's kind, figure, side and colour.
void take_kind(o_unitorder_dummy& d, const Unit& kind, int plr, int dir, Colour colour) {
    d.type = kind;
    d.plr = plr;
    d.dir = dir;
    d.order_color = colour;
    d.sprite_index = figure_of(kind, plr);
    d.image_index = 0;
}

// Ties the card to a unit on the board. From here on_step reads the number and the highlight from
// that unit, which is why purpose must be "move".
void take_unit(o_unitorder_dummy& d, const BattleUnit& u) {
    take_kind(d, u.type, u.player, u.side == 1 ? 1 : -1, rgb_of(u.order_color));
    d.unit = u.id();
    d.purpose = "move";
    d.order_for_show = std::to_string(u.order_for_show);
}

// The birthplace is also stored as the start of the glide. Without move_from_x and move_from_y the
// first on_end_step would interpolate from 0, 0 and the card would jump to the corner.
o_unitorder_dummy* new_card(Scene& s, o_unitorder_main& strip, double x, double y) {
    auto* d = s.create<o_unitorder_dummy>("Units", x, y, [&](o_unitorder_dummy& c) {
        c.strip = strip.id();
        c.move_to_x = x;
        c.move_from_x = x;
        c.move_from_y = y;
    });
    return d;
}

// Writes the layout into the strip and, if asked, hands the slots to the caller. No card moves
// here: callers copy the slots into move_to_x.
void lay_out(Scene& s, o_game& g, o_unitorder_main& strip, int n, StripLayout* out) {
    const BattleLayout& l = battle_layout();
    const StripRoom room = room_now(s, g);
    const StripLayout lay = order_strip_layout(n, room, l.cur_width, l.cur_height, strip.x_offset);
    strip.x = lay.x;
    strip.y = lay.y;
    strip.x_step = lay.x_step;
    strip.order_max_width = room.width;
    if (out) *out = lay;
}

// An index past the last slot falls back to the first slot's position, so a count that disagrees
// with the layout cannot read out of range.
double slot_at(const StripLayout& lay, std::size_t k) {
    return k < lay.slots.size() ? lay.slots[k] : lay.x;
}

// Refs whose unit is gone and units that stand on no cell are left out, so neither takes a slot.
// The order of unit_order is kept.
std::vector<BattleUnit*> ordered_units(const o_game& g) {
    std::vector<BattleUnit*> out;
    for (const UnitRef& r : g.units.unit_order)
        if (BattleUnit* u = r.get(); u && u->cell) out.push_back(u);
    return out;
}

// Run this before ordered_units or order_for_show is read, as both depend on what it leaves in
// g.units.
void recompute_order(o_game& g) {
    plr_turn_order(g.units);
    turn_order_for_show(g.units);
}

bool unit_alive(Scene& s, InstanceId id) {
    auto* u = s.find<BattleUnit>(id);
    return u != nullptr;
}

o_game* game_in(Scene* s) {
    return s ? find_game(*s) : nullptr;
}

// A word compared by its length first: the cards ask theirs every frame.
bool is(const std::string& s, std::string_view word) {
    return std::string_view(s) == word;
}

}  // namespace

// In phases 1 to 3 cards may stand wider apart and the last 170 * c units are not held back. With
// a GUI scale of 0.3, a display scale of 0.5 and both panels at 1, c is 1.5. A 1920 wide screen
// then gives a gap of 101.25 and a width of 1425 in phase 0, but 135 and 1680 in phase 2.
StripRoom strip_room(int phase, double cur_width, double display_scalex, double panel_xscale,
                     double mission_xscale) {
    StripRoom r;
    r.c = std::clamp(3 * display_scalex, 1.0, 2.0);
    const bool acting = phase >= 1 && phase <= 3;
    r.max_gap = (acting ? 240 : 180) * gss() * 1.25 * r.c;
    r.width = cur_width - 120 * panel_xscale - 120 * mission_xscale;
    if (!acting) r.width -= 170 * r.c;
    return r;
}

// Few cards stand max_gap apart; many are squeezed until they fit the width. Five cards with a gap
// of 101.25 and a width of 1425 have an x_step of 356.25, so the spacing stays 101.25. On a 1920
// screen with offset -30 the first slot is 960 - 30 - 253.125 = 676.875 and the last 1081.875.
StripLayout order_strip_layout(int n, const StripRoom& room, double cur_width, double cur_height,
                               double x_offset) {
    StripLayout l;
    l.n = std::max(0, n);
    l.y = cur_height - 20;
    // With no cards the slots stay empty and x stays 0; just the baseline is set.
    if (l.n == 0) return l;
    // The step per gap only means something between two cards or more.
    if (l.n >= 2) {
        l.x_step = room.width / (l.n - 1);
        l.spacing = std::min(room.max_gap, l.x_step);
    } else {
        l.x_step = room.max_gap;
        l.spacing = room.max_gap;
    }
    l.x = cur_width / 2 + x_offset - l.n * l.spacing / 2;
    for (int k = 0; k < l.n; ++k) l.slots.push_back(l.x + k * l.spacing);
    return l;
}

// With a GUI scale of 0.3 and c of 1 the row lies 39.375 above the baseline. The caption uses the
// factor 2.2 instead of 1.25 and lies 69.3 above it.
double strip_row_y(double baseline, double c) {
    return baseline - 105 * gss() * 1.25 * c;
}

double strip_caption_y(double baseline, double c) {
    return baseline - 105 * gss() * 2.2 * c;
}

namespace {

// The caption's text at the GUI scale: its width and height.
std::pair<double, double> caption_size(double gui_scale) {
    const FontId old = draw_get_font();
    draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
    const std::string t = Text("timeline");
    const std::pair<double, double> wh{string_width(t) * gui_scale, string_height(t) * gui_scale};
    draw_set_font(old);
    return wh;
}

}  // namespace

// Works from the screen height alone and needs no strip object. The 20 must match the baseline in
// order_strip_layout, and c the clamp in strip_room, or the band and the drawn caption drift
// apart.
double strip_band_top(double cur_height, double gui_scale) {
    const double c = std::clamp(3 * battle_layout().display_scalex, 1.0, 2.0);
    return strip_caption_y(cur_height - 20, c) - caption_size(gui_scale).second / 2;
}

// Asks the cards' own visible flags, which on_step sets, so the answer follows the phase and the
// strip's turn_order_no_show.
std::optional<double> shown_strip_band_top(Scene& scene, double cur_height, double gui_scale) {
    bool shown = false;
    scene.each<o_unitorder_dummy>([&](o_unitorder_dummy& c) { shown = shown || c.visible; });
    if (!shown) return std::nullopt;
    return strip_band_top(cur_height, gui_scale);
}

// The plan holds one string per turn, and each code point in it is one unit: "AB" gives "A" and
// "B". Decoding as UTF-8 keeps a letter of several bytes whole. A turn outside the list gives no
// codes.
std::vector<std::string> deploy_codes_this_turn(const o_game& g) {
    std::vector<std::string> out;
    const int t = g.st.game_turn;
    if (t < 0 || t >= static_cast<int>(g.st.ai_deploy_units_full_list.size())) return out;
    for (char32_t cp : utf8::decode(g.st.ai_deploy_units_full_list[static_cast<std::size_t>(t)]))
        out.push_back(utf8::encode(cp));
    return out;
}

// ---- the operations

void gui_rebuild_order(Scene& s, o_game& g) {
    s.each<o_unitorder_dummy>([](o_unitorder_dummy& d) { d.destroy(); });
    o_unitorder_main* strip = strip_of(s);
    if (!strip) {
        strip = s.create<o_unitorder_main>("Instances", 0, 0, [&](o_unitorder_main& m) {
            // A strip created outside phase 0 starts hidden; the strip's on_step shows it when
            // phase 0 begins.
            m.turn_order_no_show = g.st.game_phase != 0 ? 1 : 0;
        });
    }
    strip->dummy.clear();
    recompute_order(g);
    const auto units = ordered_units(g);
    // Without units on the board the strip stays empty, even if deployments are planned.
    if (units.empty()) return;
    const auto codes = deploy_codes_this_turn(g);
    const int n = static_cast<int>(units.size() + codes.size()) + (g.zoloto_deploy ? 1 : 0);
    StripLayout lay;
    lay_out(s, g, *strip, n, &lay);
    const double start_y = lay.y - kStripHalfHeight;
    // The current length of dummy is the new card's index, so it must be read before push_back.
    // Setting x, move_from_x and move_to_x alike means the card has no sideways glide to make.
    const auto place = [&](o_unitorder_dummy* d) {
        d->i = static_cast<int>(strip->dummy.size());
        d->move_to_x = slot_at(lay, strip->dummy.size());
        d->x = d->move_from_x = d->move_to_x;
        d->y = d->move_from_y = start_y;
        strip->dummy.push_back(d->id());
    };
    for (BattleUnit* u : units) {
        auto* d = new_card(s, *strip, 0, start_y);
        take_unit(*d, *u);
        place(d);
    }
    if (g.zoloto_deploy) {
        if (auto t = unit_type("T")) {
            auto* d = new_card(s, *strip, 0, start_y);
            // purpose keeps its default "deploy" here and for the codes below. Together with
            // unit_num it is the key by which gui_update_order finds the card again; 999 keeps
            // this one apart from plan positions, which count from 0.
            take_kind(*d, *t, 3, 1, player_colour(3));
            d->unit_num = 999;
            place(d);
        }
    }
    for (std::size_t p = 0; p < codes.size(); ++p) {
        auto kind = unit_type(codes[p]);
        // A code with no known unit kind gets no card, and the next card takes the slot it would
        // have had.
        if (!kind) continue;
        auto* d = new_card(s, *strip, 0, start_y);
        take_kind(*d, *kind, 2, -1, player_colour(2));
        d->unit_num = static_cast<int>(p);
        place(d);
    }
    for (o_unitorder_dummy* d : strip->cards()) d->active = 0;
}

// Brings the strip in line while keeping the cards it can. Each expected entry looks for its
// present card, which then glides to its new slot, or gets a new one with the arrival animation;
// cards left unclaimed are sent off.
void gui_update_order(Scene& s, o_game& g) {
    o_unitorder_main* strip = strip_of(s);
    if (!strip) return;  // nothing before the first rebuild
    // Gathered before cards are created, so new cards are missing from this list and are reached
    // through used.
    std::vector<o_unitorder_dummy*> all;
    s.each<o_unitorder_dummy>([&](o_unitorder_dummy& d) { all.push_back(&d); });
    for (o_unitorder_dummy* d : all) {
        // A planned card that bind_deploy_card tied to a unit becomes an ordinary unit card, so
        // on_step starts to follow that unit.
        if (d->purpose == "deploy" && !d->unit.is_none() && unit_alive(s, d->unit))
            d->purpose = "move";
    }
    for (o_unitorder_dummy* d : all) {
        // Cards already leaving are skipped, otherwise their animation would restart at each
        // update and they would stay on.
        if (d->purpose == "move" && !unit_alive(s, d->unit) && d->state != "deleting" &&
            d->state != "unsummoning")
            d->start_removal("deleting");
    }
    // dummy is rebuilt from nothing in the new order. Leaving cards drop out of it, so they hold
    // no slot while they shrink.
    strip->dummy.clear();
    recompute_order(g);
    const auto units = ordered_units(g);
    const auto codes = deploy_codes_this_turn(g);
    const int n = static_cast<int>(units.size() + codes.size()) + (g.zoloto_deploy ? 1 : 0);
    StripLayout lay;
    lay_out(s, g, *strip, n, &lay);
    const double start_y = lay.y - kStripHalfHeight;
    std::vector<o_unitorder_dummy*> used;
    // Finds the first card that fits the test. Leaving cards and cards already claimed in this
    // pass are refused, so one card cannot stand for two entries.
    const auto free_card = [&](const auto& pred) -> o_unitorder_dummy* {
        for (o_unitorder_dummy* d : all) {
            if (d->state == "deleting" || d->state == "unsummoning") continue;
            if (std::find(used.begin(), used.end(), d) != used.end()) continue;
            if (pred(*d)) return d;
        }
        return nullptr;
    };
    // A kept card changes just its target and index; its x and y stay, so it slides over. A new
    // card appears in its own slot. The index is the length of dummy before the push, as in the
    // rebuild.
    const auto take = [&](o_unitorder_dummy* d) {
        const std::size_t k = strip->dummy.size();
        if (!d) {
            d = new_card(s, *strip, slot_at(lay, k), start_y);
            d->start_adding();
        }
        d->i = static_cast<int>(k);
        d->move_to_x = slot_at(lay, k);
        strip->dummy.push_back(d->id());
        used.push_back(d);
        return d;
    };
    for (BattleUnit* u : units) {
        const InstanceId id = u->id();
        o_unitorder_dummy* d =
            take(free_card([&](const o_unitorder_dummy& c) { return c.unit == id; }));
        take_unit(*d, *u);
    }
    if (g.zoloto_deploy) {
        // The convoy's card is known by its number, whichever member is waiting.
        o_unitorder_dummy* d = take(free_card(
            [](const o_unitorder_dummy& c) { return c.purpose == "deploy" && c.unit_num == 999; }));
        if (auto t = unit_type("T")) take_kind(*d, *t, 3, 1, player_colour(3));
        d->unit = InstanceId::none();
        d->purpose = "deploy";
        d->unit_num = 999;
        d->move_val = 0;
    }
    for (std::size_t p = 0; p < codes.size(); ++p) {
        const int num = static_cast<int>(p);
        // The test for no unit matters: a card already bound to a placed unit can still carry the
        // same plan number.
        o_unitorder_dummy* d = take(free_card([&](const o_unitorder_dummy& c) {
            return c.purpose == "deploy" && c.unit_num == num && c.unit.is_none();
        }));
        if (auto kind = unit_type(codes[p])) take_kind(*d, *kind, 2, -1, player_colour(2));
        d->unit = InstanceId::none();
        d->purpose = "deploy";
        d->unit_num = num;
    }
    // What is left stands for nothing that will come: it goes with the removal.
    for (o_unitorder_dummy* d : all) {
        if (std::find(used.begin(), used.end(), d) != used.end()) continue;
        if (d->state != "deleting" && d->state != "unsummoning") d->start_removal("deleting");
    }
    for (o_unitorder_dummy* d : all) d->active = 0;
    // Repeated for used because the new cards are not in all. A unit card gets its highlight back
    // from its unit in the next on_step.
    for (o_unitorder_dummy* d : used) d->active = 0;
}

// Spreads the present cards over the present room without adding or removing any. Only targets
// change, so the cards glide; the height needs no help, as on_end_step works it out anew.
void gui_resize_order(Scene& s, o_game& g) {
    o_unitorder_main* strip = strip_of(s);
    if (!strip) return;
    const auto cards = strip->cards();
    StripLayout lay;
    lay_out(s, g, *strip, static_cast<int>(cards.size()), &lay);
    for (std::size_t k = 0; k < cards.size(); ++k) {
        cards[k]->i = static_cast<int>(k);
        cards[k]->move_to_x = slot_at(lay, k);
    }
}

void gui_order_add_spawn(Scene& s, o_game& g, const std::string& letter, double bx, double by) {
    o_unitorder_main* strip = strip_of(s);
    if (!strip) return;
    auto kind = unit_type(letter);
    if (!kind) return;
    const ScreenPt p = board_to_screen(bx, by);
    // The card is born at the board point, which new_card also stores as the start of its glide,
    // so it flies from there into the strip.
    auto* d = new_card(s, *strip, p.x, p.y);
    d->start_adding();
    take_kind(*d, *kind, 2, -1, player_colour(2));
    d->unit = InstanceId::none();
    d->purpose = "deploy";
    // The number is that of the plan's last code as it stands at the call: three codes give 2, an
    // empty plan gives -1. The letter has to be in the plan beforehand for the number to match in
    // gui_update_order.
    d->unit_num = static_cast<int>(deploy_codes_this_turn(g).size()) - 1;
    d->i = static_cast<int>(strip->dummy.size());
    d->active = 0;
    strip->dummy.push_back(d->id());
    // The strip now has one card more, so the spacing and the first slot change for the whole row,
    // and this sets the new card's target as well.
    gui_resize_order(s, g);
}

namespace {

// Compares ids rather than pointers. If several cards carry the unit, the last one visited wins;
// with none the result is null.
o_unitorder_dummy* card_of(Scene& s, const BattleUnit& u) {
    o_unitorder_dummy* out = nullptr;
    const InstanceId id = u.id();
    s.each<o_unitorder_dummy>([&](o_unitorder_dummy& d) {
        if (d.unit == id) out = &d;
    });
    return out;
}

}  // namespace

void order_card_deleting(Scene& s, const BattleUnit& u) {
    o_unitorder_dummy* d = card_of(s, u);
    // Repeated calls are harmless, as a removal already running is not started again.
    if (d && d->state != "deleting") d->start_removal("deleting");
}

void order_card_evacuated(Scene& s, const BattleUnit& u, bool shrink) {
    o_unitorder_dummy* d = card_of(s, u);
    if (!d) return;
    // Set even without shrink: on_step then keeps the normal figure when the unit is gone, instead
    // of showing it hurt and dropping the card.
    d->evaced = 1;
    if (shrink && d->state != "unsummoning") d->start_removal("unsummoning");
}

// Takes effect once, until the strip clears respawned at the start of phase 0 or 5; later calls in
// between leave the card as it is.
void order_card_respawned(Scene& s, const BattleUnit& u) {
    o_unitorder_dummy* d = card_of(s, u);
    if (!d || d->respawned) return;
    take_kind(*d, u.type, u.player, u.side == 1 ? 1 : -1, rgb_of(u.order_color));
    d->respawned = 1;
}

// The highlights are cleared in a first pass so that the bound card ends up alone in being active.
// The purpose stays "deploy", so on_step does not overwrite active; gui_update_order makes it a
// "move" card later.
void bind_deploy_card(Scene& s, BattleUnit& u, int unit_num) {
    s.each<o_unitorder_dummy>([&](o_unitorder_dummy& d) { d.active = 0; });
    s.each<o_unitorder_dummy>([&](o_unitorder_dummy& d) {
        if (d.purpose == "deploy" && d.unit_num == unit_num && d.unit.is_none()) {
            d.unit = u.id();
            d.active = 1;
        }
    });
}

// ---- a card

void o_unitorder_dummy::on_create() {
    plan_art_register();
    image_speed = 0;
    juice.juice_set();
    // Marks the effect as finished, so a card that is not animated counts as at rest in on_step.
    juice.juice_ended = 1;
}

BattleUnit* o_unitorder_dummy::unit_ptr() const {
    return scene() && !unit.is_none() ? scene()->find<BattleUnit>(unit) : nullptr;
}

// Starts the animation and nothing more; on_step destroys the card once it has ended. The word
// given decides what follows: "deleting" waits for other cards before the strip closes up,
// "unsummoning" does not.
void o_unitorder_dummy::start_removal(const std::string& how) {
    state = how;
    juice.juice_apply_flash(c_white, 0, 0.05);
    juice.juice_apply_scaling(1, 1, 0, 1.2, 0.3);
}

void o_unitorder_dummy::start_adding() {
    state = "adding";
    juice.juice_apply_flash(c_white, 1, -0.05);
    juice.juice_apply_scaling(0, 1.2, 1, 1, 0.08);
}

// Uses the same kFigureArt factor as draw_card, so the pointer meets what is seen. A 200 wide
// sprite at image_xscale 0.5625 is 67.5 wide, that is 33.75 to either side of x. A card without a
// sprite gives a box of no size.
BBox o_unitorder_dummy::figure_box() const {
    if (sprite_index.empty()) return {x, y, x, y};
    SpriteSize sz = sprite_size(sprite_index);
    // From the sprite factory itself when the engine has no size hook (headless runs).
    if (sz.w <= 0 || sz.h <= 0)
        if (const SpriteId id = sprite_find(sprite_index); id != kNoSpriteId) {
            const SpriteInfo i = sprite_get_info(id);
            sz.w = i.w;
            sz.h = i.h;
        }
    const double xs = std::abs(image_xscale) * kFigureArt, ys = std::abs(image_yscale) * kFigureArt;
    return {x - sz.w * xs / 2, y - sz.h * ys / 2, x + sz.w * xs / 2, y + sz.h * ys / 2};
}

bool o_unitorder_dummy::pointer_on(double px, double py) const {
    if (sprite_index.empty()) return false;
    const BBox b = figure_box();
    return px >= b.left && px <= b.right && py >= b.top && py <= b.bottom;
}

namespace {

// After a card went in phase 0: the order is recomputed and the strip brought in line, unless
// another card without a living unit is still on its way out.
void after_card_gone(Scene& s, o_unitorder_dummy& gone, bool check_others) {
    o_game* g = game_in(&s);
    if (!g || g->st.game_phase != 0) return;
    recompute_order(*g);
    if (check_others) {
        bool busy = false;
        s.each<o_unitorder_dummy>([&](o_unitorder_dummy& d) {
            if (&d == &gone || d.juice.juice_ended) return;
            if (!d.unit_ptr() && !d.evaced) busy = true;
        });
        if (busy) return;
    }
    gui_update_order(s, *g);
}

}  // namespace

void o_unitorder_dummy::on_step() {
    Scene& s = *scene();
    auto* st = s.find<o_unitorder_main>(strip);
    // A card cannot outlive its strip.
    if (!st) {
        destroy();
        return;
    }
    juice.juice_step();
    o_game* g = game_in(&s);
    const bool ended = juice.juice_ended != 0;
    // State words are acted on after the animation has ended; until then the card goes on with the
    // rest of the step.
    if (ended && is(state, "adding")) state = "";
    if (ended && is(state, "deleting")) {
        destroy();
        after_card_gone(s, *this, true);
        return;
    }
    if (ended && is(state, "unsummoning")) {
        destroy();
        after_card_gone(s, *this, false);
        return;
    }
    hovered = 0;
    Engine* e = engine_ptr();
    // Cards answer the pointer in phase 0 only, and not under the tutor splash.
    if (g && st && e && g->st.game_phase == 0 && !g->show_tutor_splash) {
        const double px = e->input().gui_mouse_x(), py = e->input().gui_mouse_y();
        const auto list = st->cards();
        const auto me = std::find(list.begin(), list.end(), this);
        if (me != list.end() && pointer_on(px, py)) {
            const std::size_t k = static_cast<std::size_t>(me - list.begin());
            // Crowded figures overlap, so each card answers only up to the middle between it and
            // its neighbours: with cards at 300 and 400 the border is 350. The first card reaches
            // to 0 and the last to the screen's width.
            const double lo = k > 0 ? (list[k - 1]->x + x) / 2 : 0;
            const double hi =
                k + 1 < list.size() ? (list[k + 1]->x + x) / 2 : battle_layout().cur_width;
            if (px >= lo && px <= hi) {
                hovered = 1;
                BattleUnit* u = unit_ptr();
                if (is(purpose, "move") && u && u->cell) {
                    // Planning is skipped when the cell is already marked, and hover_claimed
                    // limits it to one card per frame. The strip clears that flag in
                    // on_begin_step, before the cards step.
                    if (!u->cell->mouse_over && !st->hover_claimed) {
                        unit_move_planning(*u);
                        unit_move_find_all_stops(g->units);
                        st->hover_claimed = 1;
                    }
                    g->cell_hovered = u->cell;
                    u->cell->mouse_over = 1;
                    wake_cell(*u->cell);
                }
                // Set for planned deployments too, though they have no cell to mark. on_end_step
                // and the drawing read it to enlarge the card.
                g->hovered_order_unit = id();
                g->hovered_order_unit_type = type;
            }
        }
    }
    if (is(purpose, "move")) {
        BattleUnit* u = unit_ptr();
        // Written only when it changes: asked every frame for every card.
        if (!u || u->just_spawned) {
            if (order_for_show != "-") order_for_show = "-";
        } else {
            // The digits go into a local buffer and are compared with the shown text, so an
            // unchanged number builds no new string.
            char digits[16];
            const auto r = std::to_chars(digits, digits + sizeof digits, u->order_for_show);
            const std::string_view now(digits, static_cast<std::size_t>(r.ptr - digits));
            bool same = order_for_show.size() == now.size();
            for (std::size_t k = 0; same && k < now.size(); ++k) same = order_for_show[k] == now[k];
            if (!same) order_for_show.assign(now);
        }
        // Copied from the unit in each step, so a value set from outside on a "move" card does not
        // last.
        active = u ? u->active : 0;
        if (!u && !evaced && type) {
            const std::string hurt = unit_figure_sprite(type->letter, plr, UnitPose::hurt);
            sprite_index = hurt;
            // Holds the last frame of the hurt figure: six frames give index 5. The max keeps the
            // index at 0 if the sprite reports no frames.
            image_index = std::max(0, sprite_get_number(hurt) - 1);
            // In phase 0 a dead unit's card that is not animated goes at once, without a removal
            // effect.
            if (g && g->st.game_phase == 0 && state.empty() && juice.juice_ended) {
                destroy();
                after_card_gone(s, *this, true);
                return;
            }
        }
    }
    const int p = g ? g->st.game_phase : -1;
    visible = !(st && st->turn_order_no_show) && !(p >= 6 && p <= 11);
}

void o_unitorder_dummy::on_end_step() {
    Scene& s = *scene();
    o_game* g = game_in(&s);
    auto* st = s.find<o_unitorder_main>(strip);
    // A unit hovered on the board enlarges its card.
    if (g && g->hovered_order_unit.is_none() && g->cell_hovered && !unit.is_none()) {
        const int p = g->st.game_phase;
        const BattleUnit* u = unit_ptr();
        if ((p == 0 || p == 4 || p == 5) && u && u->cell == g->cell_hovered) {
            g->hovered_order_unit = id();
            g->hovered_order_unit_type = type;
        }
    }
    const BattleLayout& l = battle_layout();
    const double c = std::clamp(3 * l.display_scalex, 1.0, 2.0);
    double aim_x = move_to_x;
    const int a = st ? st->active_dummy : -4;
    // Neighbours make room for the highlighted card: those after it aim 12 further right, those
    // before it 12 further left. -4 means that no card is highlighted.
    if (a != -4 && i != a) aim_x += i > a ? extra_x_val : -extra_x_val;
    const double aim_y = strip_row_y(l.cur_height - 20, c);
    if (std::abs(x - aim_x) > 2 || std::abs(y - aim_y) > 2) {
        x = lerp(move_from_x, aim_x, move_val);
        y = lerp(move_from_y, aim_y, move_val);
        // The share of the way grows by a fifth of what is left: 0, 0.2, 0.36, 0.488. A glide from
        // 100 to 200 thus passes 100, 120, 136. The floor of 0.004 makes it reach 1, which the
        // shrinking steps alone would just approach.
        move_val = std::clamp(move_val + std::max(0.004, 0.2 * (1 - move_val)), 0.0, 1.0);
        // The card leans by two degrees per unit still to go, up to 45: 10 left of its aim gives
        // -20, 30 left gives -45.
        target_image_angle = std::clamp((x - aim_x) * 2, -45.0, 45.0);
    } else {
        // Within 2 units the card snaps into place. The start point and move_val are reset here,
        // so that the next move begins from where the card stands.
        x = move_from_x = aim_x;
        y = move_from_y = aim_y;
        move_val = 0;
        target_image_angle = 0;
    }
    image_angle += (target_image_angle - image_angle) * 0.15;
    if (std::abs(image_angle - target_image_angle) < 1) image_angle = target_image_angle;
    const bool big = (g && g->hovered_order_unit == id()) || (st && a == i && a != -4);
    // With a GUI scale of 0.3 and c of 1.5 a card is drawn at 0.5625, or at 0.9 when hovered or
    // highlighted.
    const double k = gss() * (big ? 2 : 1.25) * c;
    // Figures are never mirrored: their kind's letter must stay readable.
    image_xscale = k;
    image_yscale = k;
}

// Draws back to front: the highlight, the figure with its flash, then the marker at the screen's
// bottom edge. end_pass is set for the hovered card and gives the marker smaller factors, as that
// card is itself larger.
void o_unitorder_dummy::draw_card(bool end_pass) {
    const double scale = image_yscale * juice.yscale;
    if (active) {
        const o_game* g = game_in(scene());
        const double cy = y + y_offset;
        draw_circle_colour(x, cy, 65 * scale, order_color, Colour{0x20, 0x20, 0x20}, false);
        const double r1 = g ? g->frame_rotation : 0, r2 = g ? g->frame_rotation2 : 0,
                     r3 = g ? g->frame_rotation3 : 0;
        const double hs = 0.5 * scale;
        draw_sprite_ext("rough_white_hex_outlined", 0, x, cy, hs, hs, 100 + r3, kFrameColour, 1);
        draw_sprite_ext("rough_white_hex_outlined", 0, x, cy, hs, hs, -100 + r1, c_black, 1);
        draw_sprite_ext("rough_white_hex_outlined", 0, x, cy, hs, hs, r2, kFrameColour, 1);
    }
    {
        const SpriteSize sz = sprite_size(sprite_index);
        const double xs = image_xscale * juice.xscale * kFigureArt;
        const double ys = image_yscale * juice.yscale * kFigureArt;
        // Moves the drawing point so that the figure's middle lies on y wherever the sprite's
        // origin is. With a height of 200, an origin at 180 and a scale of 0.3 it is drawn at y +
        // 24.
        const double fy = y + (sz.yorigin - sz.h / 2) * std::abs(ys);
        const int frame = static_cast<int>(image_index);
        draw_sprite_ext(sprite_index, frame, x, fy, xs, ys, image_angle, rgb_of(image_blend),
                        image_alpha);
        if (juice.flash_alpha > 0) {
            draw_sprite_flash(sprite_index, frame, x, fy, xs, ys, image_angle, juice.flash_color,
                              juice.flash_alpha * image_alpha);
        }
    }
    if (active || end_pass) {
        const double h = battle_layout().cur_height;
        const double xs = std::abs(image_xscale * juice.xscale);
        const double a0 = end_pass ? 2.4 : 3.6, b0 = end_pass ? 1.8 : 2.4;
        const double a1 = end_pass ? 2 : 3, b1 = end_pass ? 1.5 : 2;
        draw_sprite_ext("s_button_meta", 0, x, h - 5, xs * a0, xs * b0, 90, kMarker, 1);
        draw_sprite_ext("s_button_meta", 1, x, h - 5, xs * a1, xs * b1, 90, kMarker, 1);
    }
}

void o_unitorder_dummy::on_draw_gui() {
    if (!visible || !draw_active()) return;
    const o_game* g = game_in(scene());
    // The hovered card is left to on_draw_gui_end, which puts it above its neighbours and keeps it
    // from being drawn twice.
    if (g && g->hovered_order_unit == id()) return;
    draw_card(false);
}

void o_unitorder_dummy::on_draw_gui_end() {
    if (!visible || !draw_active()) return;
    const o_game* g = game_in(scene());
    const bool is_hovered = g && g->hovered_order_unit == id();
    if (is_hovered) {
        draw_card(true);
        return;
    }
    // A highlighted card has its marker at the bottom edge instead of a label, and a leaving card
    // has no place in the order to show.
    if (active || state == "deleting") return;
    const double scale = image_yscale * juice.yscale;
    if (purpose == "move") {
        draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
        draw_set_halign(fa_center);
        draw_set_valign(fa_middle);
        draw_set_colour(order_color);
        draw_set_alpha(1);
        draw_text_transformed(x, y + 99 * scale, order_for_show, 1.6 * scale, 1.6 * scale, 0);
        // Alignment is shared drawing state, so it is set back for whatever draws next.
        draw_set_halign(fa_left);
        draw_set_valign(fa_top);
    } else {
        const double k = gss() * arrow_scale * 1.1 * 3 * scale;
        draw_sprite_ext("s_unit_dummy_ready_to_deploy", 2, x, y + 90 * scale, k, k, 0, order_color,
                        1);
        draw_sprite_ext("s_unit_dummy_ready_to_deploy2", 2, x, y + 90 * scale, k, k, 0, c_black, 1);
    }
}

void o_unitorder_dummy::dump_fields(DumpFields& out) const {
    out.add("unit", static_cast<long long>(unit.to_number()));
    out.add("type", type ? type->letter : "");
    out.add("plr", plr);
    out.add("dir", dir);
    out.add("purpose", purpose);
    out.add("unit_num", unit_num);
    out.add("i", i);
    out.add("order_for_show", order_for_show);
    out.add("state", state);
    out.add("active", active);
    out.add("evaced", evaced);
    out.add("respawned", respawned);
    out.add("move_to_x", move_to_x);
    out.add("hovered", hovered);
}

// ---- the strip

void o_unitorder_main::on_create() {
    image_speed = 0;
}

// Ids whose card is gone are skipped, so the result can be shorter than dummy and its positions
// can differ from those in dummy.
std::vector<o_unitorder_dummy*> o_unitorder_main::cards() const {
    std::vector<o_unitorder_dummy*> out;
    if (!scene()) return out;
    for (InstanceId id : dummy)
        if (auto* d = scene()->find<o_unitorder_dummy>(id)) out.push_back(d);
    return out;
}

void o_unitorder_main::on_begin_step() {
    hover_claimed = 0;
    // Cards that went leave the list.
    if (Scene* s = scene()) {
        std::erase_if(dummy, [s](InstanceId id) { return !s->find<o_unitorder_dummy>(id); });
    }
}

void o_unitorder_main::on_step() {
    o_game* g = game_in(scene());
    if (!g) {
        // The battle went: so do the strip and its cards.
        scene()->each<o_unitorder_dummy>([](o_unitorder_dummy& d) { d.destroy(); });
        destroy();
        return;
    }
    const int p = g->st.game_phase;
    // last_phase starts at -1, so the first step counts as a change too. Phase 5 hides the strip
    // and phase 0 shows it; other phases leave the flag as it was.
    if (p != last_phase) {
        if (p == 5) turn_order_no_show = 1;
        if (p == 0) turn_order_no_show = 0;
        if (p == 0 || p == 5) {
            for (o_unitorder_dummy* d : cards()) d->respawned = 0;
        }
        last_phase = p;
    }
}

void o_unitorder_main::on_end_step() {
    const o_game* g = game_in(scene());
    // Found anew each frame from the cards' own flags. If several cards qualify, the last in the
    // list is kept.
    active_dummy = -4;
    // Every frame: the cards are looked up in place rather than gathered into a list.
    int n = 0;
    if (Scene* sc = scene()) {
        for (InstanceId id : dummy) {
            const auto* d = sc->find<o_unitorder_dummy>(id);
            if (!d) continue;
            ++n;
            if (d->active || (g && g->hovered_order_unit == d->id())) active_dummy = d->i;
        }
    }
    const int p = g ? g->st.game_phase : -1;
    visible = !turn_order_no_show && !(p >= 6 && p <= 11) && n > 0;
    draw_arrows = 0;
    if (visible && g) {
        const BattleLayout& l = battle_layout();
        Scene& s = *scene();
        const StripRoom room = room_now(s, *g);
        // The same spacing rule as order_strip_layout, but counted over the cards that still
        // exist. Half of it is stored as gap, which places the arrows midway between slots.
        const double spacing = n >= 2 ? std::min(room.max_gap, room.width / (n - 1)) : room.max_gap;
        gap = spacing / 2;
        x_step = n >= 2 ? room.width / (n - 1) : room.max_gap;
        // Arrows are dropped when the cards get crowded: a width of 1425 gives about 50.9 for 29
        // cards, which still shows them, and about 49.1 for 30, which does not.
        draw_arrows = x_step > 50 ? 1 : 0;
        (void)l;
    }
}

BBox o_unitorder_main::caption_box() const {
    const auto list = cards();
    if (list.empty() || !scene()) return {};
    const o_main* m = main_object(*scene());
    const double gs = m ? m->gui_scale : 1;
    const double c = std::clamp(3 * battle_layout().display_scalex, 1.0, 2.0);
    // Tied to the first card's present place and scale, so the caption moves along when that card
    // glides or grows.
    const double left = list.front()->x - 30 - 104 * gss() * std::abs(list.front()->image_xscale);
    const auto [w, h] = caption_size(gs);
    const double cy = strip_caption_y(y, c);
    return {left + 20, cy - h / 2, left + 20 + w, cy + h / 2};
}

void o_unitorder_main::on_draw_gui() {
    if (!visible || !draw_active()) return;
    const o_game* g = game_in(scene());
    if (!g || g->st.game_phase != 0) return;
    const BBox b = caption_box();
    if (b.empty()) return;
    const o_main* m = main_object(*scene());
    const double gs = m ? m->gui_scale : 1;
    draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
    draw_set_halign(fa_left);
    draw_set_valign(fa_middle);
    draw_set_colour(c_white);
    draw_set_alpha(1);
    draw_text_transformed(b.left, (b.top + b.bottom) / 2, Text("timeline"), gs, gs, 0);
    draw_set_valign(fa_top);
}

void o_unitorder_main::on_draw_gui_end() {
    if (!visible || !draw_arrows || !draw_active()) return;
    const o_main* m = main_object(*scene());
    const double gs = m ? m->gui_scale : 1;
    const auto list = cards();
    draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
    draw_set_halign(fa_center);
    draw_set_valign(fa_top);
    draw_set_colour(c_white);
    draw_set_alpha(1);
    // Starts at the second card, since an arrow stands to the left of a card and none leads to the
    // first.
    for (std::size_t k = 1; k < list.size(); ++k)
        draw_text_transformed(list[k]->x - gap, list[k]->y + 15, ">", gs, gs, 0);
    draw_set_halign(fa_left);
}

void o_unitorder_main::dump_fields(DumpFields& out) const {
    out.add("cards", static_cast<int>(dummy.size()));
    out.add("active_dummy", active_dummy);
    out.add("x_step", x_step);
    out.add("gap", gap);
    out.add("draw_arrows", draw_arrows);
    out.add("order_max_width", order_max_width);
    out.add("turn_order_no_show", turn_order_no_show);
}

}  // namespace kv
