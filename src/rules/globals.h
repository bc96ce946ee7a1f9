#pragma once
// Program-wide values the catalogue reads. Set by start-up, the shell, the campaign and the
// battle; reset_globals() puts every one back to its start value (tests).
#include <optional>

#include "rules/asset.h"

namespace kv {

struct Globals {
    // Act whose values the per-act boss kinds take (1 to 3).
    int boss_diffic = 1;
    // Set while the korvapedia is open: the act picked there overrides boss_diffic.
    std::optional<int> korvapedia_act_chosen;
    // The tutorial script's position: 0 in a normal run, 1 when the tutorial run is created.
    int tutor_scenario_step = 0;
    // Developer sound-tuning mode: run-time sound names, spells without cooldowns.
    bool sound_tune_version = false;

    // Hero 8's perks (0 or 1), read when the kind "G" is built.
    int alma_gives_vigilance = 0;
    int alma_has_armor = 0;
    int alma_has_magic_armor = 0;

    // Sound ids set by the sound controller.
    Sound snd_magic = "snd_magic";
    Sound snd_pyck = "snd_pyck";
    Sound snd_cell_slide = "snd_cell_slide";
    Sound snd_fly_across_screen = "snd_fly_across_screen";
    int sound_cell_click = -1;  // handle of the last hover sound

    // Animation speed of the battle and its normal value (1.6 times the frame-time factor).
    double anim_speed = 1.6;
    double anim_speed_standard = 1.6;

    // Build flag of phone builds.
    bool mobile = false;
    // Last language index.
    int locale_last = 11;
    // The application object's state that the battle reads and sets, kept by the shell.
    double gui_scale_left = 1;
    int cur_width = 1280;  // window size
    int cur_height = 720;
    int cheats_active = 0;      // 1 while the developer panel is active
    int paused_in_battle = 0;   // the battle sets 0 when it ends
    int katka_save_exists = 0;  // set by the battle snapshot's save
    // User settings the battle reads.
    double sound_volume = 1;
    double music_volume = 1;
    int anim_speed_setting = 0;  // 0 to 3
};

Globals& globals();
void reset_globals();

// The act the per-act kinds use now: the korvapedia's choice while it is open, else boss_diffic.
int unit_act_in_force();

}  // namespace kv
