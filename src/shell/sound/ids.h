#pragma once
// The program-wide sound ids and how a sound name becomes a sound of the synthesised bank.
// Interface and battle code play the ids, so that a role's sound is chosen here alone; unit
// and spell records keep names of their own, which sound_bank_id() maps onto the bank.
#include <optional>
#include <string>
#include <string_view>

#include "rules/asset.h"

namespace kv {

class SoundBank;

struct SoundIds {
    Sound snd_cell_slide;  // hovering a cell, card, node or button
    Sound snd_deploy;
    Sound snd_transform;
    Sound snd_magic;
    Sound snd_pyck;
    Sound snd_click;  // button clicks
    Sound snd_bzzzt;
    Sound snd_victory;
    Sound snd_lose;
    Sound snd_buy;
    Sound snd_turn_splash;
    Sound snd_autoturn;
    Sound snd_status_off;
    Sound snd_mana_plus;
    Sound snd_waste;
    Sound snd_spark_plus;
    Sound snd_fly_across_screen;
    Sound snd_ready_to_act;
    Sound snd_success;
    Sound snd_fail;
};

// Empty (silent) until load_other_sounds() ran.
SoundIds& sound_ids();
// Fills sound_ids() and the ids the rules' globals keep; the sound controller calls it.
void load_other_sounds();

// The bank sound a name plays: the name itself when the bank has it; a unit kind's own names
// ("<code>_jump", "_atk", "_atk2", "_death", upper-case codes with "02" after) become the
// step, attack or death sound of the kind's family; a spell name the bank lacks becomes the
// general spell sound. "" for a name that means nothing.
std::string sound_bank_id(std::string_view name);
std::string sound_bank_id(std::string_view name, const SoundBank& bank);

// Developer sound tuning (off in every build): the run-time sound of a name; nothing while
// the mode is off.
std::optional<Sound> get_sound_id(std::string_view name);

}  // namespace kv
