#pragma once
// The sound controller instance on "main_layer": starts the sound controller (the four audio
// groups loading, the program-wide sound ids), fills the rules' sound seams and hands the
// audio its frame.
#include "platform/engine/instance.h"
#include "shell/sound/controller.h"

namespace kv {

class o_sound_controller : public Instance {
  public:
    void on_create() override;
    void on_begin_step() override;
    void on_destroy() override;
    void on_draw() override {}

  private:
    SoundController controller_;
};

}  // namespace kv
