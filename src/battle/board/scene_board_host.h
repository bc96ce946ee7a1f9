#pragma once
// A board host that puts the cells on "Tiles" and the units on "Units" of a scene, for the
// battle controller. The scene owns them; the board forgets a cell as it destroys it.
#include "battle/board/board.h"

namespace kv {

class Scene;

class SceneBoardHost : public BoardHost {
  public:
    explicit SceneBoardHost(Scene& scene) : scene_(scene) {}
    o_cell* create_cell(double x, double y) override;
    void destroy_cell(o_cell* cell) override;
    o_unit* create_unit(double x, double y) override;
    void destroy_unit(o_unit* unit) override;
    void destroy_all_units() override;

  private:
    Scene& scene_;
};

}  // namespace kv
