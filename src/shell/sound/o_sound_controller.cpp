/*
 * Ties the sound controller to the life of its instance: creation fills the rules' hooks and then
 * starts loading, each step's begin updates the audio, and destruction empties the hooks.
 */
#include "shell/sound/o_sound_controller.h"

#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/rules_bridge.h"
#include "shell/sound/services.h"

namespace kv {

void o_sound_controller::on_create() {
    Audio& audio = shell_audio();
    install_sound_services(audio);
    // Captures nothing and reads the shared values on each call, so a late group gets the volumes
    // of that moment.
    controller_.start(audio, [] {
        const SharedValues v = shared_values();
        SoundGainInputs in;
        in.music_volume = v.music_volume;
        in.sound_volume = v.sound_volume;
        in.battle_running = paused_is(app_states::not_paused);
        return in;
    });
}

void o_sound_controller::on_begin_step() {
    // Finished groups are handed over here, and report their gains.
    shell_audio().update();
}

void o_sound_controller::on_destroy() {
    uninstall_sound_services();
}

}  // namespace kv
