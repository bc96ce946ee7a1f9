/*
 * Gives each audio group its starting volume once it has loaded. start registers a callback and
 * begins the asynchronous load; each report leads to a pass over all groups that skips those
 * already flagged or not yet loaded. The flags are shared by the whole program, not held per
 * controller, and start clears them.
 */
#include "shell/sound/controller.h"

#include "platform/services/audio.h"
#include "rules/globals.h"
#include "shell/sound/ids.h"

namespace kv {
namespace {

SoundLoadFlags& flags() {
    static SoundLoadFlags f;
    return f;
}

int& flag_of(AudioGroup g) {
    SoundLoadFlags& f = flags();
    switch (g) {
        case AudioGroup::BattleMusic:
            return f.musicloaded;
        case AudioGroup::MenuMusic:
            return f.musicmenuloaded;
        case AudioGroup::Effects1:
            return f.sfxloaded;
        case AudioGroup::Effects2:
            break;
    }
    // Effects2 breaks out to here, so the function returns a reference on every path.
    return f.sfx2loaded;
}

}  // namespace

const SoundLoadFlags& sound_load_flags() {
    return flags();
}

SoundController::~SoundController() {
    // The callback captures this, so it must be gone before the controller is.
    if (audio_) audio_->set_on_group_loaded({});
}

void SoundController::start(Audio& audio, std::function<SoundGainInputs()> inputs) {
    if (audio_ && audio_ != &audio) audio_->set_on_group_loaded({});
    audio_ = &audio;
    inputs_ = std::move(inputs);
    // Cleared before the pass at the end of start, which would otherwise skip groups flagged under
    // an earlier controller.
    flags() = SoundLoadFlags{};
    audio.set_on_group_loaded([this](AudioGroup) { on_group_loaded(); });
    // Groups in the order they are wanted: the worker renders them one after the other.
    audio.load_groups_async();
    load_other_sounds();
    // A group already loaded by an earlier controller reports no more: take it now.
    on_group_loaded();
}

void SoundController::on_group_loaded() {
    if (!audio_) return;
    SoundGainInputs in;
    if (inputs_) {
        in = inputs_();
    } else {
        in.music_volume = globals().music_volume;
        in.sound_volume = globals().sound_volume;
    }
    for (int i = 0; i < kAudioGroupCount; ++i) {
        const auto g = static_cast<AudioGroup>(i);
        int& flag = flag_of(g);
        if (flag != 0 || !audio_->group_loaded(g)) continue;
        flag = 1;
        double gain = in.sound_volume;
        if (g == AudioGroup::BattleMusic) gain = in.music_volume;
        // Menu music loaded during a battle starts silent; with no battle and a music volume of
        // 0.8 it gets 0.8.
        if (g == AudioGroup::MenuMusic) gain = in.battle_running ? 0 : in.music_volume;
        audio_->set_group_gain(g, gain, 0);
    }
}

}  // namespace kv
