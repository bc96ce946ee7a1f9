#pragma once
// Playing the game's sounds: the rules' play and group-gain hooks filled from the program's
// Audio, sound names resolved onto the bank (shell/sound/ids.h), and the hover sound that never
// piles up.
namespace kv {

class Audio;

// Fills services().play and services().audio_group_gain. `audio` must outlive the hooks:
// call uninstall_sound_services() before it goes.
void install_sound_services(Audio& audio);
void uninstall_sound_services();

// Whether the sound of a handle returned by play_sound / play_sound_faster still plays.
bool sound_is_playing(int handle);

// The hover sound (snd_cell_slide at priority 10), only when the previous hover sound has
// ended; its handle is kept in globals().sound_cell_click. Returns that handle.
int play_hover_sound();

}  // namespace kv
