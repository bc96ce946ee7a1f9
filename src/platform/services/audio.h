#pragma once
// Sound over SDL2_mixer: four audio groups with gains and fades, sounds by id with priority,
// loop, pitch and gain. The sounds are synthesised on a worker thread started by
// load_groups_async(); update(), called once a frame, hands finished groups to the mixer.
// Without an audio device every call still works and nothing is heard.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/services/sound_bank.h"

struct Mix_Chunk;

namespace kv {

struct SoundHandle {
    std::uint64_t id = 0;  // 0: nothing is playing
    explicit operator bool() const { return id != 0; }
    bool operator==(const SoundHandle&) const = default;
};

struct AudioOptions {
    bool silent = false;              // never open a device (headless runs)
    const SoundBank* bank = nullptr;  // null: game_sound_bank()
    // Milliseconds, for fades and for the length of sounds heard by no one; SDL's ticks if null.
    std::function<std::uint64_t()> clock;
    int music_channels = 4;
    int effect_channels = 28;
    // The sounds are not rendered before release_loading(): the window's first frame, which
    // plays nothing, does not share the processor with them.
    bool hold_loading = false;
};

class Audio {
  public:
    explicit Audio(AudioOptions opt = {});
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool silent() const { return silent_; }  // true when no device is open

    // Starts rendering all four groups on a worker thread; a second call does nothing. Held
    // (AudioOptions::hold_loading), it starts when released.
    void load_groups_async();
    void release_loading();
    bool group_loaded(AudioGroup g) const;
    // Called from update() once for each group as it finishes loading.
    void set_on_group_loaded(std::function<void(AudioGroup)> fn) { on_loaded_ = std::move(fn); }

    // Moves the group's gain (0..1) to `gain` over fade_ms (0: at once), from where it is now.
    void set_group_gain(AudioGroup g, double gain, int fade_ms);
    double group_gain(AudioGroup g) const;  // the value now, mid-fade included

    // Higher priority wins a channel when all are busy; a one-shot of a group still loading is
    // dropped, a loop starts once its group has loaded. Pitch 1 is the sound as rendered.
    SoundHandle play(std::string_view id, int priority, bool loop = false, double pitch = 1.0,
                     double gain = 1.0);
    void stop(SoundHandle h);
    void stop_all();
    bool is_playing(SoundHandle h) const;
    void set_sound_gain(SoundHandle h, double gain, int fade_ms);
    double sound_gain(SoundHandle h) const;  // -1 when not playing

    // Music: loops `id` at priority 10 and fades out (then stops) every other music of its group
    // over fade_ms, while the new piece fades in over the same time. Playing the piece that
    // already plays keeps it.
    SoundHandle music_play(std::string_view id, int fade_ms);
    void music_stop(AudioGroup g, int fade_ms);

    bool has_sound(std::string_view id) const { return bank_->find(id) != nullptr; }

    void update();  // once a frame

    // Tests: the mixer volume (0..128) of the channel playing h, -1 when none.
    int channel_volume(SoundHandle h) const;
    // Bytes of music held rendered: only the pieces someone is hearing (or about to).
    std::size_t music_bytes() const;

  private:
    struct Fade {
        double from = 1, to = 1;
        std::uint64_t start = 0, ms = 0;
        double at(std::uint64_t now) const;
        bool done(std::uint64_t now) const { return ms == 0 || now >= start + ms; }
    };
    struct Voice {
        std::uint64_t handle = 0;
        const SoundDef* def = nullptr;
        AudioGroup group = AudioGroup::Effects1;
        int priority = 0;
        bool loop = false;
        double pitch = 1;
        Fade gain;
        bool stop_after_fade = false;
        int channel = -1;      // -1: heard by no one (silent, or waiting for its group)
        bool pending = false;  // a loop waiting for its group
        bool dead = false;
        std::uint64_t started = 0, length_ms = 0;
        int volume = -1;  // last mixer volume set
        std::uint64_t order = 0;
    };
    struct LoadedSound {
        Pcm pcm;
        Mix_Chunk* chunk = nullptr;
        std::uint64_t used = 0;
        const SoundDef* music = nullptr;  // a piece rendered on demand
    };

    // Keeps `pcm` in `s` and points a mixer chunk at it (none for silence), dropping the old.
    static void hold(LoadedSound& s, Pcm pcm);
    std::uint64_t now() const;
    void take_finished_groups();
    Voice* find(SoundHandle h);
    const Voice* find(SoundHandle h) const;
    bool voice_alive(const Voice& v, std::uint64_t t) const;
    bool start_on_channel(Voice& v);
    Mix_Chunk* chunk_for(const SoundDef* def, double pitch);
    bool chunk_in_use(const Mix_Chunk* chunk) const;
    void apply_volume(Voice& v, std::uint64_t t);
    void halt(Voice& v);
    // Music is rendered when first played and dropped once no voice plays it: a few pieces
    // of half a minute each would otherwise stay in memory for the whole game.
    void request_piece(const SoundDef* def);
    void take_finished_pieces();
    void release_unheard_music();
    bool chunk_ready(const SoundDef* def) const;
    void start_pending(const SoundDef* def, std::uint64_t t);

    AudioOptions opt_;
    const SoundBank* bank_ = nullptr;
    bool silent_ = true;
    bool opened_subsystem_ = false;
    bool load_started_ = false;
    bool load_wanted_ = false;  // asked for while held
    std::array<bool, kAudioGroupCount> loaded_{};
    std::array<Fade, kAudioGroupCount> group_gain_{};
    std::function<void(AudioGroup)> on_loaded_;
    std::vector<Voice> voices_;
    std::vector<std::uint64_t> channel_owner_;  // handle playing on each channel, 0 none
    std::uint64_t next_handle_ = 1, next_order_ = 1;
    std::map<std::string, LoadedSound, std::less<>> sounds_;
    std::map<std::pair<std::string, int>, LoadedSound> pitched_;
    std::size_t pitched_bytes_ = 0;
    std::uint64_t use_clock_ = 0;
    std::vector<std::string> warned_;

    // Hand-over from the worker: each group's sounds, published under the mutex.
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::array<bool, kAudioGroupCount> ready_{};
    std::array<std::vector<std::pair<std::string, Pcm>>, kAudioGroupCount> rendered_;
    std::map<std::string, std::future<Pcm>, std::less<>> pieces_;  // music being rendered
};

}  // namespace kv
