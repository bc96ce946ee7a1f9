#pragma once
// The road map, the hub's screen "Map": the act's nodes joined by dotted links, the node the
// player comes from, the nodes reachable next and the chosen one, and beside them the card of
// the hovered (else the chosen) node. Releasing the pointer on a reachable node chooses it and
// saves the run; the hub's Start then starts it.
#include <string>
#include <vector>

#include "platform/engine/instance.h"
#include "shell/saves/records.h"

namespace kv {

// ---- the rules, on plain data

// The terrain a node's picture shows: for a battle node with a random map string the kind of
// the largest of its five weights (ties to the earlier kind), plain for a premade or short
// string; "B" (boss ground) for the boss and shop nodes.
std::string node_main_terrain(const Mission& m);
// Which nodes can be chosen next from the node the player comes from (-1: the act's start).
std::vector<int> reachable_nodes(const std::vector<CampaignNode>& campaign, int from);
// The card's risk line: "risk" and one heart per convoy member at stake, or "no".
std::string node_risk_line(const Mission& m, int zoloto_total);

// Where the map and the card stand on the menu canvas.
struct MapLayout {
    double area_width = 0, map_width = 0, map_x = 0, map_height = 0, map_y = 0, name_y = 0;
    double card_x = 0, card_y = 0;
    double col_step = 0, row_step = 0;
};
MapLayout map_layout(double W, double H, double Y0, int st_max_stage, double st_max_line);

// ---- objects

class o_meta_mission_mission : public Instance {
  public:
    void on_step() override;
    void on_draw_begin() override;  // the still links, beneath every node
    void on_draw() override;
    void dump_fields(DumpFields& out) const override;

    // Copied from the node and its mission at the rebuild.
    int mission_id = 0;
    int done = 0;
    int stage = 1;
    double line = 0;
    int id_prev1 = -1, id_prev2 = -1, id_prev3 = -1;
    int x_offset = 0, y_offset = 0;
    std::string enemy, terrain, mission_type, size, difficulty;
    std::vector<PrizeRecord> prize;
    int chests = 0;
    std::string main_terrain = "P";
    int ready_to_play = 0;

    int mouse_over = 0, old_mouse_over = 0;
    double scale = 0.45, target_scale = 0.35;
    double rnd_anim_offset = 0;

    bool is_boss() const { return mission_type == "B"; }
    bool is_shop() const;
    double base_scale() const;
    bool covers(double px, double py) const;
    // The portrait's sprite: the last enemy's figure, the boss, or the trader.
    std::string portrait() const;

  private:
    void draw_node_picture(bool full_colour) const;
};

class o_meta_mission_menu : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void on_destroy() override;
    void dump_fields(DumpFields& out) const override;

    std::vector<InstanceId> missions;
    int st_max_stage = 0;
    double st_max_line = 0;
    int show_mission = -1, old_show_mission = -1;
    std::vector<InstanceId> enemies1, rewards1;
    MapLayout layout;
    int mouse_over = 0;
    bool built = false;  // the first rebuild has run

    bool covers_card(double px, double py) const;
};

// Rebuilds the nodes from the run's road map; nothing without the screen.
void meta_mission_menu_rebuild();
// Rebuilds the card's icons of the shown node (removing every item icon first).
void meta_mission_dummies_rebuild();
// Places the card's icons.
void meta_mission_menu_rearrange();
// Developer builds (the Q key while the cheats are on): the chosen node is completed without
// a battle, the act's last node starting the next act and act 3's ending the run.
void meta_complete_chosen_node();

}  // namespace kv
