#pragma once
// What the sound controller o_sound_controller does: starts loading the four audio groups,
// fills the program-wide sound ids, and gives each group its gain once, on its first
// completed load. Kept apart from the instance so it can be driven without a scene.
#include <functional>

namespace kv {

class Audio;

// Program-wide load flags: 0 until the group has reported loaded.
struct SoundLoadFlags {
    int musicloaded = 0;      // battle-music group
    int musicmenuloaded = 0;  // menu-music group
    int sfxloaded = 0;        // first effects group
    int sfx2loaded = 0;       // second effects group
};
const SoundLoadFlags& sound_load_flags();

// What the gains of a freshly loaded group follow, read when it reports.
struct SoundGainInputs {
    double music_volume = 1;
    double sound_volume = 1;
    bool battle_running = false;  // `paused` is "not_paused": the menu music stays silent
};

class SoundController {
  public:
    SoundController() = default;
    ~SoundController();  // stops hearing about group loads
    SoundController(const SoundController&) = delete;
    SoundController& operator=(const SoundController&) = delete;

    // The controller's creation: flags to 0, loading of the battle music, the menu music and
    // the two effects groups started, load_other_sounds(). `inputs` is asked each time a group
    // reports; without it the volumes come from the rules' globals and no battle runs.
    void start(Audio& audio, std::function<SoundGainInputs()> inputs = {});
    // Each group that has loaded and whose flag is still 0 gets its flag and its gain.
    void on_group_loaded();

  private:
    Audio* audio_ = nullptr;
    std::function<SoundGainInputs()> inputs_;
};

}  // namespace kv
