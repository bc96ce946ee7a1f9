#pragma once
// Shakes of the board view. A shake object moves the board camera's offset every frame until
// its time is up; the view owner adds board_shake().offset() to the board camera.
#include "platform/engine/instance.h"

namespace kv {

class Scene;

class BoardShake {
  public:
    double x() const { return x_; }
    double y() const { return y_; }
    void set(double x, double y) {
        x_ = x;
        y_ = y;
    }
    void reset() { set(0, 0); }

  private:
    double x_ = 0, y_ = 0;
};
// The one board camera offset.
BoardShake& board_shake();

class o_screenshake : public Instance {
  public:
    void on_step() override;
    void on_alarm(int which) override;
    void on_destroy() override;
    void on_draw() override {}

    double xdir = 0, ydir = 0;  // the hit's direction, each -1, 0 or 1
    double amplitude = 0;
};

// A shake of `frames` frames on "Instances": the camera leans against the direction of
// (xdir, ydir), only the signs counting, by 10 x amplitude, and jitters by up to
// 2 x amplitude. Overlapping shakes all move the camera; the first to end puts it back.
o_screenshake* screenshake(Scene& scene, double xdir, double ydir, double amplitude, int frames);

}  // namespace kv
