#pragma once
// The skill tree screen ("Skills" on the hub): the run's hero tree laid out by stage and line,
// a buy button beside every node open to buying, the links between nodes, the run's perk row
// below the tree, and the hero's portrait and name. Buying spends run experience and changes
// the run's rules at once.
#include <string>
#include <vector>

#include "platform/engine/instance.h"

namespace kv {

class Scene;

class o_meta_skill_menu : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void on_destroy() override;
    void dump_fields(DumpFields& out) const override;

    std::vector<InstanceId> unlocks;  // entry i: the icon of node i
    std::vector<InstanceId> perks;    // the perk row, in creation order
    int st_max_stage = 0;
    double st_max_line = 0;
    // Layout, recomputed every frame.
    double unlocks_x = 0, unlocks_y = 0, unlocks_width = 0, unlocks_height = 0;
    double area_width = 0, perks_y = 0;
    std::string hero_full_name;
    std::string hero_sprite;

    // Where node (stage, line) stands in the current layout.
    double node_x(int stage) const;
    double node_y(double line) const;
    // Lays the tree and the perk row out on a canvas W x H with its top at y0.
    void layout(double W, double H, double y0);
};

class o_meta_skill_buybutton : public Instance {
  public:
    void on_step() override;
    void on_draw_end() override;
    void dump_fields(DumpFields& out) const override;

    InstanceId skill;  // the node icon it belongs to
    int inactive = 1;
    int negative = 0;  // the node's price is 0 or less
    int mouse_over = 0;
    int price = 0;

    bool covers(double px, double py) const;
};

// Destroys every node and level icon (each takes its buy button) and fills the level row of
// the new-run screen and the tree of the skill tree screen, whichever exists.
void meta_skills_rebuild();
void meta_skills_rebuild(Scene& scene);

// Buys node i of the run's tree as its button does: the purchase, the tree's achievements when
// the store client is ready, both rebuilds, the click and the run saved. False when refused.
bool meta_buy_skill(Scene& scene, int i);

}  // namespace kv
