#pragma once
// The animation gate: every automatic step of a battle waits while a unit or an effect still
// animates. Effects of the battle interface derive from AnimWaiter so the battle can see them
// without knowing their types.
#include <string>

#include "platform/engine/instance.h"

namespace kv {

class Scene;

// An effect's hold on the battle, set and cleared like an int. The flags set are counted, so
// the gate knows at once when no effect anywhere holds it (the usual case) without visiting
// every effect on the board.
class WaitFlag {
  public:
    WaitFlag() = default;
    WaitFlag(int v) : v_(v) { held_ += v_ != 0; }  // NOLINT: stands for an int
    WaitFlag(const WaitFlag& o) : WaitFlag(o.v_) {}
    WaitFlag& operator=(const WaitFlag& o) { return *this = o.v_; }
    WaitFlag& operator=(int v) {
        held_ += (v != 0) - (v_ != 0);
        v_ = v;
        return *this;
    }
    ~WaitFlag() { held_ -= v_ != 0; }
    operator int() const { return v_; }  // NOLINT: reads as the int it stands for
    // How many flags are set now, in every scene.
    static long held_anywhere() { return held_; }

  private:
    int v_ = 0;
    static inline long held_ = 0;
};

class AnimWaiter : public Instance {
  public:
    WaitFlag wait_for_anim = 0;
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
