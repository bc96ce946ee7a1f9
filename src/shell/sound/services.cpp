/*
 * Bridges the rules' plain-number sound hooks to the program's Audio: installing keeps one pointer
 * for the handle queries and puts two lambdas that refer to the same Audio into services(), and
 * uninstalling clears all three.
 */
#include "shell/sound/services.h"

#include <cmath>
#include <cstdint>

#include "platform/services/audio.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/sound/ids.h"

namespace kv {
namespace {

Audio* g_audio = nullptr;

// The rules keep handles as plain numbers: the audio's handles count up from 1, and a run
// never comes near 2^31 sounds.
int handle_number(SoundHandle h) {
    // An empty handle becomes -1, the number play also returns for a name without a bank sound, so
    // callers test one value.
    return h ? static_cast<int>(h.id & 0x7FFFFFFF) : -1;
}

}  // namespace

void install_sound_services(Audio& audio) {
    g_audio = &audio;
    Services& s = services();
    s.play = [&audio](const Sound& sound, int priority, bool loop, double pitch) {
        const std::string id = sound_bank_id(sound);
        if (id.empty()) return -1;
        if (!std::isfinite(pitch) || pitch <= 0) pitch = 1;
        return handle_number(audio.play(id, priority, loop, pitch));
    };
    s.audio_group_gain = [&audio](int group, double gain, int fade_ms) {
        if (group < 0 || group >= kAudioGroupCount || !std::isfinite(gain)) return;
        audio.set_group_gain(static_cast<AudioGroup>(group), gain, fade_ms < 0 ? 0 : fade_ms);
    };
}

void uninstall_sound_services() {
    g_audio = nullptr;
    Services& s = services();
    s.play = nullptr;
    s.audio_group_gain = nullptr;
}

bool sound_is_playing(int handle) {
    // Turns away -1 and 0 before the cast below, where -1 would become a huge unsigned id.
    if (!g_audio || handle <= 0) return false;
    return g_audio->is_playing(SoundHandle{static_cast<std::uint64_t>(handle)});
}

int play_hover_sound() {
    Globals& g = globals();
    if (sound_is_playing(g.sound_cell_click)) return g.sound_cell_click;
    g.sound_cell_click = play_sound(sound_ids().snd_cell_slide);
    return g.sound_cell_click;
}

}  // namespace kv
