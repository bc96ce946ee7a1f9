#pragma once
// The animation gate: every automatic step of a battle waits while a unit or an effect still
// animates. Effects of the battle interface derive from AnimWaiter so the battle can see them
// without knowing their types.
#include <string>

#include "platform/engine/instance.h"

namespace kv {

class Scene;

class AnimWaiter : public Instance {
  public:
    int wait_for_anim = 0;
    // False for effects that hold only the automatic phases (boost pop-ups), not 0 and 5.
    bool holds_player_phases = true;
    // What the stall report names.
    virtual std::string waiter_name() const { return "effect"; }
};

// Whether anything animates now: a unit waiting or not idle, or a waiting effect. `what`,
// when given, names the first thing found.
bool anything_animates(Scene& scene, int game_phase, std::string* what = nullptr);

// Reports a wait that never ends: after `limit` frames of waiting in a row it writes what it
// waits for to the log, and again every `limit` frames while the wait goes on.
class StallWatch {
  public:
    explicit StallWatch(int limit = 600) : limit_(limit) {}
    // One frame; true when this frame wrote a report.
    bool tick(bool waiting, const std::string& what);
    int frames_waiting() const { return frames_; }

  private:
    int limit_;
    int frames_ = 0;
};

}  // namespace kv
