#pragma once
// What the rules and the battle need from the application shell: text lookup, sounds, saves
// and the store client. The shell fills services() at start; until then every entry is a safe
// stand-in (text returns its key, sounds are silent, saves do nothing, the store is offline),
// so the lower layers build and test on their own.
#include <functional>
#include <string>
#include <string_view>

#include "rules/asset.h"

namespace kv {

struct Services {
    // Localisation: the text of a key in the current language, or the key itself.
    std::function<std::string(std::string_view key)> text;
    // Plays a sound once; returns its handle, or -1 when nothing plays.
    std::function<int(const Sound& sound, int priority, bool loop, double pitch)> play;
    // Gain of an audio group (0 battle music, 1 menu music, 2 and 3 effects), faded in ms.
    std::function<void(int group, double gain, int fade_ms)> audio_group_gain;

    // Saves: the battle snapshot (also the undo point), the run, the global progress and the
    // settings. No result: failures are logged by the shell.
    std::function<void()> save_cells;
    std::function<void()> save_katka;
    std::function<void()> save_global;
    std::function<void()> save_settings;
    // The settings flag that a battle is on (a resumed run then reloads the battle snapshot);
    // it reaches the file with the next save_settings.
    std::function<void(int on)> battle_on;
    // Resumes the saved battle (or undoes to it) in the running battle controller.
    std::function<void()> load_saved_game;
    // Builds the board from a premade map; false (and nothing changed) when it does not exist.
    std::function<bool(const std::string& name)> load_map;

    // Store client: 0 not initialised, 1 initialised, 2 ready with stats.
    std::function<int()> steam_api;
    std::function<int(const std::string& id)> achievement_get;  // 1 unlocked, 0 not
    std::function<void(const std::string& id)> achievement_set;
    // Uploads "Battles completed" and "Bosses defeated" from the global counters.
    std::function<void()> leaderboards_upload;
};

// The program-wide services. Entries left empty by the shell behave as the stand-ins.
Services& services();
// Back to the stand-ins (tests, shutdown).
void reset_services();

// Short forms used everywhere above the rules.
std::string Text(std::string_view key);
int play_sound(const Sound& sound);         // priority 10, no loop, normal pitch
int play_sound_faster(const Sound& sound);  // pitch rises with the battle's animation speed
// Query first, unlock only when not yet unlocked and only while the store is ready.
void unlock_achievement(const std::string& id);

}  // namespace kv
