#pragma once
// The icon of one skill-tree node (on the skill tree screen) or of one hero level (in the
// new-run screen's level row): its effect as a pictogram with the value, its state (bought,
// open or closed with the price on the tree; reached or not with the level number in the row),
// a hint saying what it gives, and the card of a unit, spell or tile it gives.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/instance.h"
#include "shell/saves/records.h"

namespace kv {

class o_meta_skill_icon : public Instance {
  public:
    void on_step() override;
    void on_draw_begin() override;
    void on_draw() override;
    void on_draw_gui_end() override;
    void on_destroy() override;
    void dump_fields(DumpFields& out) const override;

    // ---- creation fields: a node's, or a level's effect, value and index
    int skill_id = 0;
    std::string effect = "none";
    std::optional<NumOrText> value;
    int locked = 1;
    int stage = 1;
    double line = 1;
    int id_prev1 = -1, id_prev2 = -1, id_prev3 = -1;
    int expa = 0;   // the node's price
    int level = 0;  // a level icon: its index in meta_levels (2 and up); 0 for a tree node

    // ---- own fields
    int mouse_over = 0, old_mouse_over = 0;
    std::string hint, hint2;
    InstanceId buy_button;  // none while the node has no button
    int ready_to_buy = 0;   // set by meta_skills_rebuild
    double icon_scale = 0.4;

    bool on_tree() const { return level == 0; }
    // Locked and not open to buying: a closed node, or a level above the hero's.
    bool closed() const { return locked != 0 && !(on_tree() && ready_to_buy != 0); }
    bool covers(double px, double py) const;
};

// What an effect gives, in words ("" for "none", "expa" and unknown effects).
std::string skill_effect_hint(std::string_view effect, const std::optional<NumOrText>& value);
// The value counts as a number (a number, or a text holding a digit) not above 0: its numbers
// and its hint frame turn red.
bool effect_value_not_positive(const std::optional<NumOrText>& value);
// The effect's pictogram centred on (x, y) at icon scale s.
void draw_effect_pictogram(std::string_view effect, const std::optional<NumOrText>& value, double x,
                           double y, double s, bool hovered);

}  // namespace kv
