/*
 * Picks the unit to show, builds its feature icons, sizes and places the card, and draws it. In an
 * update the choice comes first, then the icons if the kind, unit or boosts changed, then height,
 * placement and icon layout, where a later step needs the results of the earlier ones. The drawing
 * walks a cursor down the card, so its steps and the height functions have to agree. Features come
 * from a fresh record of the kind, while boosts and terrain signs come from the living unit. The
 * icon lists and the geometry are free functions that hold no card state.
 */
#include "battle_ui/cards/o_gui_unit_details.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "battle/controller/o_game.h"
#include "battle/units/o_unit.h"
#include "battle_ui/cards/hint.h"
#include "battle_ui/cards/o_gui_feature_icon.h"
#include "battle_ui/counters/o_unitorder.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "platform/video/sprites.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "rules/tile.h"
#include "shell/app_state.h"
#include "shell/o_main.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWidthUnits = 300;  // 2.5 x the panel's 120
// Our icon pictures are 64 units across; on the card they stand about 38 pixels at scale 1,
// so that four fit the right column's 154 pixels.
constexpr double kCardIconScale = 0.6;
constexpr double kSpriteScale = 0.3;  // gui_sprite_scale
constexpr double kTinyW = 26, kTinyH = 30;
constexpr double kPlayerHexArt = 0.5;

}  // namespace

std::optional<OrderHover> strip_order_hover(o_game& g) {
    // No hover gives nullopt. A hovered counter that cannot be found still gives its letter, with
    // the default side, facing and unit.
    if (!g.hovered_order_unit_type) return std::nullopt;
    OrderHover h;
    h.letter = g.hovered_order_unit_type->letter;
    Scene* sc = g.scene();
    if (const auto* c = sc ? sc->find<o_unitorder_dummy>(g.hovered_order_unit) : nullptr) {
        h.plr = c->plr;
        h.dir = c->dir;
        h.unit = c->unit;
    }
    return h;
}

namespace {

OrderHoverSource& order_source() {
    // A static inside the function is made at the first call, so set_order_hover_source also works
    // during start-up, whatever the order in which globals are made.
    static OrderHoverSource s = strip_order_hover;
    return s;
}

double tiny_w() {
    // Constants that are not positive, such as ones not set up, give way to 26 x 30, so the zone
    // geometry does not collapse to a zero size.
    const double w = constants().hex_width_tiny;
    return w > 0 ? w : kTinyW;
}
double tiny_h() {
    const double h = constants().hex_height_tiny;
    return h > 0 ? h : kTinyH;
}

Colour side_color_of(int plr) {
    // An unknown side is treated as side 1 before the number is used as an index.
    if (plr < 1 || plr > 3) plr = 1;
    const Rgb c = constants().side_color[static_cast<std::size_t>(plr)];
    if (c == Rgb{}) return side_colour(plr);  // the constants not set up (tests)
    return make_colour_rgb(c.r, c.g, c.b);
}

UnitCardIcon plain(Icon i) {
    UnitCardIcon u;
    u.icon = std::move(i);
    return u;
}

std::string name_of_summoned(const Box<Unit>& b) {
    // An empty box gives an empty name, and the summoning hints then end after their colon.
    return b ? Text(b->name) : std::string();
}

bool alive_unit(const BattleUnit* u) {
    // A cell or an id may still lead to a unit already marked destroyed, so testing the pointer
    // alone is not enough.
    return u && !u->destroyed();
}

}  // namespace

// ---- the icon tables

std::vector<UnitCardIcon> unit_details_icons(const Unit& k, const std::vector<Boost>* boosts,
                                             const Unit* current) {
    // The order of the tests is the order of the list. The speed icon comes first without a
    // condition, so the list has at least one entry.
    std::vector<UnitCardIcon> out;
    {
        UnitCardIcon sp = plain(icon_move_speed());
        sp.num_to_show = std::to_string(k.move_speed);
        sp.icon.hint = Text("Move speed") + " " + sp.num_to_show;
        out.push_back(std::move(sp));
    }
    if (k.magic_armor != 0) {
        UnitCardIcon i = plain(icon_magic_armor());
        i.num_to_show = std::to_string(k.magic_armor);
        i.clr = c_fuchsia;
        out.push_back(std::move(i));
    }
    if (k.extra_hp != 0) {
        UnitCardIcon i = plain(icon_armor());
        i.num_to_show = std::to_string(k.extra_hp);
        out.push_back(std::move(i));
    }
    // Takes the function that makes the icon instead of the icon itself, so one is built only when
    // its flag is set.
    const auto flag = [&out](int v, Icon (*make)()) {
        if (v != 0) out.push_back(plain(make()));
    };
    flag(k.stop_on_unpreferred, icon_stop_on_unpreferred);
    flag(k.can_push, icon_can_push);
    flag(k.no_los_attack, icon_no_los_attack);
    flag(k.multi_attack, icon_multi_attack);
    flag(k.attack_everyone, icon_attack_everyone);
    flag(k.attack_back, icon_attack_back);
    flag(k.attack_back_infinite, icon_attack_back_infinite);
    // The summoned unit's name goes into the hint, so flag(), which adds an icon as it is made,
    // does not do here.
    if (k.spawn_after_death) {
        UnitCardIcon i = plain(icon_spawn_after_death());
        i.icon.hint = Text("Summon after death") + ": " + name_of_summoned(k.spawn_after_death);
        out.push_back(std::move(i));
    }
    if (k.spawn_instead_attack) {
        UnitCardIcon i = plain(icon_spawn_instead_attack());
        i.icon.hint =
            Text("spawn_instead_attack") + ": " + name_of_summoned(k.spawn_instead_attack);
        out.push_back(std::move(i));
    }
    flag(k.death_after_attack, icon_death_after_attack);
    flag(k.advance_after_attack, icon_advance_after_attack);
    flag(k.attack_from_preferred, icon_attack_from_preferred);
    flag(k.attack_to_preferred, icon_attack_to_preferred);
    // Turned into a flag first: passed as it is, a weight_modifier of 1 would already show the
    // icon.
    flag(k.weight_modifier > 1 ? 1 : 0, icon_provoke);
    flag(k.road_user, icon_road_user);
    flag(k.forest_vision, icon_forest_vision);
    flag(k.deploy_outside_zone, icon_deploy_outside_zone);
    flag(k.super_advance, icon_superadvance);
    flag(k.not_returnable, icon_not_returnable);
    flag(k.no_attack_after_move, icon_no_attack_after_move);
    flag(k.vigilant, icon_vigilant);
    flag(k.push_instead_hurt, icon_push_instead_hurt);
    flag(k.weaken_instead_hurt, icon_weaken_instead_hurt);
    flag(k.poison1_instead_hurt, icon_poison1_instead_hurt);
    flag(k.poison2_instead_hurt, icon_poison2_instead_hurt);
    flag(k.cant_be_targeted, icon_cant_be_targeted);
    flag(k.non_pushable, icon_non_pushable);
    // The cases 1, 2 and 3 or more exclude each other, so this field gives one mark at most. A
    // mana boost in the list at the end adds its own mark beside it.
    if (k.mana_for_kill == 1) out.push_back(plain(icon_mana_for_kill()));
    if (k.mana_for_kill == 2) out.push_back(plain(icon_mana_for_kill_2()));
    // A kind's own mana and a boost's add up past 3; the largest mark shows them.
    if (k.mana_for_kill >= 3) out.push_back(plain(icon_mana_for_kill_3()));
    if (k.spark_for_kill == 1) out.push_back(plain(icon_spark_for_kill()));
    if (k.spark_for_kill == 2) out.push_back(plain(icon_spark_for_kill_2()));
    if (k.spark_for_kill >= 3) out.push_back(plain(icon_spark_for_kill_3()));
    flag(k.give_feat_spd1, icon_give_feat_spd1);
    flag(k.give_feat_spd2, icon_give_feat_spd2);
    flag(k.give_feat_vigilance, icon_give_feat_vigilance);
    flag(k.give_feat_revenge, icon_give_feat_revenge);
    flag(k.give_feat_forest_vision, icon_give_feat_forest_vision);
    // Other values of protect_tiles_nearby add no icon.
    if (k.protect_tiles_nearby == "F") out.push_back(plain(icon_protect_forest()));
    if (k.protect_tiles_nearby == "S") out.push_back(plain(icon_protect_swamp()));
    // Boosts go behind the features. The pointer is null when no living unit is shown, and an
    // effect without an icon is passed over.
    if (boosts) {
        for (const Boost& b : *boosts) {
            if (auto i = unit_boost_icon(b, current)) out.push_back(std::move(*i));
        }
    }
    return out;
}

std::optional<UnitCardIcon> unit_boost_icon(const Boost& b, const Unit* current) {
    const std::string_view e = b.effect;
    struct Row {
        std::string_view effect;
        Icon (*make)();
        bool card_marks;  // the card marks it as a boost (its kind does not)
    };
    // The whole name has to match, so spark_for_kill and spark_for_kill_2 stay apart whatever the
    // order of the rows. The rows with true borrow a feature's icon, which without the boost mark
    // would look like a feature of the kind.
    static const Row rows[] = {
        {"speed_1", icon_boost_spd1, false},
        {"speed_2", icon_boost_spd2, false},
        {"speed_5", icon_boost_spd5, false},
        {"armor_1", icon_armor, true},
        {"speed_back", icon_boost_spd_back, false},
        {"control", icon_boost_control, false},
        {"confuse", icon_boost_confuse, false},
        {"vigilant", icon_boost_vigilant, false},
        {"weaken", icon_boost_weaken, false},
        {"water_walk", icon_boost_water_walk, false},
        {"flight", icon_boost_flight, false},
        {"static", icon_boost_static, false},
        {"noattack", icon_boost_noattack, false},
        {"poison", icon_boost_poison, false},
        {"afterlife_z", icon_spawn_after_death, true},
        {"afterlife_0", icon_spawn_after_death, true},
        {"forest_vision", icon_boost_forest_vision, false},
        {"revenge", icon_boost_attack_back, false},
        {"provoke", icon_provoke, true},
        {"spark_for_kill", icon_spark_for_kill, true},
        {"spark_for_kill_2", icon_spark_for_kill_2, true},
        {"spark_for_kill_3", icon_spark_for_kill_3, true},
        {"mana_for_kill", icon_mana_for_kill, true},
        {"mana_for_kill_2", icon_mana_for_kill_2, true},
        {"mana_for_kill_3", icon_mana_for_kill_3, true},
    };
    for (const Row& r : rows) {
        if (r.effect != e) continue;
        UnitCardIcon i = plain(r.make());
        if (r.card_marks) i.icon.is_boost = 1;
        i.duration = b.duration;
        // The name comes from the living unit's own record and not from the card's fresh one.
        // Without a living unit the hint ends after the colon.
        if (e == "afterlife_z" || e == "afterlife_0") {
            i.icon.hint = Text("Summon after death") + ": " +
                          (current ? name_of_summoned(current->spawn_after_death) : std::string());
        }
        return i;
    }
    return std::nullopt;
}

// ---- geometry

int unit_icon_floors(int n) {
    // Four icons go to a row: 4 icons give 1, 5 give 2 and 9 give 3. No icons still count as one
    // row, because the height and the figure's place are worked out from this number.
    return n <= 0 ? 1 : (n - 1) / 4 + 1;
}

std::vector<IconPlace> unit_icon_places(int n, double R, double C, double T, double s) {
    std::vector<IconPlace> out;
    if (n <= 0) return out;
    const int rows = unit_icon_floors(n);
    if (rows == 1) {
        // At s = 1 the column is 154 wide. Three icons stand 50 apart, since 154 / 3 is more than
        // that; four stand 38.5 apart, at C - 57.75, C - 19.25, C + 19.25 and C + 57.75.
        const double step = std::min(R / n, 50 * s);
        for (int i = 0; i < n; ++i) out.push_back({C - step * (n - 1) / 2 + step * i, T + 68 * s});
        return out;
    }
    int left = n;
    for (int j = 0; j < rows; ++j) {
        // Rows fill from the top and are centred by their own count. Six icons at s = 1 give four
        // at T + 58 and two at T + 103, the latter at C - 25 and C + 25.
        const int k = std::min(4, left);
        const double step = std::min(R / k, 50 * s);
        for (int i = 0; i < k; ++i)
            out.push_back({C - step * (k - 1) / 2 + step * i, T + 58 * s + 45 * s * j});
        left -= k;
    }
    return out;
}

int zone_rows(const CellList& forward, const CellList& back) {
    // Starting both at 0 counts the unit's own row even when the zone lies wholly to one side of
    // it. Rows -2 to 1 give 4; a zone in row 1 alone spans 2 and is raised to 3.
    int lo = 0, hi = 0;
    for (const CellList* l : {&forward, &back}) {
        for (const cell_xy& c : *l) {
            lo = std::min(lo, c.y);
            hi = std::max(hi, c.y);
        }
    }
    return std::max(hi - lo + 1, 3);
}

double zone_block_height(int rows) {
    // Pointed hexes interlock, so a row takes 0.75 of a hex's height. Three rows of hexes 30 high
    // give 2 x (34.875 + 45) = 159.75, before scaling. draw_card uses half of such a block to get
    // to its middle.
    return 2 * (rows * 0.75 * (tiny_h() + 1) / 2 + 45);
}

IconPlace zone_cell_offset(cell_xy c, double s) {
    const double step_x = (tiny_w() + 1) * s;
    double dx;
    // The remainder of a negative odd row is -1 in C++, so the test is against 0 and not for 1.
    if (c.y % 2 == 0) {
        dx = c.x * step_x;
    } else {
        // Odd rows stand half a step aside, and the half is taken towards the middle. With hexes
        // 26 wide, x = 1 lands at 13.5 and x = -1 at -13.5, one step of 27 apart.
        dx = (c.x > 0 ? c.x - 0.5 : c.x + 0.5) * step_x;
    }
    return {dx, c.y * 0.75 * (tiny_h() + 1) * s};
}

ZoneFit zone_fit(const CellList& forward, const CellList& back, double C, double left, double right,
                 double s) {
    const double half = tiny_w() / 2 * s;
    // The extent starts as the unit's own hex, which is drawn along with the zone, and the cells
    // can only widen it.
    double lo = -half, hi = half;
    for (const CellList* l : {&forward, &back}) {
        for (const cell_xy& c : *l) {
            const double dx = zone_cell_offset(c, s).x;
            lo = std::min(lo, dx - half);
            hi = std::max(hi, dx + half);
        }
    }
    ZoneFit f;
    f.centre = C;
    const double room = right - left;
    // The zone keeps its size and is pushed inside if it sticks out. Both shifts cannot apply at
    // once, as that would need an extent wider than the room.
    if (hi - lo <= room) {
        if (C + lo < left) f.centre = left - lo;
        if (C + hi > right) f.centre = right - hi;
        return f;
    }
    // Too wide, so it is shrunk to fill the room. With lo = -100, hi = 150 and a room of 200, the
    // scale is 0.8 and the centre left + 80, which puts the ends at left and left + 200. The
    // caller has to apply the scale to the cell offsets too.
    f.scale = room / (hi - lo);
    f.centre = left - lo * f.scale;
    return f;
}

double zone_room_left(double x, double s) {
    // At s = 1 this is 125 from the left edge, to the right of the captions, which are centred 60
    // from it. Together with the right limit it leaves a room of 163.
    return x - kWidthUnits * s + 125 * s;
}

double zone_room_right(double x, double s) {
    return x - 12 * s;
}

double unit_card_base_height(const Unit& k, int manacost) {
    // A zone of three rows with hexes 30 high, a cost and the terrain part give 95 + 159.75 + 30 +
    // 85 = 369.75. draw_card leaves out the cost and the terrain under the same conditions, so the
    // two have to change together.
    double h = 95;
    h += k.attack_cells_pos.empty() && k.attack_cells_neg.empty()
             ? 60
             : zone_block_height(zone_rows(k.attack_cells_pos));
    if (manacost != 0) h += 30;
    if (k.road_user == 0) h += 85;
    return h;
}

double unit_card_height(const Unit& k, int manacost, int floors, double s) {
    double h = unit_card_base_height(k, manacost) * s;
    // At s = 1 two icon rows add 30 and three add 75. draw_card moves its cursor by the same
    // amounts.
    if (floors > 1) h += 30 * s;
    if (floors > 2) h += 45 * s * (floors - 2);
    return h;
}

void set_order_hover_source(OrderHoverSource source) {
    // Replaces the source for the whole program. An empty function is allowed and makes choose()
    // begin with the hovered board unit.
    order_source() = std::move(source);
}

void destroy_unit_card_icons(Scene& scene) {
    scene.destroy_all<o_gui_feature_icon_u>();
}

// ---- the card

void o_gui_unit_details::on_create() {
    image_xscale = 2.5;
    image_yscale = 2.94;
    visible = false;
}

void o_gui_unit_details::on_destroy() {
    if (Scene* sc = scene()) destroy_unit_card_icons(*sc);
}

BattleUnit* o_gui_unit_details::shown_unit() const {
    // The card keeps an id and not a pointer, so a unit destroyed since the choice comes back as
    // null and the card falls back on its record.
    Scene* sc = scene();
    BattleUnit* u = sc ? sc->find<BattleUnit>(existing_unit) : nullptr;
    return alive_unit(u) ? u : nullptr;
}

double o_gui_unit_details::right_width() const {
    const double s = card_scale();
    // At s = 1 this is 300 - 50 - 96 = 154. It reads card_scale() itself, so the scale given to
    // draw_card has to be the same value.
    return kWidthUnits * s - 50 * s - 320 * kSpriteScale * s;
}

double o_gui_unit_details::right_centre() const {
    const double s = card_scale();
    // At s = 1 this is x - 150 + 77 - 35 = x - 108.
    return x - 150 * s + right_width() / 2 - 35 * s;
}

const std::optional<Unit>& o_gui_unit_details::record_for(const std::string& letter) {
    // A fresh record of the kind, built once per kind shown rather than every frame.
    if (!cached_valid_ || cached_letter_ != letter) {
        // An unknown letter has its empty answer kept as well. cached_valid_ marks the first call,
        // when the empty cached letter could otherwise pass for a match. The one slot is
        // overwritten when another letter is asked for, so callers that keep the record copy it.
        cached_letter_ = letter;
        cached_record_ = unit_type(letter);
        cached_valid_ = true;
    }
    return cached_record_;
}

void o_gui_unit_details::choose() {
    // Everything is reset first, so nothing lingers from the last update and the branches set only
    // what differs. In battle a hand unit keeps side 1 and facing 1.
    unit_type_for_show_details.reset();
    existing_unit = InstanceId::none();
    manacost = 0;
    plr = 1;
    dir = 1;
    visible = false;
    bool show = false;
    Scene* sc = scene();
    if (in_battle()) {
        o_game* g = battle();
        if (!g || !sc) return;
        // A board unit is described by a fresh record of its kind (base features, speed and
        // zone); a code the catalogue does not know falls back to the unit's own record.
        const auto fresh = [this](const BattleUnit& u) -> std::optional<Unit> {
            const std::optional<Unit>& r = record_for(u.type.letter);
            return r ? r : std::optional<Unit>(u.type);
        };
        std::optional<OrderHover> oh;
        if (order_source()) oh = order_source()(*g);
        BattleUnit* hovered_unit =
            g->cell_hovered && alive_unit(g->cell_hovered->unit) ? g->cell_hovered->unit : nullptr;
        o_cell* fixed_cell = sc->find<o_cell>(g->cell_fixed);
        BattleUnit* fixed_unit =
            fixed_cell && alive_unit(fixed_cell->unit) ? fixed_cell->unit : nullptr;
        // The first match wins: the turn-order strip, the hovered cell, the hand, then the fixed
        // cell. A letter from the strip that has no record falls through to the rest.
        if (oh && record_for(oh->letter)) {
            unit_type_for_show_details = record_for(oh->letter);
            plr = oh->plr;
            // Brought down to -1 or 1 because draw_card multiplies the figure's width by it; a 0
            // would leave no width at all.
            dir = oh->dir < 0 ? -1 : 1;
            BattleUnit* u = sc->find<BattleUnit>(oh->unit);
            // If the strip's unit is gone, the card still shows its kind, but without boosts.
            if (alive_unit(u)) existing_unit = u->id();
        } else if (hovered_unit) {
            unit_type_for_show_details = fresh(*hovered_unit);
            plr = hovered_unit->player;
            dir = hovered_unit->dir < 0 ? -1 : 1;
            existing_unit = hovered_unit->id();
        } else if (g->hovered_pool_unit_type) {
            unit_type_for_show_details = g->hovered_pool_unit_type;
            // In battle the cost is set for hand units alone. For board units it stays 0, which
            // leaves out the cost line and its height.
            manacost = g->hovered_pool_unit_type->manacost;
        } else if (fixed_unit) {
            unit_type_for_show_details = fresh(*fixed_unit);
            plr = fixed_unit->player;
            dir = fixed_unit->dir < 0 ? -1 : 1;
            existing_unit = fixed_unit->id();
        }
        // A hovered or fixed spell hides this card, since the spell card stands in the same
        // corner. The record stays set, so it has to be tested together with visible.
        show = unit_type_for_show_details && !g->spell_hovered_type && !g->spell_fixed_type &&
               g->st.all_cells_are_ready != 0;
    } else {
        const DetailsSelection* sel = owner_selection();
        if (!sel) return;
        if (sel->hovered_pool_unit_type) {
            unit_type_for_show_details = sel->hovered_pool_unit_type;
            dir = sel->hovered_pool_unit_dir < 0 ? -1 : 1;
        } else if (sel->fixed_pool_unit_type) {
            unit_type_for_show_details = sel->fixed_pool_unit_type;
            dir = sel->fixed_pool_unit_dir < 0 ? -1 : 1;
        }
        // Outside battle hovered and fixed units alike show their cost.
        if (unit_type_for_show_details) manacost = unit_type_for_show_details->manacost;
        show =
            unit_type_for_show_details && !sel->hovered_magic_cell_type && !sel->spell_hovered_type;
    }
    visible = show;
}

void o_gui_unit_details::rebuild_icons() {
    Scene* sc = scene();
    if (!sc) return;
    destroy_unit_card_icons(*sc);
    ++rebuilds_;
    const BattleUnit* u = shown_unit();
    // The record is dereferenced without a test, so it has to be set; on_end_step checks it before
    // the call.
    const std::vector<UnitCardIcon> icons = unit_details_icons(
        *unit_type_for_show_details, u ? &u->boosts : nullptr, u ? &u->type : nullptr);
    const std::string layer = sc->layer_name(layer_id());
    for (const UnitCardIcon& i : icons) {
        sc->create<o_gui_feature_icon_u>(layer, x, y, [&](o_gui_feature_icon_u& f) {
            f.set_type(i.icon);
            f.num_to_show = i.num_to_show;
            f.clr = i.clr;
            f.duration = i.duration;
            f.card = id();
            f.visible = visible;
        });
    }
    ic_num = static_cast<int>(icons.size());
    // Has to be set before unit_card_height is called, as the height depends on the number of
    // rows.
    floors = unit_icon_floors(ic_num);
}

void o_gui_unit_details::lay_out_icons() {
    Scene* sc = scene();
    if (!sc) return;
    const double s = card_scale();
    // The rows hang from the top edge, so both the height and the placement have to be final
    // before this runs.
    const double T = y - card_height;
    const std::vector<IconPlace> places =
        unit_icon_places(ic_num, right_width(), right_centre(), T, s);
    std::size_t k = 0;
    sc->each<o_gui_feature_icon_u>([&](o_gui_feature_icon_u& f) {
        // Destroyed icons take no place; otherwise the ones just replaced could push the new ones
        // out of the row.
        if (f.destroyed() || k >= places.size()) return;
        f.image_xscale = f.image_yscale = s * kCardIconScale;
        f.x_offset = places[k].x - x;
        f.y_offset = places[k].y - y;
        f.x = places[k].x;
        f.y = places[k].y;
        f.depth = depth - 10;
        f.visible = visible;
        ++k;
    });
}

void o_gui_unit_details::place() {
    if (in_battle()) {
        if (const o_main* m = scene() ? main_object(*scene()) : nullptr) {
            // The anchor is the lower right corner, 20 pixels from both screen edges. Without an
            // o_main the card stays where it was.
            x = m->cur_width - 20;
            y = m->cur_height - 20;
        }
        return;
    }
    const MetaCardPlace p = meta_card_place_now(card_width, card_height, false);
    if (p.hidden) {
        visible = false;
    } else if (!p.keep) {
        x = p.x;
        y = p.y;
    }
}

void o_gui_unit_details::on_end_step() {
    // Cleared first, so a hint goes away once the pointer leaves its area or the card is no longer
    // shown.
    mouse_over_a = mouse_over_m = 0;
    hint_full_a = Text("attack_rules_hint");
    hint_full_m = Text("middle_line_hint");
    const double s = card_scale();
    card_width = kWidthUnits * s;
    choose();
    Scene* sc = scene();
    if (unit_type_for_show_details && visible && sc) {
        const Unit& k = *unit_type_for_show_details;
        order_color = side_color_of(plr);
        const bool zone = !k.attack_cells_pos.empty() || !k.attack_cells_neg.empty();
        const double A = zone ? zone_block_height(zone_rows(k.attack_cells_pos)) : 0;
        // The hint areas over the lower left part, scaled with the card.
        if (in_battle()) {
            if (Engine* e = engine_ptr()) {
                // x and y are still the last update's, because place() runs further down; in
                // battle they change only with the screen's size. At s = 1 the areas reach from x
                // - 290 to x - 190.
                const double px = e->input().gui_mouse_x(), py = e->input().gui_mouse_y();
                const double W = card_width;
                const bool in_x = px >= x - W + 10 * s && px <= x - W * 2 / 3 + 10 * s;
                // The two areas do not overlap: the attack hint begins 60 x s below the top of the
                // zone block, while the move hint ends 40 x s below it.
                if (zone && in_x && py >= y - A * s + 60 * s && py <= y - 10 * s) mouse_over_a = 1;
                if (k.road_user == 0 && in_x && py >= y - A * s - 30 * s &&
                    py <= y - A * s + 40 * s)
                    mouse_over_m = 1;
            }
        }
        const BattleUnit* u = shown_unit();
        // Catches a living unit that appears, one that goes and one whose boosts differ.
        // had_boosts_ records that there was a living unit, even one with an empty boost list.
        const bool boosts_changed = u ? (!had_boosts_ || u->boosts != prev_boosts_) : had_boosts_;
        // Two units of one kind share a letter, so the id is compared as well. Looking for a first
        // icon catches a card whose icons are gone although its subject is the same.
        if (k.letter != prev_letter_ || !sc->first<o_gui_feature_icon_u>() ||
            existing_unit != prev_unit_ || boosts_changed) {
            rebuild_icons();
        }
        prev_letter_ = k.letter;
        prev_unit_ = existing_unit;
        had_boosts_ = u != nullptr;
        prev_boosts_ = u ? u->boosts : std::vector<Boost>{};
        // Comes after rebuild_icons(), which sets floors; if nothing was rebuilt, the last count
        // still holds.
        card_height = unit_card_height(k, manacost, floors, s);
    } else {
        // Also reached when a record is chosen but a spell hides the card. Forgetting the letter
        // and the unit makes the next showing build its icons anew.
        visible = false;
        if (sc && sc->first<o_gui_feature_icon_u>()) destroy_unit_card_icons(*sc);
        prev_letter_.clear();
        prev_unit_ = InstanceId::none();
        had_boosts_ = false;
        prev_boosts_.clear();
        ic_num = 0;
        floors = 1;
    }
    // Read before place(), which may clear visible. A card hidden by its placement is still laid
    // out below, with invisible icons, while one without a choice stops here.
    const bool chosen = unit_type_for_show_details.has_value() && visible;
    place();
    // The quest list hides the card by its placement but keeps its icons for the overlay.
    if (!chosen) return;
    image_xscale = 2.5 * s;
    image_yscale = card_height / 100;
    lay_out_icons();
}

// ---- drawing

void o_gui_unit_details::draw_card(double s) {
    if (!visible || !unit_type_for_show_details) return;
    const Unit& k = *unit_type_for_show_details;
    const double W = card_width, H = card_height;
    const double L = x - W, T = y - H;
    const double C = right_centre();
    draw_card_panel(L, T, x, y, s);

    // The middle of the figure and its hex moves down as rows are added: at s = 1 it is T + 86 for
    // one row, T + 108 for two and T + 130 for three.
    const double fy = T + 75 * s + (floors - 0.5) * 22 * s;
    // The player's hex behind the icon cluster. Our hex picture is the board cell's size,
    // twice what this scale was made for.
    const double hs = (floors > 1 ? 0.97 : 0.75) * s * kPlayerHexArt;
    draw_sprite_ext("s_hex_overlay_players", plr, C, fy, hs, hs, 0, order_color, 0.25);
    // The figure, the same picture the board draws; it fills 0.9 of its column at most.
    const std::string fig = unit_figure_sprite(k.letter, plr);
    const SpriteInfo fi = sprite_get_info(sprite_find(fig));
    double p = 2 * kSpriteScale * s;
    // At s = 1 a figure 200 wide is drawn at 0.6 and takes 120. One 300 wide would take 180, over
    // the limit of 146, so it gets 0.438 and takes 131.4.
    if (fi.w > 0 && fi.w * p > 146 * s) p = 131.4 * s / fi.w;
    const double fx = L + 60 * s;
    // Centred on its place: our figures stand on their feet.
    draw_sprite_ext(fig, 0, fx, fy + (fi.yorigin - fi.h / 2.0) * p, p * dir, p, 0, c_white, 1);

    // The name, fitted to the card's width.
    {
        const std::string name = scrib_thick() + Text(k.name);
        RichOptions o;
        o.xscale = o.yscale = s;
        const double w = rich_measure(name, o).w;
        if (w > 0) {
            // At s = 1 a name 400 wide gets 290 / 400 = 0.725. One 200 wide could grow to 1.45 but
            // is held at 1.2, and below 0.35 a very long name may run past the edges.
            const double sc = std::clamp((W - 10 * s) / w, 0.35, 1.2) * s;
            o.xscale = o.yscale = sc;
            o.halign = fa_center;
            o.valign = fa_middle;
            rich_draw(x - 150 * s, T + 30 * s, name, o);
        }
    }

    double cur = T + 85 * s;
    if (floors > 1) cur += 30 * s;
    if (floors > 2) cur += 45 * s * (floors - 2);

    const o_game* g = battle();
    const Colour old_colour = draw_get_colour();
    const FontId old_font = draw_get_font();
    if (manacost != 0) {
        cur += 50 * s;
        set_main_thin();
        const std::string line = Text("cost") + " " + std::to_string(manacost);
        const Colour c =
            cost_colour(in_battle(), manacost, g ? g->st.mana : 0, g ? g->st.game_phase : -1);
        draw_set_halign(fa_center);
        draw_set_valign(fa_middle);
        draw_set_colour(c);
        draw_text_transformed(fx, cur, line, s, s, 0);
        // Measured at scale 1, so s is applied in the next call, which puts the mark 10 x s past
        // the end of the centred line.
        const double tw = string_width(line), th = string_height(line);
        draw_sprite_ext("s_mana", 0, fx + tw * s / 2 + 10 * s, cur + 12 * s - th * s / 2, 0.15 * s,
                        0.15 * s, 0, c_fuchsia, 1);
    } else {
        cur += 30 * s;
    }

    // Makes one full swing while anim_step gains 1, up to 3 either way. Outside battle it is 0,
    // and the help signs are not drawn there.
    const double rock = 3 * std::sin(2 * kPi * (g ? g->st.anim_step : 0));
    const bool help = in_battle() && app().hints_enabled != 0;
    const BattleUnit* u = shown_unit();
    // The terrain signs follow the living unit, whose passability may differ from its kind's.
    const Unit& masks = u ? u->type : k;
    if (k.road_user == 0) {
        draw_set_colour(c_white);
        draw_line_width(x - 260 * s, cur + 20 * s, x - 50 * s, cur + 20 * s, 2 * s);
        cur += 55 * s;
        set_main_thin();
        draw_set_halign(fa_center);
        draw_set_valign(fa_middle);
        draw_set_colour(c_white);
        draw_text_transformed(fx, cur - 5 * s, Text("Move choice1"), s, s, 0);
        draw_text_transformed(fx, cur + 25 * s, Text("Move choice2"), s, s, 0);
        if (help)
            draw_sprite_ext("s_help1", 0, L + 15 * s, cur + 15 * s, 0.075 * s, 0.075 * s, rock,
                            c_white, 1);
        const auto& types = tiles_types();
        // Terrain i is tested with bit 1 << i, so terrain 3 uses 8. At s = 1 the five stand from C
        // - 60 to C + 60; an empty entry leaves its gap, because the place comes from i.
        for (int i = 1; i <= 5; ++i) {
            const auto& t = types[static_cast<std::size_t>(i)];
            if (!t) continue;
            const double tx = C + 30 * (i - 3) * s;
            const double ts = kSpriteScale * 0.4 * s;
            draw_sprite_ext(t->sprite, 0, tx, cur, ts, ts, 0, c_white, 1);
            if (t->decal != "s_empty") draw_sprite_ext(t->decal, 0, tx, cur, ts, ts, 0, c_white, 1);
            const int bit = 1 << i;
            // Preferred is tested first, so a terrain in both masks gets the good sign and one in
            // neither the stop sign.
            const char* sign = (masks.preferred_passability & bit)     ? "s_good_sign"
                               : (masks.unpreferred_passability & bit) ? "s_bad_sign"
                                                                       : "s_stop_sign";
            draw_sprite_ext(sign, 0, tx, cur + 30 * s, 0.3 * s, 0.3 * s, 0, c_white, 1);
        }
    }
    cur += 35 * s;

    const bool zone = !k.attack_cells_pos.empty() || !k.attack_cells_neg.empty();
    if (zone) {
        draw_set_colour(c_white);
        draw_line_width(x - 260 * s, cur + 18 * s, x - 50 * s, cur + 18 * s, 2 * s);
        // The living unit is asked as well, because it can be vigilant where the fresh record of
        // its kind is not.
        const bool back = k.vigilant != 0 || (u && u->type.vigilant != 0);
        // The lists are written for a unit facing 1, so the other facing swaps them.
        const CellList& fwd = dir > 0 ? k.attack_cells_pos : k.attack_cells_neg;
        const CellList& bck = dir > 0 ? k.attack_cells_neg : k.attack_cells_pos;
        const int h = zone_rows(fwd, back ? bck : CellList{});
        // Brings the cursor to the unit's own hex in the middle of the block: three rows of hexes
        // 30 high move it by 34.875 + 45 = 79.875 at s = 1. The rows count at full size, even if
        // zone_fit shrinks the zone.
        cur += h * 0.75 * (tiny_h() + 1) / 2 * s + 45 * s;
        const ZoneFit z = zone_fit(fwd, back ? bck : CellList{}, C, zone_room_left(x, s),
                                   zone_room_right(x, s), s);
        // The fitted scale goes into the hexes and into their offsets; in only one of the two, the
        // hexes would overlap or drift apart.
        const double zs = s * z.scale;
        draw_sprite_ext("pointyhex_sprite_tiny", 2, z.centre, cur, zs, zs, 0, c_white, 1);
        // Drawn before the forward cells, so a cell in both lists ends up with the forward picture
        // on top.
        if (back) {
            for (const cell_xy& c : bck) {
                const IconPlace o = zone_cell_offset(c, zs);
                draw_sprite_ext("pointyhex_sprite_tiny", 5, z.centre + o.x, cur + o.y, zs, zs, 0,
                                c_white, 1);
            }
        }
        for (const cell_xy& c : fwd) {
            const IconPlace o = zone_cell_offset(c, zs);
            draw_sprite_ext("pointyhex_sprite_tiny", 3, z.centre + o.x, cur + o.y, zs, zs, 0,
                            c_white, 1);
        }
        set_main_thin();
        draw_set_halign(fa_center);
        draw_set_valign(fa_middle);
        draw_set_colour(c_white);
        draw_text_transformed(fx, cur - 20 * s, Text("Attack zone1"), s, s, 0);
        draw_text_transformed(fx, cur + 10 * s, Text("Attack zone2"), s, s, 0);
        if (help)
            draw_sprite_ext("s_help1", 0, L + 15 * s, cur, 0.075 * s, 0.075 * s, rock, c_white, 1);
    }
    // Colour and font go back to what they were on entry, while the alignment is set to left and
    // top.
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_colour(old_colour);
    draw_set_font(old_font);

    if (!app().show_all_details) {
        RichOptions o;
        o.halign = fa_right;
        o.valign = fa_bottom;
        rich_draw(x, T - 13 * s, scrib_thin(s) + Text(device_text_key("details_view")), o);
    }
}

void o_gui_unit_details::on_draw() {
    // The 1 has to match card_scale() outside battle, because the layout and the right column are
    // worked out with that.
    if (!in_battle()) draw_card(1);
}

void o_gui_unit_details::on_draw_gui() {
    if (in_battle()) draw_card(card_scale());
}

void o_gui_unit_details::on_draw_gui_end() {
    const o_game* g = battle();
    if (!g || !visible || app().show_all_details) return;
    // In other phases no hint is drawn, although on_end_step goes on tracking the pointer.
    if (g->st.game_phase != 0 && g->st.game_phase != 5) return;
    if (mouse_over_a) draw_hint_picture(hint_full_a, hint_picture_a, 0.8);
    if (mouse_over_m) draw_hint_picture(hint_full_m, hint_picture_m, 0.55);
}

void o_gui_unit_details::dump_fields(DumpFields& out) const {
    out.add("parent", parent);
    out.add("unit_type_for_show_details",
            unit_type_for_show_details ? unit_type_for_show_details->letter : std::string("-4"));
    out.add("existing_unit",
            static_cast<long long>(existing_unit.is_none() ? -4 : existing_unit.index));
    out.add("plr", plr);
    out.add("dir", dir);
    out.add("manacost", manacost);
    out.add("ic_num", ic_num);
    out.add("floors", floors);
    out.add("height", card_height);
    out.add("mouse_over_a", mouse_over_a);
    out.add("mouse_over_m", mouse_over_m);
}

}  // namespace kv
