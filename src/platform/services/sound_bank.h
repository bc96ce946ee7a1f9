#pragma once
// The game's sounds by id: which audio group each belongs to and how to render it.
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/synth.h"

namespace kv {

enum class AudioGroup : int { BattleMusic = 0, MenuMusic = 1, Effects1 = 2, Effects2 = 3 };
constexpr int kAudioGroupCount = 4;
const char* audio_group_name(AudioGroup g);

struct SoundDef {
    std::string id;
    AudioGroup group = AudioGroup::Effects1;
    bool music = false;  // a piece that loops seamlessly
    double seconds = 0;  // length, known without rendering
    std::function<Pcm(const std::atomic<bool>* cancel)> render;
};

class SoundBank {
  public:
    void add(SoundDef def);  // a second def under one id replaces the first
    const SoundDef* find(std::string_view id) const;
    const std::vector<SoundDef>& all() const { return defs_; }

  private:
    std::vector<SoundDef> defs_;
};

// Every sound the game names: interface sounds, unit and spell sounds, the menu music, the
// seven battle themes and the boss theme. Built once, on first use; rendering happens later.
const SoundBank& game_sound_bank();

// Unit kinds map onto these families (the kinds' own sound slots name one id of each).
// Ids: "snd_unit_step_<v>", "snd_unit_atk_<v>", "snd_unit_death_<v>".
const std::vector<std::string>& unit_step_variants();
const std::vector<std::string>& unit_attack_variants();
const std::vector<std::string>& unit_death_variants();

// Renders one sound of the game's bank without a device (tests, tools); empty when unknown.
Pcm render_sound_pcm(std::string_view id);

}  // namespace kv
