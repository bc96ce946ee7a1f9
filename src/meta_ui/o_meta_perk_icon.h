#pragma once
// Perk icons: one pictogram per rule of the run (a limit, a starting value, a perk) with its
// value, explained in a hint under the pointer. meta_perks_rebuild makes the row of the new-run
// screen and of the skill tree screen; the owning screen places the icons.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/instance.h"

namespace kv {

class Scene;
struct KatkaSave;

class o_meta_perk_icon : public Instance {
  public:
    void on_step() override;
    void on_draw() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

    std::string type;          // one of perk_icon_types' names; fixed at creation
    std::string hint;          // rebuilt every frame
    std::string hint_picture;  // a picture inside the hint ("start_energy_sparks" only)
    int mouse_over = 0, old_mouse_over = 0;
    double icon_scale = 0.4;

    bool covers(double px, double py) const;
};

// Which icons a row shows, in their order. The skill tree screen adds the three hand limits;
// the new-run screen shows nothing for a locked hero (`hero_unlocked` false).
std::vector<std::string> perk_icon_types(const KatkaSave& k, bool skill_screen,
                                         bool hero_unlocked = true);
// The hint of one icon from the run's current values ("" for an unknown type).
std::string perk_hint(std::string_view type, const KatkaSave& k);

// Destroys every perk icon and fills the `perks` row of whichever of the two screens exists.
void meta_perks_rebuild();
void meta_perks_rebuild(Scene& scene);

}  // namespace kv
