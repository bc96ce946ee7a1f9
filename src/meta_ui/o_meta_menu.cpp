/*
 * Runs the menu between battles: it keeps the tabs, the continue and Start buttons, the details
 * cards and the screen object that matches app().meta_screen. A screen is switched by changing
 * that string; the hub notes it in its begin step, compares it at the end of its step and swaps
 * the screen object when the two differ. The selection is shared with the item icons: the hub
 * wipes the hovered entries before the icons step, and they fill them in again. The rule functions
 * work on the run's save and decide which buttons are offered and where Start leads. A battle is
 * only requested during the step and started in the end step, because starting it destroys the
 * hub.
 */
#include "meta_ui/o_meta_menu.h"

#include <algorithm>
#include <cmath>

#include "battle/controller/o_game.h"
#include "battle_ui/cards/o_gui_feature_icon.h"
#include "battle_ui/gui_layout.h"
#include "campaign/campaign_map.h"
#include "campaign/heroes/skill_purchase.h"
#include "campaign/missions.h"
#include "campaign/shop_trades.h"
#include "meta_ui/meta_art.h"
#include "meta_ui/meta_common.h"
#include "meta_ui/meta_ui_install.h"
#include "meta_ui/new_run/o_meta_newgame_menu.h"
#include "meta_ui/o_meta_dummy.h"
#include "meta_ui/o_meta_perk_icon.h"
#include "meta_ui/results/o_meta_results_menu.h"
#include "meta_ui/road_map/o_meta_mission_menu.h"
#include "meta_ui/skills/o_meta_skill_icon.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "platform/video/draw.h"
#include "rules/services.h"
#include "shell/app_state.h"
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

void save_settings_now() {
    shell_links().save_settings();
}

// Counts UTF-8 characters, not bytes, because the pools hold one character per item and a letter
// may take several bytes.
std::size_t codes(std::string_view s) {
    return utf8::length(s);
}

FontId font_of(PlainFont f) {
    return font_find(plain_font_name(f));
}

// A hero number outside the slots counts as locked, which also keeps the array access in range.
bool hero_unlocked_now() {
    const int h = katka().hero_active;
    const GlobalSave& g = global_progress();
    return h >= 0 && h < hero_slots && g.heroes_unlocked[static_cast<std::size_t>(h)] != 0;
}

void destroy_hub_cards(Scene& sc) {
    // Only the cards between battles: a battle kept behind the menu keeps its own.
    sc.each<o_gui_details_card>([](o_gui_details_card& c) {
        if (c.parent != "o_game") c.destroy();
    });
    sc.each<o_gui_mission_details>([](o_gui_mission_details& c) { c.destroy(); });
    // The cards' feature icons go with them (a kept battle's are inactive and stay).
    sc.destroy_all<o_gui_feature_icon>();
}

// `name` must equal what meta_screen_object returns for T; otherwise the screen about to be shown
// would be destroyed on its own switch.
template <class T>
void destroy_screens_but(Scene& sc, std::string_view keep, std::string_view name) {
    if (keep != name) sc.destroy_all<T>();
}

}  // namespace

// ---- rules

bool is_shop_type(std::string_view t) {
    return t == "S" || t == "M" || t == "U" || t == "Y";
}

// Besides telling whether a target is set (-1 means none), this is the bounds check that lets
// meta_start_warning and meta_enter_shop index the campaign with mission_id_to directly.
bool meta_node_chosen(const KatkaSave& k) {
    return !k.campaign.empty() && k.mission_id_to >= 0 &&
           static_cast<std::size_t>(k.mission_id_to) < k.campaign.size();
}

// Shop depends on the node the player stands on (mission_id_from), Start on the node chosen next
// (mission_id_to). On "New" nothing but Start can be enabled, and only for an unlocked hero; on
// "Results" nothing but the continue button.
bool meta_button_enabled(std::string_view f, std::string_view screen, const KatkaSave& k,
                         bool hero_unlocked) {
    const bool ordinary = screen != "New" && screen != "Results";
    if (f == "Shop") {
        if (!ordinary || k.campaign.empty() || k.mission_id_from < 0 ||
            static_cast<std::size_t>(k.mission_id_from) >= k.campaign.size())
            return false;
        return is_shop_type(
            k.campaign[static_cast<std::size_t>(k.mission_id_from)].mission.mission_type);
    }
    if (f == "Skills" || f == "Hand" || f == "Map") return ordinary;
    if (f == "Results") return screen == "Results";
    if (f == "Start") {
        if (screen == "Results") return false;
        if (screen == "New") return hero_unlocked;
        if (screen == "Map" || screen == "Hand" || screen == "Shop" || screen == "Skills")
            return meta_node_chosen(k);
        return false;
    }
    return false;
}

// A class sets its bit when the hand is below its limit and the inventory has something to add: 1
// for spells, 2 for tiles, 4 for units. With room and spares for spells and units but a full set
// of tiles the result is 1 | 4 = 5. An empty inventory gives no badge, since the player could not
// fill the gap.
int meta_hand_badges(const KatkaSave& k) {
    int bits = 0;
    if (static_cast<int>(codes(k.spells_available)) < k.spells_limit && !k.spells_inventory.empty())
        bits |= 1;
    if (static_cast<int>(codes(k.start_tilepool)) < k.tiles_limit && !k.tiles_inventory.empty())
        bits |= 2;
    if (static_cast<int>(codes(k.start_unitpool)) < k.unitpool_limit && !k.units_inventory.empty())
        bits |= 4;
    return bits;
}

// A short hand matters only before a fight, so a shop as the target gives no warning.
bool meta_start_warning(const KatkaSave& k) {
    if (!meta_node_chosen(k)) return false;
    if (is_shop_type(k.campaign[static_cast<std::size_t>(k.mission_id_to)].mission.mission_type))
        return false;
    return meta_hand_badges(k) != 0;
}

// A node outside the campaign has nothing at stake and gives 0, so callers may pass -1 for no
// node.
int meta_convoy_at_stake(const KatkaSave& k, int node) {
    if (node < 0 || static_cast<std::size_t>(node) >= k.campaign.size()) return 0;
    return convoy_at_stake(k.campaign[static_cast<std::size_t>(node)].mission, k.zoloto_total);
}

// Moves the player onto a chosen shop node without a battle. It returns false and changes nothing
// when no node is chosen or the node is no shop, and start_pressed relies on that to go on to a
// battle.
bool meta_enter_shop() {
    KatkaSave& k = katka();
    if (!meta_node_chosen(k)) return false;
    CampaignNode& n = k.campaign[static_cast<std::size_t>(k.mission_id_to)];
    if (!is_shop_type(n.mission.mission_type)) return false;
    // Copied because `n` refers into the campaign, while the type is still needed after the calls
    // that work on the run.
    const std::string type = n.mission.mission_type;
    n.done = 1;
    // The shop becomes the current node, which is what enables the Shop tab; clearing the target
    // then hides Start until another node is chosen.
    k.mission_id_from = k.mission_id_to;
    k.mission_id_to = -1;
    campaign_adjust_prizes();
    create_shop_trades(type);
    save_progress_now();
    save_run_now();
    // The flag is raised after the run has been saved and before the settings are written, the
    // same order as in meta_start_new_run.
    shared_values().katka_save_exists = 1;
    save_settings_now();
    app().meta_screen = "Shop";
    return true;
}

void meta_start_new_run() {
    KatkaSave& k = katka();
    create_campaign(k.campaign_faction, k.campaign_diffic, 10, 3);
    // Setting the name is enough to leave "New": called from the hub's step, it makes the
    // comparison at the end of that step build the map screen.
    app().meta_screen = "Map";
    save_run_now();
    shared_values().katka_save_exists = 1;
    save_settings_now();
}

// An unknown name gives "", which switch_screen treats as no screen: it destroys the old ones and
// creates none.
std::string meta_screen_object(std::string_view s) {
    if (s == "New") return "o_meta_newgame_menu";
    if (s == "Map") return "o_meta_mission_menu";
    if (s == "Hand") return "o_meta_box_menu";
    if (s == "Shop") return "o_meta_shop_menu";
    if (s == "Skills") return "o_meta_skill_menu";
    if (s == "Results") return "o_meta_results_menu";
    return "";
}

// ---- the button

bool o_meta_button::covers(double px, double py) const {
    const double hw = kMetaButtonW / 2.0 * button_scale, hh = kMetaButtonH / 2.0 * button_scale;
    return px >= x - hw && px <= x + hw && py >= y - hh && py <= y + hh;
}

// Called by the hub for its buttons, not by the button itself. It returns true only for a press on
// a visible, active button, and it goes by the `visible` and `inactive` values the hub set at the
// end of its previous step.
bool o_meta_button::button_step(double px, double py, bool pressed) {
    old_mouse_over = mouse_over;
    mouse_over = visible && !inactive && covers(px, py) ? 1 : 0;
    fixed = button_func == app().meta_screen ? 1 : 0;
    if (mouse_over && !old_mouse_over) {
        // The bounce starts at its full offset and loses 15% per step, beginning in this same
        // call: 35 becomes 29.75, then about 25.3, and at 1 or less it snaps to 0. The current tab
        // bounces less because it already sits lower.
        y_offset = fixed ? 20 : 35;
        play_hover_sound();
    }
    if (std::abs(y_offset) > 1)
        y_offset -= y_offset * 0.15;
    else
        y_offset = 0;
    const KatkaSave& k = katka();
    badge = 0;
    if (button_func == "Hand") badge = meta_hand_badges(k);
    // Bit 8 lies apart from the three hand bits, so on_draw_end can tell the skill mark from the
    // hand marks.
    if (button_func == "Skills" && skill_ready_to_buy(k)) badge = 8;
    text = Text(button_func == "Results" ? "continue" : button_func);
    if (!pressed || !mouse_over) return false;
    play_sound(sound_ids().snd_click);
    save_settings_now();
    return true;
}

void o_meta_button::on_draw() {
    if (!draw_active() || !visible) return;
    meta_art_register();
    const bool start = button_func == "Start";
    // Start bounces upward, the tabs downward; the current tab sits 20 lower.
    const double yy = y + (start ? -y_offset : y_offset) + (fixed && !start ? 20 : 0);
    const bool lit = mouse_over || fixed;
    const double s = button_scale;
    draw_sprite_ext("s_meta_button", 0, x, yy, s, s, 0, start ? Colour{90, 200, 110} : c_white, 1);
    draw_sprite_ext("s_meta_button", 1, x, yy, s, s, 0, lit ? kGold : Colour{200, 200, 210}, 1);
    const FontId old = draw_get_font();
    draw_set_font(font_of(program_fonts().choice().main_thick));
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    // At least 1, so that an empty caption cannot cause a division by zero; the caption is then
    // shrunk to three quarters of the button's width and never enlarged beyond 1.25.
    const double w = std::max(1.0, string_width(text));
    const double ts = std::min(1.25, kMetaButtonW * s * 0.75 / w);
    draw_set_colour(lit ? kGold : c_white);
    draw_text_transformed(x, yy, text, ts, ts, 0);
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

void o_meta_button::on_draw_end() {
    // After every tab: a badge reaches over the neighbouring tab's corner.
    if (!draw_active() || !visible || badge == 0) return;
    meta_art_register();
    const bool start = button_func == "Start";
    // Must match the height used in on_draw, bounce included, or the badge would come loose from
    // its button.
    const double yy = y + (start ? -y_offset : y_offset) + (fixed && !start ? 20 : 0);
    const double s = button_scale;
    const o_main* m = main_object();
    // The pulsation is centred on 0.7: that value gives 1, and 0.95 gives 1.25. Without the main
    // object the marks stand still at their normal size.
    const double pulse = 1 + 0.25 * ((m ? m->image_pulsation2 : 0.7) - 0.7) / 0.25;
    double bx = x + kMetaButtonW / 2.0 * s - 18, by = yy - kMetaButtonH / 2.0 * s + 4;
    const auto mark_colour = kGold;
    if (badge & 8) {
        draw_sprite_ext("s_expa", 0, bx, by, 0.22 * pulse, 0.22 * pulse, 0, c_white, 1);
        return;
    }
    // One mark per class the hand can take more of: spells a square, tiles a hexagon, units a
    // circle.
    const double r = 11 * pulse;
    // The marks run from the corner to the left, units first. For badge 5 at rest the circle sits
    // at the corner and the square 2 x 11 + 8 = 30 pixels further left; a class without its bit
    // leaves no gap.
    for (int bit : {4, 2, 1}) {
        if (!(badge & bit)) continue;
        draw_set_colour(c_black);
        draw_circle(bx, by, r + 3, false);
        draw_set_colour(mark_colour);
        if (bit == 4) {
            draw_circle(bx, by, r, false);
        } else if (bit == 2) {
            std::vector<Pt> hex;
            for (int i = 0; i < 6; ++i) {
                // Starting at 30 degrees puts a corner at the top and one at the bottom, so the
                // hexagon stands on its point.
                const double a = 3.14159265358979 / 3 * i + 3.14159265358979 / 6;
                hex.push_back({bx + std::cos(a) * r, by + std::sin(a) * r});
            }
            draw_polygon(hex, false);
        } else {
            // The half side of 0.8 r keeps the square on its black disc: with r = 11 its corners
            // reach about 12.4, the disc 14.
            draw_rectangle(bx - r * 0.8, by - r * 0.8, bx + r * 0.8, by + r * 0.8, false);
        }
        bx -= 2 * r + 8;
    }
    draw_set_colour(c_white);
}

void o_meta_button::dump_fields(DumpFields& out) const {
    out.add("button_func", button_func);
    out.add("inactive", inactive);
    out.add("fixed", fixed);
    out.add("badge", badge);
}

// ---- the hub

o_meta_menu* meta_hub(Scene& scene) {
    return scene.first<o_meta_menu>();
}

// Null without an engine or without a hub, so callers have to check, as meta_clear_gui does.
o_meta_menu* meta_hub() {
    Engine* e = engine_ptr();
    return e ? meta_hub(e->scene()) : nullptr;
}

void meta_clear_gui() {
    o_meta_menu* h = meta_hub();
    if (!h) return;
    h->dummy_fixed = InstanceId::none();
    // The icons' own flags have to go as well: an icon still marked fixed would report its kind
    // again in its next step and bring the card back.
    if (Scene* sc = h->scene()) sc->each<o_meta_dummy>([](o_meta_dummy& d) { d.fixed = 0; });
    h->sel = MetaSelection{};
}

// Creates just the cards that are missing, so it can run in each step and replace one that has
// gone. Cards with another parent, such as a battle's, do not count as the hub's.
void o_meta_menu::create_cards() {
    Scene& sc = *scene();
    // The argument is a typed null pointer that only carries the card's class to the lambda; it is
    // never dereferenced.
    const auto make = [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        bool have = false;
        sc.each<T>([&](T& c) { have = have || c.parent == "o_meta_menu"; });
        if (have) return;
        const InstanceId hub = id();
        sc.create<T>("end_game", 0, 0, [hub](T& c) {
            c.parent = "o_meta_menu";
            c.parent_screen = hub;
        });
    };
    make(static_cast<o_gui_cell_details*>(nullptr));
    make(static_cast<o_gui_unit_details*>(nullptr));
    make(static_cast<o_gui_spell_details*>(nullptr));
}

void o_meta_menu::on_create() {
    meta_art_register();
    Scene& sc = *scene();
    // A screen object left from an earlier hub goes; the selection gets its first values.
    sc.destroy_all<o_meta_mission_menu>();
    sc.destroy_all<o_meta_newgame_menu>();
    sc.destroy_all<o_meta_skill_menu>();
    sc.destroy_all<o_meta_box_menu>();
    sc.destroy_all<o_meta_shop_menu>();
    sc.destroy_all<o_meta_results_menu>();
    meta_clear_gui();
    dummy_fixed = InstanceId::none();
    sel = MetaSelection{};
    for (const char* f : {"Shop", "Skills", "Hand", "Map", "Results", "Start"}) {
        o_meta_button* b = sc.create<o_meta_button>("meta_screen", x, y, [f](o_meta_button& b) {
            b.button_func = f;
            // Hidden until the first step, which sets the real position and decides whether the
            // button is offered.
            b.visible = false;
        });
        const std::string_view fs = f;
        if (fs == "Results")
            continue_button = b->id();
        else if (fs == "Start")
            start_button = b->id();
        else
            buttons.push_back(b->id());
    }
    create_cards();
    prev_screen = "";
    screen = InstanceId::none();
    switch_screen();
}

void o_meta_menu::switch_screen() {
    Scene& sc = *scene();
    const std::string& s = app().meta_screen;
    const std::string keep = meta_screen_object(s);
    destroy_screens_but<o_meta_newgame_menu>(sc, keep, "o_meta_newgame_menu");
    destroy_screens_but<o_meta_mission_menu>(sc, keep, "o_meta_mission_menu");
    destroy_screens_but<o_meta_box_menu>(sc, keep, "o_meta_box_menu");
    destroy_screens_but<o_meta_shop_menu>(sc, keep, "o_meta_shop_menu");
    destroy_screens_but<o_meta_skill_menu>(sc, keep, "o_meta_skill_menu");
    destroy_screens_but<o_meta_results_menu>(sc, keep, "o_meta_results_menu");
    // Has to come before the new screen is made, so that icons the screen creates for itself are
    // not swept away with the old ones.
    if (keep != "o_meta_mission_menu") sc.destroy_all<o_meta_dummy>();
    Instance* made = nullptr;
    const auto make = [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        // A screen object that already exists is kept with its state, and `screen` is pointed at
        // it again.
        if (T* old = sc.first<T>()) {
            made = old;
            return;
        }
        made = sc.create<T>("meta_screen", 0, 0);
    };
    if (keep == "o_meta_newgame_menu") make(static_cast<o_meta_newgame_menu*>(nullptr));
    if (keep == "o_meta_mission_menu") make(static_cast<o_meta_mission_menu*>(nullptr));
    if (keep == "o_meta_box_menu") make(static_cast<o_meta_box_menu*>(nullptr));
    if (keep == "o_meta_shop_menu") make(static_cast<o_meta_shop_menu*>(nullptr));
    if (keep == "o_meta_skill_menu") make(static_cast<o_meta_skill_menu*>(nullptr));
    if (keep == "o_meta_results_menu") make(static_cast<o_meta_results_menu*>(nullptr));
    screen = made ? made->id() : InstanceId::none();
}

bool o_meta_menu::pointer_on_selectable(double px, double py) {
    Scene& sc = *scene();
    bool on = false;
    sc.each<o_meta_dummy>([&](o_meta_dummy& d) { on = on || (d.visible && d.covers(px, py)); });
    sc.each<o_meta_button>([&](o_meta_button& b) { on = on || (b.visible && b.covers(px, py)); });
    sc.each<o_meta_box_dummy>(
        [&](o_meta_box_dummy& d) { on = on || (d.visible && d.covers(px, py)); });
    sc.each<o_meta_box_button>(
        [&](o_meta_box_button& b) { on = on || (b.visible && b.covers(px, py)); });
    // An open card counts as selectable, so a press on it or on its feature icons does not close
    // it.
    if (details_card_at(sc, px, py)) on = true;
    sc.each<o_gui_feature_icon_c>(
        [&](o_gui_feature_icon_c& f) { on = on || (f.visible && f.covers(px, py)); });
    sc.each<o_gui_feature_icon_u>(
        [&](o_gui_feature_icon_u& f) { on = on || (f.visible && f.covers(px, py)); });
    return on;
}

void o_meta_menu::on_begin_step() {
    // Remembered before the steps run; on_step compares against it to notice a change of screen
    // within the same frame.
    prev_screen = app().meta_screen;
    // A fixed item that a rebuild removed fixes nothing any more.
    if (!dummy_fixed.is_none() && !scene()->find_any(dummy_fixed)) dummy_fixed = InstanceId::none();
    // Hovered kinds last for one frame only: an icon under the pointer has to report again in its
    // step, so the card goes when the pointer leaves. Fixed kinds are dropped only when no icon is
    // fixed.
    forget_hovered(sel);
    if (dummy_fixed.is_none()) forget_fixed(sel);
    // A press on nothing selectable clears the selection before the items see the press.
    Input* in = input_now();
    if (in && in->mouse_pressed(MouseButton::left) &&
        !pointer_on_selectable(in->mouse_x(), in->mouse_y()))
        meta_clear_gui();
}

void o_meta_menu::on_step() {
    Scene& sc = *scene();
    AppState& a = app();
    KatkaSave& k = katka();
    Input* in = input_now();
    // Without input the pointer is put far outside, so no button can be hovered.
    const double px = in ? in->mouse_x() : -1e9, py = in ? in->mouse_y() : -1e9;
    const bool pressed = in && in->mouse_pressed(MouseButton::left);

    // Buttons first, so that a press changes the screen in this same frame.
    std::vector<InstanceId> all = buttons;
    all.push_back(continue_button);
    all.push_back(start_button);
    for (InstanceId id : all) {
        o_meta_button* b = sc.find<o_meta_button>(id);
        if (!b || !b->button_step(px, py, pressed)) continue;
        const std::string f = b->button_func;
        if (f == "Shop" || f == "Skills" || f == "Hand" || f == "Map") {
            a.meta_screen = f;
        } else if (f == "Results") {
            a.paused = app_states::pausing;
            if (o_main* m = main_object()) m->paused_in_meta = 0;
        } else if (f == "Start") {
            start_pressed();
        }
    }

    // Layout: the tabs in one row centred at 0.47 of the width, continue at the row's right
    // end, Start in the bottom right corner.
    const MenuArea area = menu_area();
    const double W = area.w, H = area.h, Y0 = area.y0;
    const double pitch = kMetaButtonW * 0.8 * 0.75 + 25;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (o_meta_button* b = sc.find<o_meta_button>(buttons[i])) {
            // Four tabs stand at -1.5, -0.5, 0.5 and 1.5 pitches from the centre, so the 1.5 has
            // to change if a tab is added or removed.
            b->x = W * 0.47 + (static_cast<double>(i) - 1.5) * pitch;
            b->y = Y0 + 60;
        }
    }
    if (o_meta_button* b = sc.find<o_meta_button>(continue_button)) {
        b->x = W - 200;
        b->y = Y0 + 60;
    }
    if (o_meta_button* b = sc.find<o_meta_button>(start_button)) {
        b->button_scale = 1;
        b->x = W - kMetaButtonW / 2.0 - 40;
        b->y = Y0 + H - kMetaButtonH / 2.0 - 40;
    }

    create_cards();
    // Comes after the presses and before the enabling, so a finished game overrides a tab pressed
    // in this frame and leaves just the continue button.
    if (global_progress().game_over != 0) a.meta_screen = "Results";
    const bool unlocked = hero_unlocked_now();
    for (InstanceId id : all) {
        if (o_meta_button* b = sc.find<o_meta_button>(id)) {
            // Worked out after the screen may have changed, so the new screen's buttons are
            // already the ones drawn in this frame.
            b->inactive = meta_button_enabled(b->button_func, a.meta_screen, k, unlocked) ? 0 : 1;
            b->visible = b->inactive == 0;
        }
    }
    if (a.meta_screen != prev_screen) {
        // The selection is cleared first, so that a card fixed on the old screen does not stay
        // open over the new one.
        meta_clear_gui();
        switch_screen();
    }
}

void o_meta_menu::start_pressed() {
    AppState& a = app();
    if (a.meta_screen == "New") {
        // A locked hero can be looked at, never started.
        if (hero_unlocked_now()) meta_start_new_run();
        return;
    }
    // Start leads to a shop directly when the chosen node is one; only other nodes ask for a
    // battle.
    if (meta_enter_shop()) return;
    // Only a request: on_step still has to place the buttons and check the cards, which it could
    // not do once start_battle had destroyed the hub.
    if (meta_node_chosen(katka())) start_battle_requested = true;
}

void o_meta_menu::on_end_step() {
    if (start_battle_requested) {
        // Reset before the call, since start_battle may return early with the hub still alive, and
        // the request would then repeat each frame.
        start_battle_requested = false;
        start_battle();
    }
}

void o_meta_menu::start_battle() {
    Scene& sc = *scene();
    const KatkaSave& k = katka();
    // What the battle needs is read before the hub goes.
    const std::optional<MissionArgs> m = battle_mission_for_node(k, k.mission_id_to);
    // With no mission for the node the hub stays as it is, because nothing has been destroyed yet.
    if (!m) return;
    const MissionArgs mission = *m;
    // From here on only `sc`, the local mission and globals are used, no members of the hub.
    destroy();
    if (o_main* om = main_object()) om->game_unpause();
    // A battle kept behind the menu has to go before the new one is built, so that two do not
    // share the scene.
    if (shell_links().battle(sc) || sc.first<o_game>()) {
        shell_links().destroy_battle(sc);
        app().battle_on = 0;
    }
    std::string error;
    o_game* g = meta_battle_starter()(sc, mission, &error);
    play_sound(sound_ids().snd_click);
    // The hub is already gone here, so returning alone would leave nothing to show; the app is
    // sent back to the menu with the map as its screen.
    if (!g) {
        // The node's mission could not be built: back to the road map rather than an empty
        // board.
        log_error("the chosen node's battle did not start: " + error);
        app().meta_screen = "Map";
        app().paused = app_states::to_meta;
        return;
    }
    meta_watch_battle_end(*g);
}

void o_meta_menu::on_destroy() {
    Scene* sc = scene();
    // Without a scene there is nothing left to clean up.
    if (!sc) return;
    std::vector<InstanceId> all = buttons;
    all.push_back(continue_button);
    all.push_back(start_button);
    for (InstanceId id : all)
        if (Instance* b = sc->find_any(id)) b->destroy();
    destroy_hub_cards(*sc);
    // Destroyed by type and not through `screen`, so the icons and buttons the screens put up go
    // as well.
    sc->destroy_all<o_meta_mission_menu>();
    sc->destroy_all<o_meta_box_menu>();
    sc->destroy_all<o_meta_newgame_menu>();
    sc->destroy_all<o_meta_results_menu>();
    sc->destroy_all<o_meta_mission_mission>();
    sc->destroy_all<o_meta_shop_menu>();
    sc->destroy_all<o_meta_dummy>();
    sc->destroy_all<o_meta_skill_menu>();
    sc->destroy_all<o_meta_perk_icon>();
    sc->destroy_all<o_meta_skill_icon>();
    sc->destroy_all<o_meta_skill_buybutton>();
}

void o_meta_menu::on_draw_begin() {
    if (!draw_active()) return;
    const MenuArea area = menu_area();
    const o_main* m = main_object();
    const double xo = m ? m->x_bg_offset : 0, yo = m ? m->y_bg_offset : 0;
    const double pulse = m ? m->image_pulsation2 : 0.7;
    const double s = 1.1 * 2;
    struct L {
        const char* sprite;
        double k, bob;
    };
    // Drawn from back to front. The background offset is divided by k, so a smaller k moves
    // further: an offset of 24 shifts the first layer by 2 pixels and the last by 6, which gives
    // the depth.
    const L layers[] = {{"mmbg5", 12, 0}, {"mmbg7", 10, 3}, {"mmbg6", 8, -5},
                        {"mmbg3", 7, 0},  {"mmbg2", 4, 0},  {"mmbg1", 4, 0}};
    for (const L& l : layers)
        draw_sprite_ext(l.sprite, 0, area.w / 2 + xo / l.k,
                        area.y0 + area.h / 2 + yo / l.k + l.bob * pulse, s, s, 0,
                        Colour{150, 150, 160}, 1);
    draw_set_alpha(0.15);
    draw_set_colour(c_black);
    draw_rectangle(0, area.y0, area.w, area.y0 + area.h, false);
    // The alpha has to return to 1, or whatever is drawn next would be almost invisible too.
    draw_set_alpha(1);
    draw_set_colour(c_white);
}

void o_meta_menu::on_draw() {
    if (!draw_active()) return;
    const AppState& a = app();
    const KatkaSave& k = katka();
    const MenuArea area = menu_area();
    const FontId old = draw_get_font();
    draw_set_font(font_of(program_fonts().choice().main_thick));
    draw_set_halign(fa_center);
    draw_set_valign(fa_top);
    // The run's values are hidden once the game is over, and on the new-run screen while a locked
    // hero is being looked at.
    const bool header =
        global_progress().game_over == 0 && !(a.meta_screen == "New" && !hero_unlocked_now());
    if (header) {
        struct Item {
            const char* sprite;
            int value;
        };
        const Item items[] = {
            {"s_heart_big", k.zoloto_total}, {"s_coin", k.money}, {"s_expa", k.expa}};
        double hx = area.w - 250;
        for (const Item& it : items) {
            const double s = std::min(1.25, 60.0 / kMetaIconArt) * 0.9;
            draw_sprite_ext(it.sprite, 0, hx, area.y0 + 45, s, s, 0, c_white, 1);
            const std::string v = std::to_string(it.value);
            // Long numbers shrink to 60 pixels, so neighbours 90 apart do not touch: a text 120
            // wide is drawn at 0.5.
            const double ts = std::min(1.25, 60 / std::max(1.0, string_width(v)));
            draw_text_transformed(hx, area.y0 + 80, v, ts, ts, 0);
            hx += 90;
        }
    }
    if (a.meta_screen == "Results")
        draw_text_transformed(area.w / 2, area.y0 + 120, Text("results"), 1.75, 1.75, 0);
    // The warning beside Start.
    if (const o_meta_button* b = scene()->find<o_meta_button>(start_button)) {
        // Shown only while the pointer rests on Start. The text is right-aligned and ends 20
        // pixels left of the button, whose scale on_step holds at 1, so half the plain width is
        // its edge.
        if (b->visible && b->mouse_over && meta_start_warning(k)) {
            draw_set_halign(fa_right);
            draw_set_valign(fa_middle);
            const std::string t = Text("hand_is_not_full");
            draw_set_colour(c_black);
            draw_text_transformed(b->x - kMetaButtonW / 2.0 - 18, b->y + 2, t, 1, 1, 0);
            draw_set_colour(Colour{255, 80, 40});
            draw_text_transformed(b->x - kMetaButtonW / 2.0 - 20, b->y, t, 1, 1, 0);
        }
    }
    // Colour, alignment and font are handed back, as later drawing in the frame shares this state.
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

void o_meta_menu::on_draw_gui_end() {}

void o_meta_menu::dump_fields(DumpFields& out) const {
    out.add("prev_screen", prev_screen);
    out.add("meta_screen", app().meta_screen);
    out.add("mission_id_from", katka().mission_id_from);
    out.add("mission_id_to", katka().mission_id_to);
    out.add("dummy_fixed", static_cast<long long>(dummy_fixed.to_number()));
    // An empty selection is dumped as -4, the same mark the item icons use for a missing type.
    out.add("hovered_pool_unit_type",
            sel.hovered_pool_unit_type ? sel.hovered_pool_unit_type->letter : std::string("-4"));
    out.add("hovered_pool_unit_dir", sel.hovered_pool_unit_dir);
    out.add("fixed_pool_unit_type",
            sel.fixed_pool_unit_type ? sel.fixed_pool_unit_type->letter : std::string("-4"));
    out.add("hovered_magic_cell_type",
            sel.hovered_magic_cell_type ? sel.hovered_magic_cell_type->letter : std::string("-4"));
    out.add("spell_hovered_type",
            sel.spell_hovered_type ? sel.spell_hovered_type->letter : std::string("-4"));
}

InstanceId create_meta_menu(Scene& scene) {
    // The position only serves as the buttons' starting point; the first step moves them to their
    // places.
    return scene.create<o_meta_menu>("meta_screen", 150, 150)->id();
}

void destroy_meta_menu(Scene& scene) {
    scene.destroy_all<o_meta_menu>();
}

}  // namespace kv
