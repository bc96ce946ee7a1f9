/*
 * Turns the run's saved campaign into a map of node instances with a detail card beside it, and
 * writes the chosen node back to the save. The screen object keeps ids rather than pointers to its
 * nodes and card icons, and later uses look them up in the scene and skip those that are gone. A
 * step lays out the canvas, places the nodes, picks the shown node, rebuilds the card's icons if
 * that changed, then places them. A mission_id also serves as an index into both the campaign and
 * the id list, so these must keep the same order.
 */
#include "meta_ui/road_map/o_meta_mission_menu.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "campaign/campaign_map.h"
#include "campaign/missions.h"
#include "meta_ui/draw_snake.h"
#include "meta_ui/meta_art.h"
#include "meta_ui/meta_common.h"
#include "meta_ui/o_meta_dummy.h"
#include "meta_ui/o_meta_menu.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/o_main.h"
#include "shell/rules_bridge.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/shell_links.h"
#include "shell/sound/ids.h"
#include "shell/sound/services.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr Colour kGold{255, 225, 0};
constexpr Colour kGreyLink{128, 128, 128};
constexpr Colour kLightGrey{192, 192, 192};
constexpr Colour kDarkRed{128, 0, 0};

// Null without an engine or when the screen is not in the scene, so callers test the result. Nodes
// go through it to reach their siblings' ids.
o_meta_mission_menu* map_screen() {
    Engine* e = engine_ptr();
    return e ? e->scene().first<o_meta_mission_menu>() : nullptr;
}

// The boss type "B" does not pass, so code that wants boss nodes as well tests is_boss beside
// this, as the goals line under the card does.
bool is_battle_type(std::string_view t) {
    return t == "C" || t == "D" || t == "H";
}

// Corners lie 120 * s from the centre, 60 degrees apart, starting at -90 degrees. With y growing
// downwards the first is the top corner (x, y - 120 * s), the height the card's texts are measured
// from.
std::vector<Pt> hex_outline(double x, double y, double s) {
    std::vector<Pt> p;
    for (int i = 0; i < 6; ++i) {
        const double a = 3.14159265358979 / 3 * i - 3.14159265358979 / 2;
        p.push_back({x + std::cos(a) * 120 * s, y + std::sin(a) * 120 * s});
    }
    return p;
}

void draw_outline(double x, double y, double s, Colour c, double width) {
    const std::vector<Pt> p = hex_outline(x, y, s);
    draw_set_colour(c);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Pt& a = p[i];
        // The remainder closes the figure: corner 5 is joined to corner 0.
        const Pt& b = p[(i + 1) % p.size()];
        draw_line_width(a.x, a.y, b.x, b.y, width);
    }
    draw_set_colour(c_white);
}

std::string trader_sprite(std::string_view t) {
    if (t == "M") return "s_MoonPriestess_idle";
    if (t == "U") return "s_Blacksmith_idle";
    if (t == "Y") return "s_MysteryTrader_idle";
    return "s_Merchant_idle";
}

// Works in characters, not bytes, so a code that takes several bytes comes back whole. Empty input
// gives an empty string and avoids computing n - 1 from zero.
std::string last_code(std::string_view s) {
    const std::size_t n = utf8::length(s);
    return n == 0 ? std::string() : utf8::char_at(s, n - 1);
}

// The id is a variant. A number is rounded to the class it stands for, and an id held as anything
// else gives -1.
int prize_class(const PrizeRecord& p) {
    if (const double* d = std::get_if<double>(&p.prize_id))
        return static_cast<int>(std::lround(*d));
    return -1;
}

// Prefix for rich text. With no thin font configured it is empty, because an empty pair of
// brackets would otherwise end up in the markup.
std::string thin_tag() {
    const std::string& f = program_fonts().choice().scrib_thin;
    return f.empty() ? std::string() : "[" + f + "]";
}

FontId thick_font() {
    return font_find(plain_font_name(program_fonts().choice().main_thick));
}

// The black copy, shifted by 2, goes first so the coloured text lies over it as over a shadow.
// Alignment and colour end at left, top and white whatever they were before, so a caller cannot
// rely on its own settings surviving.
void text_centered(double x, double y, const std::string& t, double s, Colour c = c_white) {
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_set_colour(c_black);
    draw_text_transformed(x + 2, y + 2, t, s, s, 0);
    draw_set_colour(c);
    draw_text_transformed(x, y, t, s, s, 0);
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
}

// A picture lasts six engine frames: frames 0 to 5 give 0, frame 13 gives 2.
int anim_frame() {
    Engine* e = engine_ptr();
    return e ? static_cast<int>(e->frame() / 6) : 0;
}

}  // namespace

// ---- rules

std::string node_main_terrain(const Mission& m) {
    if (!is_battle_type(m.mission_type)) return "B";
    const std::string& t = m.terrain;
    // Only a random map string carries weights; a premade map's name shows plain.
    if (t.size() < 9 || t.rfind("Map", 0) == 0) return "P";
    // The order matches the digits at positions 4 to 8 of the map string, so the two must change
    // together.
    static const char* kinds[] = {"P", "F", "S", "M", "L"};
    int best = -1;
    std::string out = "P";
    // Digits 1, 3, 3, 2, 0 give "F": 3 beats 1, and the second 3 is not greater, so the earlier
    // kind stays. Starting best at -1 lets a first digit of 0 win when all five are 0.
    for (int i = 0; i < 5; ++i) {
        const char c = t[static_cast<std::size_t>(4 + i)];
        // One character that is not a digit discards the weights read so far and falls back to
        // plain.
        if (c < '0' || c > '9') return "P";
        if (c - '0' > best) {
            best = c - '0';
            out = kinds[i];
        }
    }
    return out;
}

std::vector<int> reachable_nodes(const std::vector<CampaignNode>& campaign, int from) {
    std::vector<int> out;
    for (const CampaignNode& n : campaign) {
        if (n.done) continue;
        const bool first = n.id_prev1 == -1 && n.id_prev2 == -1 && n.id_prev3 == -1;
        // The test on from matters because unused links hold -1: without it, a from of -1 would
        // match nearly every node instead of just those with no predecessor at all.
        const bool next =
            from >= 0 && (n.id_prev1 == from || n.id_prev2 == from || n.id_prev3 == from);
        if ((from == -1 && first) || next) out.push_back(n.mission_id);
    }
    return out;
}

// The hearts are rich text tags, so the result has to be drawn with rich_draw; a plain text call
// would show the brackets.
std::string node_risk_line(const Mission& m, int zoloto_total) {
    const int n = convoy_at_stake(m, zoloto_total);
    std::string s = Text("risk") + ": ";
    if (n <= 0) return s + Text("no");
    for (int i = 0; i < n; ++i) s += "[s_heart] ";
    return s;
}

// For a canvas of 1920 by 1080 with Y0 at 0, area_width is 1600 and map_width 1090, so the map
// runs from x 215 to 1305 and from y 340 to 940, with the card centred at (1665, 540). Four stages
// leave three gaps, a col_step of about 363.
MapLayout map_layout(double W, double H, double Y0, int st_max_stage, double st_max_line) {
    MapLayout l;
    l.area_width = std::min(1600.0, W - 200);
    l.map_width = l.area_width - 510;
    l.map_x = W / 2 - (l.map_width + 400) / 2;
    l.map_height = std::min(H - 350, 600.0);
    l.map_y = Y0 + H / 2 - l.map_height / 2 + 100;
    l.name_y = l.map_y - 165;
    l.card_x = W / 2 + (l.map_width + 200) / 2 + 60;
    l.card_y = Y0 + H / 2;
    // A map of one stage or one line has nothing to divide.
    l.col_step = st_max_stage > 1 ? l.map_width / (st_max_stage - 1) : 0;
    l.row_step = st_max_line > 1 ? l.map_height / (st_max_line - 1) : 0;
    return l;
}

// ---- rebuilds

void meta_mission_menu_rebuild() {
    Engine* e = engine_ptr();
    if (!e) return;
    Scene& sc = e->scene();
    // Old nodes go before the screen is looked up, so they are removed even when there is no
    // screen to hold new ones.
    sc.destroy_all<o_meta_mission_mission>();
    o_meta_mission_menu* m = sc.first<o_meta_mission_menu>();
    if (!m) return;
    m->missions.clear();
    // The maxima are only raised in the loop below, so without this reset a smaller act would keep
    // the spacing of a larger one.
    m->st_max_line = 0;
    m->st_max_stage = 0;
    const KatkaSave& k = katka();
    Rng& rng = rng_draw();  // the offset is only looks
    for (const CampaignNode& n : k.campaign) {
        o_meta_mission_mission* node =
            sc.create<o_meta_mission_mission>("meta_screen", 0, 0, [&](o_meta_mission_mission& o) {
                o.mission_id = n.mission_id;
                o.done = n.done;
                o.stage = n.stage;
                o.line = n.line;
                o.id_prev1 = n.id_prev1;
                o.id_prev2 = n.id_prev2;
                o.id_prev3 = n.id_prev3;
                o.x_offset = n.x_offset;
                o.y_offset = n.y_offset;
                o.enemy = n.mission.enemy;
                o.terrain = n.mission.terrain;
                o.prize = n.mission.prize;
                o.mission_type = n.mission.mission_type;
                o.size = n.mission.size;
                o.difficulty = n.mission.difficulty;
                o.chests = n.mission.chests;
                // Thirds of a picture, cut to a whole number when drawn. It shifts the figures
                // against each other so they do not all move in step.
                o.rnd_anim_offset = rng.irandom(30) / 3.0;
                o.main_terrain = node_main_terrain(n.mission);
            });
        // Ids are added in campaign order, which is what lets missions[mission_id] find a node.
        // Skipping or sorting entries here would make links and the card point at wrong nodes.
        m->missions.push_back(node->id());
        m->st_max_line = std::max(m->st_max_line, n.line);
        m->st_max_stage = std::max(m->st_max_stage, n.stage);
    }
    // Reachability is worked out here and then stored on the nodes, so a change of mission_id_from
    // or of a done flag shows on the map only after another rebuild.
    const std::vector<int> r = reachable_nodes(k.campaign, k.mission_id_from);
    for (InstanceId id : m->missions)
        if (auto* node = sc.find<o_meta_mission_mission>(id))
            node->ready_to_play =
                std::find(r.begin(), r.end(), node->mission_id) != r.end() ? 1 : 0;
    m->built = true;
}

void meta_mission_dummies_rebuild() {
    Engine* e = engine_ptr();
    if (!e) return;
    Scene& sc = e->scene();
    sc.destroy_all<o_meta_dummy>();
    o_meta_mission_menu* m = sc.first<o_meta_mission_menu>();
    if (!m) return;
    // Cleared before the early returns below, so a card with nothing to list is left with empty
    // rows and not with ids of destroyed icons.
    m->enemies1.clear();
    m->rewards1.clear();
    const KatkaSave& k = katka();
    if (m->show_mission < 0 || static_cast<std::size_t>(m->show_mission) >= k.campaign.size())
        return;
    const Mission& mi = k.campaign[static_cast<std::size_t>(m->show_mission)].mission;
    if (!is_battle_type(mi.mission_type)) return;
    // An enemy kind gets one icon however often it occurs: "aab" asks for a and b. A code is noted
    // before its lookup, so an unknown one is not looked up again either.
    std::vector<std::string> seen;
    const std::size_t n = utf8::length(mi.enemy);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string c = utf8::char_at(mi.enemy, i);
        if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
        seen.push_back(c);
        std::optional<Unit> u = unit_type(c);
        if (!u) continue;
        o_meta_dummy* d = sc.create<o_meta_dummy>("meta_screen", m->layout.card_x, m->layout.card_y,
                                                  [&](o_meta_dummy& o) {
                                                      o.item_class = meta_item_unit;
                                                      o.unit = std::move(u);
                                                      o.enemy = 1;
                                                      o.depth = -10;
                                                  });
        m->enemies1.push_back(d->id());
    }
    for (const PrizeRecord& p : mi.prize) {
        const int cls = prize_class(p);
        // The value is a variant, so at most one of code and amount is non-null. Which one is
        // needed depends on the class tested below.
        const std::string* code = std::get_if<std::string>(&p.value);
        const double* amount = std::get_if<double>(&p.value);
        o_meta_dummy proto;
        bool ok = true;
        std::optional<Unit> u;
        std::optional<Tile> t;
        std::optional<Spell> s;
        // The order inside these conditions matters: a missing code stops the test before it is
        // dereferenced, and a successful lookup leaves its result in u, t or s for the icon to
        // take over.
        if (cls == meta_item_unit)
            ok = code && (u = unit_type(*code)).has_value();
        else if (cls == meta_item_tile)
            ok = code && (t = tile_type(*code)).has_value();
        else if (cls == meta_item_spell)
            ok = code && (s = spell_type(*code)).has_value();
        else if (cls == meta_item_gold || cls == meta_item_expa)
            ok = amount != nullptr;
        else
            ok = cls == meta_item_life;
        // A prize the catalogue cannot build is left off the card rather than drawn wrong.
        if (!ok) continue;
        // The card centre is a provisional place; meta_mission_menu_rearrange spreads the icons
        // into their row. The locals are moved from, so they must not be read after this call.
        o_meta_dummy* d = sc.create<o_meta_dummy>(
            "meta_screen", m->layout.card_x, m->layout.card_y, [&](o_meta_dummy& o) {
                o.item_class = cls;
                o.unit = std::move(u);
                o.tile = std::move(t);
                o.spell = std::move(s);
                o.amount = amount ? static_cast<int>(std::lround(*amount)) : 0;
                o.depth = -10;
            });
        m->rewards1.push_back(d->id());
    }
}

void meta_mission_menu_rearrange() {
    o_meta_mission_menu* m = map_screen();
    if (!m) return;
    Scene& sc = *m->scene();
    const auto row = [&](const std::vector<InstanceId>& ids, double y) {
        const double n = static_cast<double>(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (auto* d = sc.find<o_meta_dummy>(ids[i])) {
                // Icons stand 67 apart, centred on the card to within a few pixels: three of them
                // land at -66, +1 and +68 from card_x. The place comes from the index, so a
                // vanished icon leaves a gap.
                d->x = m->layout.card_x - 33 * (n - 1) + 67 * static_cast<double>(i);
                d->y = y;
            }
        }
    };
    row(m->enemies1, m->layout.card_y);
    // The offset of 105 is shared with on_draw, which puts the second question mark at the same
    // height for nodes that are not reachable.
    row(m->rewards1, m->layout.card_y + 105);
}

// Developer builds: the chosen node counts as completed without its battle.
void meta_complete_chosen_node() {
    KatkaSave& k = katka();
    // Must come before mission_id_to is used as an index, since it is -1 while nothing is chosen.
    if (!meta_node_chosen(k)) return;
    GlobalSave& g = global_progress();
    CampaignNode& n = k.campaign[static_cast<std::size_t>(k.mission_id_to)];
    // Finishing the last node of act 3 ends the run. Anything else goes to the branch below, which
    // moves the run on and saves it.
    if (n.last && k.campaign_diffic >= 3) {
        g.game_over = 1;
        if (main_menu_hooks().quests_update_after_run) main_menu_hooks().quests_update_after_run();
    } else {
        g.game_over = 0;
        // During a tutorial scenario the road map stays as it is, though the saves below still
        // happen.
        if (globals().tutor_scenario_step == 0) {
            if (!n.last) {
                n.done = 1;
                // The finished node becomes the origin before the choice is cleared; in the other
                // order the position would be lost and the map would fall back to the act's start.
                k.mission_id_from = k.mission_id_to;
                k.mission_id_to = -1;
                campaign_adjust_prizes();
            } else {
                // The act number and boss faction are settled first because create_campaign takes
                // both. The reference n points into the campaign list, so do not read it after
                // that call.
                k.campaign_diffic = std::min(3, k.campaign_diffic + 1);
                k.campaign_faction = choose_boss();
                create_campaign(k.campaign_faction, k.campaign_diffic, 10, 3);
                // With -1 as the origin, reachable_nodes offers the nodes without predecessors.
                k.mission_id_from = -1;
                k.mission_id_to = -1;
            }
        }
        save_global();
        save_katka();
        shared_values().katka_save_exists = 1;
        shell_links().save_settings();
    }
    // Nodes, then icons, then placement. The icons follow show_mission, which still holds the last
    // step's value here, and its bounds check covers a new campaign that is shorter.
    meta_mission_menu_rebuild();
    meta_mission_dummies_rebuild();
    meta_mission_menu_rearrange();
}

// ---- the screen

void o_meta_mission_menu::on_create() {
    meta_art_register();
    missions.clear();
    enemies1.clear();
    rewards1.clear();
    // No node is shown yet, so the icon rebuild below makes none. The first step reads the saved
    // choice, sees the difference and fills the card.
    show_mission = -1;
    // This scale sizes the whole card: on_draw takes it as s, giving corners 210 from the centre,
    // and covers_card uses it for its radius of 182.
    image_xscale = image_yscale = 1.75;
    meta_mission_menu_rebuild();
    meta_mission_dummies_rebuild();
    meta_mission_menu_rearrange();
}

void o_meta_mission_menu::on_destroy() {
    if (Scene* sc = scene()) {
        sc->destroy_all<o_meta_dummy>();
        sc->destroy_all<o_meta_mission_mission>();
    }
}

// The hexagon is tested as a circle. 104 is about 120 * cos(30 degrees), the distance from centre
// to edge, so the tips of the corners do not react.
bool o_meta_mission_menu::covers_card(double px, double py) const {
    const double dx = px - layout.card_x, dy = py - layout.card_y;
    const double r = 104 * image_xscale;
    return dx * dx + dy * dy <= r * r;
}

void o_meta_mission_menu::on_step() {
    Scene& sc = *scene();
    const MenuArea area = menu_area();
    layout = map_layout(area.w, area.h, area.y0, st_max_stage, st_max_line);
    x = layout.card_x;
    y = layout.card_y;
    Input* in = input_now();
    // Handled before the nodes are placed, because a rebuild creates them at (0, 0) and the loop
    // below then positions them within the same step.
    if (in && in->key_released(key_from_name("q")))
        if (o_main* om = main_object(); om && om->cheats_active() != 0) meta_complete_chosen_node();
    // Without input the pointer is put far off the canvas, so no node and no card counts as
    // hovered.
    const double px = in ? in->mouse_x() : -1e9, py = in ? in->mouse_y() : -1e9;
    for (InstanceId id : missions) {
        if (auto* n = sc.find<o_meta_mission_mission>(id)) {
            // Stage and line count from 1, so the first of each lies on the map's left and top
            // edge before the node's own offset. The line is a double and may fall between two
            // rows.
            n->x = layout.map_x + (n->stage - 1) * layout.col_step + n->x_offset;
            n->y = layout.map_y + (n->line - 1) * layout.row_step + n->y_offset;
        }
    }
    old_show_mission = show_mission;
    // The saved choice is the default and a hovered node overrides it. Where nodes overlap, the
    // later one in the list wins. The nodes must already be placed, as covers reads their
    // positions.
    show_mission = katka().mission_id_to;
    for (InstanceId id : missions)
        if (auto* n = sc.find<o_meta_mission_mission>(id))
            if (n->covers(px, py)) show_mission = n->mission_id;
    // Icons are destroyed and recreated only on a change; doing it unconditionally would replace
    // them on every step.
    if (show_mission != old_show_mission) meta_mission_dummies_rebuild();
    bool reachable = false;
    if (show_mission >= 0 && static_cast<std::size_t>(show_mission) < missions.size())
        if (auto* n =
                sc.find<o_meta_mission_mission>(missions[static_cast<std::size_t>(show_mission)]))
            reachable = n->ready_to_play != 0;
    // Icons of an unreachable node exist but are hidden, and on_draw puts question marks in their
    // place.
    sc.each<o_meta_dummy>([&](o_meta_dummy& d) { d.visible = reachable; });
    meta_mission_menu_rearrange();
    mouse_over = covers_card(px, py) ? 1 : 0;
    const KatkaSave& k = katka();
    if (mouse_over && show_mission >= 0 &&
        static_cast<std::size_t>(show_mission) < k.campaign.size() &&
        k.campaign[static_cast<std::size_t>(show_mission)].mission.mission_type == "B") {
        // Hovering the card of a boss node reports the boss to the hub as the hovered unit, in the
        // same fields the hub's selection keeps for pool units.
        if (o_meta_menu* hub = meta_hub()) {
            hub->sel.hovered_pool_unit_type = boss_type();
            hub->sel.hovered_pool_unit_dir = -1;
        }
    }
}

void o_meta_mission_menu::on_draw() {
    const KatkaSave& k = katka();
    // Nothing to show before the first rebuild or without a road map.
    if (!draw_active() || !built || k.campaign.empty()) return;
    const MenuArea area = menu_area();
    // The font is put back on each way out below, so a new early return has to restore it too.
    const FontId old = draw_get_font();
    draw_set_font(thick_font());
    std::string act = Text("Act");
    // A translation with the placeholder gets the number in its place, such as "2/3" in act 2. One
    // without it gets the number appended after a space.
    const std::size_t ph = act.find("{0}");
    const std::string num = std::to_string(k.campaign_diffic) + "/3";
    if (ph != std::string::npos)
        act.replace(ph, 3, num);
    else
        act += " " + num;
    text_centered(area.w / 2, layout.name_y - 20, act, 1.3);
    text_centered(area.w / 2, layout.name_y + 25, Text("choose_next_mission"), 0.9);

    if (show_mission < 0 || static_cast<std::size_t>(show_mission) >= k.campaign.size() ||
        static_cast<std::size_t>(show_mission) >= missions.size()) {
        draw_set_font(old);
        return;
    }
    const auto* node =
        scene()->find<o_meta_mission_mission>(missions[static_cast<std::size_t>(show_mission)]);
    if (!node) {
        draw_set_font(old);
        return;
    }
    const Mission& mi = k.campaign[static_cast<std::size_t>(show_mission)].mission;
    const double cx = layout.card_x, cy = layout.card_y, s = image_xscale;
    // If the terrain is not in the catalogue the card loses its background picture but keeps its
    // outline and texts.
    const std::optional<Tile> tile = tile_type(node->main_terrain);
    if (tile) {
        draw_sprite_ext(tile->sprite, 0, cx, cy, s, s, 0, Colour{150, 150, 150}, 0.9);
        if (!node->is_shop())
            draw_sprite_ext(tile->decal, 0, cx, cy, s, s, 0,
                            node->is_boss() ? kDarkRed : Colour{150, 150, 150}, 0.9);
    }
    draw_outline(cx, cy, s, mouse_over ? kGold : Colour{230, 230, 230}, 4);
    const double top = cy - 120 * s;
    const bool battle = is_battle_type(mi.mission_type);
    const std::string type_name = mission_types(mi.mission_type);
    const auto size_word = [&]() -> std::string {
        if (mi.size == "S") return Text("short");
        if (mi.size == "M") return Text("medium");
        if (mi.size == "L") return Text("long");
        return std::string();
    };
    RichOptions ro;
    ro.halign = fa_center;
    ro.valign = fa_middle;
    // A node already passed shows just the flag in the hexagon; the goals line beneath is still
    // drawn for battles and bosses.
    if (node->done && !node->ready_to_play) {
        draw_sprite_ext("s_flag_done", 0, cx, cy, 1, 1, 0, c_white, 1);
    } else {
        const bool ready = node->ready_to_play != 0;
        text_centered(cx, top - 40, type_name, 1.1, kGold);
        if (battle) {
            text_centered(cx, top + 20, size_word(), 0.8);
            if (ready) {
                rich_draw(cx, top + 70, thin_tag() + node_risk_line(mi, k.zoloto_total), ro);
            }
            text_centered(cx, cy - 55, Text("enemies"), 0.75);
            // A reachable "H" mission has no rewards heading, and its chests move up to the row at
            // cy + 105 where the reward icons would stand.
            const bool capture = mi.mission_type == "H";
            if (!capture || !ready) text_centered(cx, cy + 55, Text("rewards"), 0.75);
            if (!ready) {
                text_centered(cx, cy, "?", 1.6);
                text_centered(cx, cy + 105, "?", 1.6);
            } else if (node->chests > 0) {
                const double chy = capture ? cy + 105 : cy + 170;
                // Chests stand 60 apart around the centre: three of them at -60, 0 and +60.
                const double n = node->chests;
                for (int i = 0; i < node->chests; ++i)
                    draw_sprite_ext("s_meta_chest", 0, cx - 30 * (n - 1) + 60 * i, chy, 0.6, 0.6, 0,
                                    c_white, 1);
            }
        } else if (node->is_boss()) {
            const std::string p = node->portrait();
            draw_sprite_ext("s_shadow_middle", 0, cx, cy + 90, -1.2, 1.2, 0, c_white, 1);
            draw_sprite_ext(p, anim_frame(), cx, cy + 90, facing_xscale(p, -1.2), 1.2, 0, c_white,
                            1);
            if (ready) rich_draw(cx, cy + 140, thin_tag() + node_risk_line(mi, k.zoloto_total), ro);
        } else {
            text_centered(cx, top + 20, Text("Shop"), 0.9);
            draw_sprite_ext("s_shadow_middle", 0, cx, cy + 110, -2, 2, 0, c_white, 1);
            draw_sprite_ext(node->portrait(), 0, cx, cy + 110, -2, 2, 0, c_white, 1);
        }
    }
    if (battle || node->is_boss()) {
        RichOptions go;
        go.halign = fa_center;
        go.wrap_width = 400;
        // Begins 20 below the hexagon's bottom corner, which lies at cy + 120 * s.
        rich_draw(cx, cy + 120 * s + 20, thin_tag() + mission_goals(mi.mission_type), go);
    }
    draw_set_font(old);
}

void o_meta_mission_menu::dump_fields(DumpFields& out) const {
    out.add("show_mission", show_mission);
    out.add("st_max_stage", st_max_stage);
    out.add("st_max_line", st_max_line);
    out.add("enemies", static_cast<int>(enemies1.size()));
    out.add("rewards", static_cast<int>(rewards1.size()));
}

// ---- a node

bool o_meta_mission_mission::is_shop() const {
    return is_shop_type(mission_type);
}

// The resting size before any highlight: 0.35 for a battle, 0.4375 for a boss, 0.28 for a shop.
double o_meta_mission_mission::base_scale() const {
    double s = 0.35;
    if (is_boss()) s *= 1.25;
    if (is_shop()) s *= 0.8;
    return s;
}

// Uses the resting size and not the animated scale, so the area stays 36.4 in radius for a battle
// node while the picture grows and shrinks. Otherwise the hover state could flip back and forth at
// the rim.
bool o_meta_mission_mission::covers(double px, double py) const {
    const double r = 104 * base_scale();
    const double dx = px - x, dy = py - y;
    return dx * dx + dy * dy <= r * r;
}

std::string o_meta_mission_mission::portrait() const {
    if (is_shop()) return trader_sprite(mission_type);
    if (is_boss()) {
        if (katka().campaign_faction == "h") return "s_drago_heroes_all";
        // When no boss unit is found, the figure is asked for with the letter "?" so that the
        // lookup still has a code.
        const std::optional<Unit> b = boss_type();
        return unit_figure_sprite(b ? b->letter : std::string("?"), 2);
    }
    // A node without enemies has no portrait.
    const std::string last = last_code(enemy);
    return last.empty() ? std::string() : unit_figure_sprite(last, 2);
}

void o_meta_mission_mission::on_step() {
    const KatkaSave& k = katka();
    Input* in = input_now();
    old_mouse_over = mouse_over;
    mouse_over = in && covers(in->mouse_x(), in->mouse_y()) ? 1 : 0;
    const bool marked = mission_id == k.mission_id_from || mission_id == k.mission_id_to;
    // The factors multiply: a battle node that is chosen and hovered aims at 0.35 * 1.2 * 1.1 =
    // 0.462.
    target_scale = base_scale() * (marked ? 1.2 : 1) * (mouse_over ? 1.1 : 1);
    // Comparing with the previous step makes the jump in size and the sound happen once per entry,
    // not for as long as the pointer stays.
    if (mouse_over && !old_mouse_over) {
        scale *= 1.5;
        play_hover_sound();
    }
    // Closes a quarter of the gap per step: a resting battle node kicked to 0.525 with a target of
    // 0.385 goes to 0.49 next. Within 0.01 it snaps, since easing alone would keep creeping.
    if (std::abs(target_scale - scale) > 0.01)
        scale += (target_scale - scale) * 0.25;
    else
        scale = target_scale;
    depth = marked || ready_to_play ? -1 : 0;
    if (ready_to_play && mouse_over && in && in->mouse_released(MouseButton::left)) {
        play_sound(sound_ids().snd_click);
        // The choice is stored before the save below, which would otherwise write the old one. The
        // screen picks it up from the save on its step.
        katka().mission_id_to = mission_id;
        meta_mission_dummies_rebuild();
        meta_mission_menu_rearrange();
        if (services().save_katka)
            services().save_katka();
        else
            save_katka();
    }
}

void o_meta_mission_mission::draw_node_picture(bool full) const {
    const std::optional<Tile> t = tile_type(main_terrain);
    if (!t) return;
    const Colour c = full ? c_white : kLightGrey;
    draw_sprite_ext(t->sprite, 0, x, y, scale, scale, 0, c, 1);
    if (!is_shop()) draw_sprite_ext(t->decal, 0, x, y, scale, scale, 0, c, 1);
}

void o_meta_mission_mission::on_draw_begin() {
    if (!draw_active()) return;
    const o_meta_mission_menu* m = map_screen();
    if (!m) return;
    const KatkaSave& k = katka();
    Scene& sc = *scene();
    bool any_prev = false;
    for (int p : {id_prev1, id_prev2, id_prev3}) {
        if (p < 0 || static_cast<std::size_t>(p) >= m->missions.size()) continue;
        // Set before the animated link is skipped, so it records that a predecessor exists and not
        // that a line was drawn.
        any_prev = true;
        if (ready_to_play && p == k.mission_id_from) continue;  // drawn animated, over the nodes
        const auto* pn = sc.find<o_meta_mission_mission>(m->missions[static_cast<std::size_t>(p)]);
        if (!pn) continue;
        draw_snake(pn->x, pn->y, x + 20, y, done && pn->done ? c_white : kGreyLink, false);
    }
    // A node that opens the act has no predecessor to link to, so it gets a short stub from its
    // left. A reachable one is left to on_draw, which draws an animated line.
    if (!any_prev && !ready_to_play)
        draw_snake(x - (done ? 150 : 120), y, x, y, done ? c_white : kGreyLink, false);
}

// Works in layers: the tile, the marks of the node's state, then for the origin and the chosen
// node the tile once more with their own marks on top.
void o_meta_mission_mission::on_draw() {
    if (!draw_active()) return;
    const KatkaSave& k = katka();
    const bool from = mission_id == k.mission_id_from;
    const bool chosen = mission_id == k.mission_id_to;
    const bool reach = ready_to_play != 0;
    draw_node_picture(done || reach);
    const std::string por = portrait();
    const int frame = anim_frame() + static_cast<int>(rnd_anim_offset) + 1;
    const auto figure = [&](double f) {
        if (por.empty()) return;
        const double fs = scale * f;
        draw_sprite_ext("s_shadow_middle", 0, x, y + 20 * scale, -fs, fs, 0, c_white, 1);
        draw_sprite_ext(por, frame, x, y + 20 * scale, facing_xscale(por, -fs), fs, 0, c_white, 1);
    };
    const auto icons = [&](double up) {
        // Dividing by 0.35 turns the 22 into pixels at a battle node's resting size and lets the
        // gap grow with the node. Sizes other than S and M use picture 2.
        draw_sprite_ext("s_mission_sizes",
                        size == "S"   ? 0
                        : size == "M" ? 1
                                      : 2,
                        x - 22 * scale / 0.35, y - 130 * scale - up, scale * 0.8, scale * 0.8, 0,
                        c_white, 1);
        draw_sprite_ext("s_mission_icons",
                        mission_type == "C"   ? 0
                        : mission_type == "D" ? 1
                                              : 2,
                        x + 22 * scale / 0.35, y - 130 * scale - up, scale * 0.8, scale * 0.8, 0,
                        c_white, 1);
    };
    if (!from) {
        if (done) {
            draw_sprite_ext("s_flag_done", 0, x, y, scale * 1.6, scale * 1.6, 0, c_white, 1);
            draw_outline(x, y, 0.8 * scale, c_white, 3);
        } else if (reach) {
            if (is_boss())
                draw_sprite_ext("s_boss", 0, x, y, scale * 2, scale * 2, 0, c_white, 0.6);
            // A chosen node's figure waits until after the tile is repainted below, which would
            // cover it.
            if (!chosen) figure(1.25);
            draw_outline(x, y, scale, kGold, 3);
            draw_outline(x, y, 1.08 * scale, kGold, 2);
        } else if (is_battle_type(mission_type)) {
            draw_sprite_ext("s_enemy_marker", 0, x, y - 10 * scale / 0.35, scale * 0.35,
                            scale * 0.35, 0, c_white, 1);
            draw_sprite_ext("s_mission_sizes",
                            size == "S"   ? 0
                            : size == "M" ? 1
                                          : 2,
                            x - 40 * scale, y + 60 * scale, scale * 0.9, scale * 0.9, 0, c_white,
                            1);
            draw_sprite_ext("s_mission_icons",
                            mission_type == "C"   ? 0
                            : mission_type == "D" ? 1
                                                  : 2,
                            x + 40 * scale, y + 60 * scale, scale * 0.9, scale * 0.9, 0, c_white,
                            1);
        } else if (is_shop()) {
            figure(1.25);
        } else {
            draw_sprite_ext("s_boss", 0, x, y, scale * 2, scale * 2, 0, c_white, 0.6);
            figure(1.1);
        }
    }
    // Repainting covers state marks inside the tile, so the highlight starts from a clear,
    // full-colour picture.
    if (chosen || from) draw_node_picture(true);
    if (from) {
        draw_sprite_ext("s_hex_overlay_players", 1, x, y, 0.8 * scale, 0.8 * scale, 0,
                        side_colour(1), 1);
        draw_outline(x, y, scale, kGold, 3);
    }
    if (chosen) {
        if (is_boss()) draw_outline(x, y, scale * 1.05, kDarkRed, 5);
        figure(1.25);
        if (!is_boss()) draw_outline(x, y, scale, kGold, 4);
    }
    // The pair of icons is lifted by 14 on the chosen node.
    if (reach && is_battle_type(mission_type)) icons(chosen ? 14 : 0);

    // Animated arrows into the reachable nodes.
    if (!reach) return;
    const o_meta_mission_menu* m = map_screen();
    bool any_prev = false;
    // Counterpart of the loop in on_draw_begin: the one link skipped there, from the node the
    // player stands on, is drawn here in gold.
    for (int p : {id_prev1, id_prev2, id_prev3}) {
        if (p < 0) continue;
        any_prev = true;
        if (!m || p != k.mission_id_from || static_cast<std::size_t>(p) >= m->missions.size())
            continue;
        const auto* pn =
            scene()->find<o_meta_mission_mission>(m->missions[static_cast<std::size_t>(p)]);
        if (!pn) continue;
        // The line ends left of the centre, on the side it comes from: with the previous node
        // higher up and a scale of 0.35, it stops 5.25 left of and 5.25 above the centre.
        const double side = pn->y < y ? -1 : 1;
        draw_snake(pn->x, pn->y, x - 15 * scale, y + side * 15 * scale, kGold, true);
    }
    if (!any_prev) draw_snake(20, y, x - 20, y, kGold, true);
}

void o_meta_mission_mission::dump_fields(DumpFields& out) const {
    out.add("mission_id", mission_id);
    out.add("mission_type", mission_type);
    out.add("size", size);
    out.add("done", done);
    out.add("stage", stage);
    out.add("line", line);
    out.add("main_terrain", main_terrain);
    out.add("ready_to_play", ready_to_play);
    out.add("mouse_over", mouse_over);
}

}  // namespace kv
