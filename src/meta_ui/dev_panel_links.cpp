/*
 * Connects the developer panel to the running game by storing one callback per action in the hook
 * table. The callbacks capture nothing: they look up the engine, the hand panel or the menu at the
 * moment of the call, so they can be installed before those exist and return an empty result or do
 * nothing when a looked-up object is absent. Starting a battle is the longest path: it clears the
 * hub and an old battle first, then starts the new one and watches for its end.
 */
#include "meta_ui/dev_panel_links.h"

#include <algorithm>

#include "battle/controller/o_game.h"
#include "battle_ui/board/danger_marks.h"
#include "battle_ui/cards/hint.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "battle_ui/hand/o_box_menu.h"
#include "campaign/missions.h"
#include "campaign/shop_trades.h"
#include "meta_ui/hand/o_meta_box_menu.h"
#include "meta_ui/meta_ui_install.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/road_map/o_meta_mission_menu.h"
#include "meta_ui/shop/o_meta_shop_menu.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "shell/app_state.h"
#include "shell/dev_panel/dev_panel.h"
#include "shell/o_main.h"
#include "shell/saves/katka.h"
#include "shell/shell_links.h"

namespace kv {

void install_dev_panel_links() {
    DevPanelHooks& h = dev_panel_hooks();
    h.pointed_card = [](Scene& sc, o_game&) -> std::optional<DevPointedCard> {
        Engine* e = engine_ptr();
        if (!e) return std::nullopt;
        const double px = e->input().gui_mouse_x(), py = e->input().gui_mouse_y();
        std::optional<DevPointedCard> found;
        sc.each<o_box_dummy>([&](o_box_dummy& c) {
            // Cards already leaving, and classes above 2, cannot be picked. Returning true goes on
            // to the next card, and false stops at the first hit.
            if (c.disappearing || c.card_class > 2 || !c.covers(px, py)) return true;
            found = DevPointedCard{c.id(), c.card_class, c.pool_num};
            return false;
        });
        return found;
    };
    h.unit_card_removed = [](Scene& sc, o_game& g, const DevPointedCard& card) {
        if (o_box_menu* p = hand_panel(sc)) {
            // The id leaves the panel's list before the rearrange, and the later class 0 cards
            // close the gap: with number 3 removed, 4 and 5 become 3 and 4.
            std::erase(p->dummy, card.id);
            sc.each<o_box_dummy>([&](o_box_dummy& c) {
                if (c.card_class == 0 && c.pool_num > card.pool_num) --c.pool_num;
            });
        }
        // Only flagged here, not destroyed. From now on pointed_card skips this card.
        if (auto* c = sc.find<o_box_dummy>(card.id)) c->disappearing = 1;
        box_dummy_rearrange(sc, g);
    };
    h.tile_card_set = [](Scene& sc, const DevPointedCard& card, const Tile& t) {
        if (auto* c = sc.find<o_box_dummy>(card.id)) c->tile = t;
    };
    h.danger_dots_ready = [](Scene& sc, o_game&) {
        sc.each<o_unit_dangerdot>([](o_unit_dangerdot& d) { d.ready_to_show = 1; });
    };
    h.draw_hint = [](const std::string& text) { draw_hint(text); };
    h.hub_exists = [](Scene& sc) { return sc.first<o_meta_menu>() != nullptr; };
    h.pointed_item = [](Scene& sc) -> std::optional<DevPointedItem> {
        Engine* e = engine_ptr();
        o_meta_box_menu* box = sc.first<o_meta_box_menu>();
        if (!e || !box) return std::nullopt;
        const o_meta_box_dummy* d = box->item_at(e->input().mouse_x(), e->input().mouse_y());
        if (!d) return std::nullopt;
        return DevPointedItem{d->code(), d->item_class, d->in_pocket != 0};
    };
    h.hand_screen_rebuild = [](Scene&) { meta_box_refresh(); };
    h.shop_rebuild = [](Scene&) { meta_shop_rebuild(); };
    h.road_map_rebuild = [](Scene& sc) {
        if (!sc.first<o_meta_mission_menu>()) return;
        katka().mission_id_to = -1;  // the old act's node means nothing on the new map
        meta_mission_menu_rebuild();
        meta_mission_dummies_rebuild();
        meta_mission_menu_rearrange();
    };
    h.create_shop_trades = [](const std::string& type) { create_shop_trades(type); };
    h.node_mission = [](int node) { return battle_mission_for_node(katka(), node); };
    h.start_node_battle = [](Scene& sc, const MissionArgs& m, std::string* error) {
        // The hub goes, the pause is lifted and a battle still present is destroyed before the
        // starter runs, so two battles do not share the scene.
        if (sc.first<o_meta_menu>()) destroy_meta_menu(sc);
        if (o_main* om = main_object()) om->game_unpause();
        if (shell_links().battle(sc) || sc.first<o_game>()) {
            shell_links().destroy_battle(sc);
            app().battle_on = 0;
        }
        o_game* g = meta_battle_starter()(sc, m, error);
        if (!g) return false;
        // Reached only with a live game object. A failed start has already returned false.
        meta_watch_battle_end(*g);
        return true;
    };
}

}  // namespace kv
