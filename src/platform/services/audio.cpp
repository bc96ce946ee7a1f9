/*
 * Turns sounds named by id into playing mixer channels, with fades, priorities and pitch. A worker
 * thread renders the ordinary sounds group by group and publishes them under mutex_; music pieces
 * are rendered one at a time when a loop first asks for them. update() collects both kinds, starts
 * the loops that waited for them, applies fades and erases finished voices. Each sound that gets
 * past play() is a Voice, tied to its mixer channel only by the handle in channel_owner_, so a
 * voice whose channel was reused can tell that it has lost it. Without a device, voices still live
 * and end by the clock.
 */
#include "platform/services/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/log.h"
#include "platform/memory.h"

namespace kv {
namespace {

constexpr int kMusicPriority = 10;
// Pitched copies are made on first use, in steps of 2%, and the least recently used are let go
// beyond this many bytes.
constexpr int kPitchSteps = 50;
constexpr std::size_t kPitchCacheBytes = 8u << 20;

// Decides which channel range a voice may use, so effects can never push out music or the reverse.
bool is_music_group(AudioGroup g) {
    return g == AudioGroup::BattleMusic || g == AudioGroup::MenuMusic;
}

// NaN, infinite and negative gains become 0. Up to 4 is allowed because a loud sound may make up
// for a low group gain: 2.0 in a group at 0.5 plays at full volume.
double clean_gain(double g) {
    if (!std::isfinite(g) || g < 0) return 0;
    return std::min(g, 4.0);
}

}  // namespace

// Linear between the two ends: from 1 to 0 over 200 ms, started at 1000, gives 0.75 at 1050. The
// first test also avoids dividing by zero, and the second keeps the unsigned subtraction from
// wrapping.
double Audio::Fade::at(std::uint64_t now) const {
    if (ms == 0 || now >= start + ms) return to;
    if (now <= start) return from;
    return from + (to - from) * static_cast<double>(now - start) / static_cast<double>(ms);
}

Audio::Audio(AudioOptions opt) : opt_(std::move(opt)) {
    bank_ = opt_.bank ? opt_.bank : &game_sound_bank();
    opt_.music_channels = std::clamp(opt_.music_channels, 1, 16);
    opt_.effect_channels = std::clamp(opt_.effect_channels, 1, 128);
    if (opt_.silent) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_warn(std::string("audio: no audio subsystem, playing silently: ") + SDL_GetError());
        return;
    }
    opened_subsystem_ = true;
    // No format changes allowed: SDL converts for the device, our PCM stays as rendered.
    if (Mix_OpenAudioDevice(kSynthRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        log_warn(std::string("audio: no audio device, playing silently: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        opened_subsystem_ = false;
        return;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // Chunks are later made from raw PCM without any conversion, so a device in another rate,
    // format or channel count would play them wrongly.
    if (Mix_QuerySpec(&freq, &format, &channels) == 0 || freq != kSynthRate ||
        format != AUDIO_S16SYS || channels != 2) {
        log_warn("audio: the device opened in another format, playing silently");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        opened_subsystem_ = false;
        return;
    }
    // Channels 0 to music_channels - 1 are for music and the rest for effects: with the defaults,
    // 0..3 and 4..31. start_on_channel() relies on this layout.
    const int total = opt_.music_channels + opt_.effect_channels;
    Mix_AllocateChannels(total);
    Mix_ReserveChannels(opt_.music_channels);
    channel_owner_.assign(static_cast<std::size_t>(total), 0);
    // Cleared only here, so every early return above leaves the object silent and the mixer
    // untouched afterwards.
    silent_ = false;
    log_info(std::string("audio: device open (") + SDL_GetCurrentAudioDriver() + ")");
}

// The order matters. The threads use this object and cancel_, so they must end first; then the
// channels stop, the chunks are freed while the mixer is still open, and the sample buffers go
// last with the members.
Audio::~Audio() {
    cancel_.store(true);
    if (worker_.joinable()) worker_.join();
    pieces_.clear();  // waits for the renders still running
    if (!silent_) {
        Mix_HaltChannel(-1);
        for (auto& [id, s] : sounds_) Mix_FreeChunk(s.chunk);
        for (auto& [key, s] : pitched_) Mix_FreeChunk(s.chunk);
        Mix_CloseAudio();
    }
    if (opened_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The chunk borrows the sample buffer and does not copy it. So the old chunk is freed before its
// samples are replaced, and s.pcm must not be resized while s.chunk exists. The length is in
// bytes, two for each 16-bit sample.
void Audio::hold(LoadedSound& s, Pcm pcm) {
    if (s.chunk) Mix_FreeChunk(s.chunk);
    s.chunk = nullptr;
    s.pcm = std::move(pcm);
    if (!s.pcm.samples.empty()) {
        s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.pcm.samples.data()),
                                    static_cast<Uint32>(s.pcm.samples.size() * 2));
    }
}

std::uint64_t Audio::now() const {
    return opt_.clock ? opt_.clock() : SDL_GetTicks64();
}

// Clearing the flag first matters, or load_groups_async() would only note the wish again. If
// nobody has asked yet, a later call starts the load directly.
void Audio::release_loading() {
    opt_.hold_loading = false;
    if (load_wanted_) load_groups_async();
}

void Audio::load_groups_async() {
    if (load_started_) return;
    if (opt_.hold_loading) {
        load_wanted_ = true;
        return;
    }
    load_started_ = true;
    if (silent_) {
        // Nothing to render; the groups still report through update(), like a real load.
        std::lock_guard<std::mutex> lock(mutex_);
        ready_.fill(true);
        return;
    }
    const SoundBank* bank = bank_;
    worker_ = std::thread([this, bank] {
        // The menu music first: it is the first thing heard; the battle music is needed last.
        static constexpr AudioGroup order[] = {AudioGroup::MenuMusic, AudioGroup::Effects1,
                                               AudioGroup::Effects2, AudioGroup::BattleMusic};
        // A few helpers share each group's sounds; the longest pieces take a few hundred ms.
        const unsigned hw = std::thread::hardware_concurrency();
        // Leaves one processor for the rest of the game: 8 gives 7, cut to 4; 2 gives 1. An
        // unknown count is reported as 0 and also gives 1.
        const unsigned helpers = std::clamp(hw > 1 ? hw - 1 : 1u, 1u, 4u);
        for (AudioGroup g : order) {
            std::vector<const SoundDef*> defs;
            for (const SoundDef& d : bank->all()) {
                // Music is left out, so a group can count as loaded while its pieces still have to
                // be rendered by request_piece().
                if (d.group == g && d.render && !d.music) defs.push_back(&d);
            }
            std::vector<std::pair<std::string, Pcm>> out(defs.size());
            std::atomic<std::size_t> next{0};
            // next++ hands each index to exactly one thread, and out already has its full size, so
            // the threads write to separate elements without a lock.
            auto work = [&] {
                for (std::size_t i = next++; i < defs.size() && !cancel_.load(); i = next++) {
                    out[i] = {defs[i]->id, defs[i]->render(&cancel_)};
                }
            };
            std::vector<std::thread> pool;
            // Counts from 1 because this thread does a share itself: 4 helpers and 2 sounds start
            // one extra thread, and an empty group starts none.
            for (unsigned k = 1; k < std::min<std::size_t>(helpers, defs.size()); ++k) {
                pool.emplace_back(work);
            }
            work();
            for (std::thread& th : pool) th.join();
            // After a cancel, out may have gaps, so it is not published.
            if (cancel_.load()) return;
            std::lock_guard<std::mutex> lock(mutex_);
            rendered_[static_cast<std::size_t>(g)] = std::move(out);
            ready_[static_cast<std::size_t>(g)] = true;
        }
    });
}

bool Audio::group_loaded(AudioGroup g) const {
    return loaded_[static_cast<std::size_t>(g)];
}

// Only the moves happen under the lock; preparing chunks and starting voices come after it, so the
// worker is not held up. loaded_ is set along with the move, so each group is taken once.
void Audio::take_finished_groups() {
    std::array<std::vector<std::pair<std::string, Pcm>>, kAudioGroupCount> taken;
    std::vector<AudioGroup> fresh;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int i = 0; i < kAudioGroupCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (ready_[k] && !loaded_[k]) {
                taken[k] = std::move(rendered_[k]);
                rendered_[k].clear();
                loaded_[k] = true;
                fresh.push_back(static_cast<AudioGroup>(i));
            }
        }
    }
    if (fresh.empty()) return;
    for (AudioGroup g : fresh) {
        for (auto& [id, pcm] : taken[static_cast<std::size_t>(g)]) {
            LoadedSound& s = sounds_[id];
            hold(s, std::move(pcm));
            if (!s.chunk) log_warn("audio: could not prepare sound " + id);
        }
        log_info(std::string("audio: group loaded: ") + audio_group_name(g));
        memory_trim();
        const std::uint64_t t = now();
        for (Voice& v : voices_) {
            if (!v.pending || v.group != g || v.dead) continue;
            // A music loop needs both its group and its own piece. If the piece is missing it
            // stays pending, and start_pending() starts it when the render is collected.
            if (v.def->music && !silent_ && !chunk_ready(v.def)) {
                request_piece(v.def);
                continue;
            }
            v.pending = false;
            v.started = t;
            if (!silent_ && !start_on_channel(v)) v.dead = true;
        }
    }
    // Called after the loops over voices_ have ended, since a callback may call play(), which can
    // make the vector reallocate.
    if (on_loaded_) {
        for (AudioGroup g : fresh) on_loaded_(g);
    }
}

void Audio::set_group_gain(AudioGroup g, double gain, int fade_ms) {
    const std::uint64_t t = now();
    Fade& f = group_gain_[static_cast<std::size_t>(g)];
    // Read before the fade is overwritten, so a change halfway from 1 to 0 goes on from 0.5
    // without a jump.
    const double cur = f.at(t);
    f.from = cur;
    f.to = std::min(clean_gain(gain), 1.0);
    f.start = t;
    f.ms = fade_ms > 0 ? static_cast<std::uint64_t>(fade_ms) : 0;
    for (Voice& v : voices_) {
        if (v.group == g) apply_volume(v, t);
    }
}

double Audio::group_gain(AudioGroup g) const {
    return group_gain_[static_cast<std::size_t>(g)].at(now());
}

// Dead voices count as not found even before update() erases them. The pointer is good only until
// voices_ grows or is erased from.
Audio::Voice* Audio::find(SoundHandle h) {
    if (!h) return nullptr;
    for (Voice& v : voices_) {
        if (v.handle == h.id) return v.dead ? nullptr : &v;
    }
    return nullptr;
}

const Audio::Voice* Audio::find(SoundHandle h) const {
    return const_cast<Audio*>(this)->find(h);
}

// A waiting loop is alive. A voice on a channel is alive while it still owns that channel and the
// mixer is playing it. With no channel the clock decides, and a loop goes on until it is stopped.
bool Audio::voice_alive(const Voice& v, std::uint64_t t) const {
    if (v.dead) return false;
    if (v.pending) return true;
    if (v.channel >= 0) {
        return channel_owner_[static_cast<std::size_t>(v.channel)] == v.handle &&
               Mix_Playing(v.channel) != 0;
    }
    return v.loop || t < v.started + v.length_ms;
}

bool Audio::chunk_in_use(const Mix_Chunk* chunk) const {
    const int total = static_cast<int>(channel_owner_.size());
    for (int ch = 0; ch < total; ++ch) {
        // Mix_GetChunk() still reports the last chunk of a channel that has finished, so
        // Mix_Playing() has to be asked too.
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
    }
    return false;
}

Mix_Chunk* Audio::chunk_for(const SoundDef* def, double pitch) {
    auto it = sounds_.find(def->id);
    if (it == sounds_.end() || !it->second.chunk) return nullptr;
    // Pitch 1.1 gives key 55, and 1.005 rounds to 50, the sound as rendered. play() limits pitch
    // to 0.25..4, so the key stays within 13..200 and is never 0.
    const int key = static_cast<int>(std::lround(pitch * kPitchSteps));
    if (key == kPitchSteps) return it->second.chunk;
    auto pk = std::make_pair(def->id, key);
    auto pit = pitched_.find(pk);
    if (pit != pitched_.end()) {
        pit->second.used = ++use_clock_;
        return pit->second.chunk;
    }
    Pcm pcm = synth::resample(it->second.pcm, static_cast<double>(key) / kPitchSteps);
    const std::size_t bytes = pcm.samples.size() * 2;
    // Makes room before storing, skipping copies that are being played, as freeing one would cut
    // its sound. A copy larger than the whole limit is still kept once the cache is empty.
    while (pitched_bytes_ + bytes > kPitchCacheBytes && !pitched_.empty()) {
        auto lru = pitched_.end();
        for (auto e = pitched_.begin(); e != pitched_.end(); ++e) {
            if ((lru == pitched_.end() || e->second.used < lru->second.used) &&
                !chunk_in_use(e->second.chunk)) {
                lru = e;
            }
        }
        if (lru == pitched_.end()) return it->second.chunk;  // all busy: heard unpitched
        // Must take off the same byte count that was added when the copy was stored, and must read
        // it before the entry is erased.
        pitched_bytes_ -= lru->second.pcm.samples.size() * 2;
        Mix_FreeChunk(lru->second.chunk);
        pitched_.erase(lru);
    }
    if (pcm.samples.empty()) return it->second.chunk;
    LoadedSound& s = pitched_[pk];
    hold(s, std::move(pcm));
    s.used = ++use_clock_;
    pitched_bytes_ += bytes;
    return s.chunk ? s.chunk : it->second.chunk;
}

bool Audio::start_on_channel(Voice& v) {
    const int music = opt_.music_channels;
    const int lo = is_music_group(v.group) ? 0 : music;
    const int hi = is_music_group(v.group) ? music : music + opt_.effect_channels;
    const std::uint64_t t = now();
    int free_ch = -1;
    for (int ch = lo; ch < hi && free_ch < 0; ++ch) {
        const std::uint64_t owner = channel_owner_[static_cast<std::size_t>(ch)];
        // A finished sound may keep its entry in channel_owner_ until the next update(). Taking
        // the channel overwrites that entry, and the old voice then fails the ownership test in
        // voice_alive().
        if (owner == 0 || Mix_Playing(ch) == 0) free_ch = ch;
    }
    if (free_ch < 0) {
        // All busy: take the channel of the least important sound, the oldest among equals,
        // but never from a more important one.
        Voice* victim = nullptr;
        for (Voice& o : voices_) {
            // The voice being started has channel -1, so it cannot pick itself as the victim.
            if (o.dead || o.channel < lo || o.channel >= hi || !voice_alive(o, t)) continue;
            if (o.priority > v.priority) continue;
            if (!victim || o.priority < victim->priority ||
                (o.priority == victim->priority && o.order < victim->order)) {
                victim = &o;
            }
        }
        if (!victim) return false;
        free_ch = victim->channel;
        halt(*victim);
    }
    Mix_Chunk* chunk = chunk_for(v.def, v.pitch);
    if (!chunk) return false;
    v.channel = free_ch;
    // The channel still has the volume of its last sound. -1 forces apply_volume() to set it, and
    // doing so before Mix_PlayChannel() keeps the first samples from sounding at the old level.
    v.volume = -1;
    channel_owner_[static_cast<std::size_t>(free_ch)] = v.handle;
    apply_volume(v, t);
    if (Mix_PlayChannel(free_ch, chunk, v.loop ? -1 : 0) < 0) {
        channel_owner_[static_cast<std::size_t>(free_ch)] = 0;
        v.channel = -1;
        return false;
    }
    return true;
}

void Audio::apply_volume(Voice& v, std::uint64_t t) {
    if (v.channel < 0 || silent_) return;
    const double g = v.gain.at(t) * group_gain_[static_cast<std::size_t>(v.group)].at(t);
    // Voice and group gains multiply: 0.5 times 0.5 is 0.25, mixer volume 32 of 128. The product
    // is limited to 1 only here.
    const int vol = static_cast<int>(std::lround(std::clamp(g, 0.0, 1.0) * MIX_MAX_VOLUME));
    if (vol != v.volume) {
        Mix_Volume(v.channel, vol);
        v.volume = vol;
    }
}

// The channel is stopped only if this voice still owns it; otherwise a newer sound there would be
// cut. The voice is just marked dead, not erased, so callers may halt while looping over voices_.
void Audio::halt(Voice& v) {
    if (v.channel >= 0 && channel_owner_[static_cast<std::size_t>(v.channel)] == v.handle) {
        Mix_HaltChannel(v.channel);
        channel_owner_[static_cast<std::size_t>(v.channel)] = 0;
    }
    v.channel = -1;
    v.dead = true;
}

SoundHandle Audio::play(std::string_view id, int priority, bool loop, double pitch, double gain) {
    const SoundDef* def = bank_->find(id);
    if (!def) {
        std::string name(id);
        if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
            if (warned_.size() < 64) warned_.push_back(name);
            log_warn("audio: no sound named " + name);
        }
        return {};
    }
    // Tested before the clamp, which would let NaN through.
    if (!std::isfinite(pitch) || pitch <= 0) pitch = 1;
    pitch = std::clamp(pitch, 0.25, 4.0);
    Voice v;
    v.handle = next_handle_++;
    v.order = next_order_++;
    v.def = def;
    v.group = def->group;
    v.priority = priority;
    v.loop = loop;
    v.pitch = pitch;
    // The fade length stays 0, so the gain is in force at once.
    v.gain.from = v.gain.to = clean_gain(gain);
    v.started = now();
    // Decides the end only for voices without a channel: 1.5 seconds at pitch 0.5 last 3000 ms.
    v.length_ms = static_cast<std::uint64_t>(std::max(0.0, def->seconds * 1000.0 / pitch));
    if (!loaded_[static_cast<std::size_t>(v.group)]) {
        if (!loop) return {};  // a late one-shot would sound wrong; a loop can start later
        v.pending = true;
    } else if (def->music && !silent_ && !chunk_ready(def)) {
        // No render is requested for a one-shot, because take_finished_pieces() throws away a
        // piece that no pending voice waits for.
        if (!loop) return {};
        request_piece(def);
        v.pending = true;
    } else if (!silent_ && !start_on_channel(v)) {
        return {};
    }
    // Copying v after it has started is fine, since the channel remembers the handle and not an
    // address.
    voices_.push_back(v);
    return SoundHandle{v.handle};
}

void Audio::stop(SoundHandle h) {
    if (Voice* v = find(h)) halt(*v);
}

void Audio::stop_all() {
    for (Voice& v : voices_) halt(v);
    voices_.clear();
}

bool Audio::is_playing(SoundHandle h) const {
    const Voice* v = find(h);
    return v && voice_alive(*v, now());
}

void Audio::set_sound_gain(SoundHandle h, double gain, int fade_ms) {
    Voice* v = find(h);
    if (!v) return;
    const std::uint64_t t = now();
    v->gain.from = v->gain.at(t);
    v->gain.to = clean_gain(gain);
    v->gain.start = t;
    v->gain.ms = fade_ms > 0 ? static_cast<std::uint64_t>(fade_ms) : 0;
    // A new gain cancels a stop that was due after a fade. Callers that want the stop must
    // therefore set the flag after this call, as music_play() and music_stop() do.
    v->stop_after_fade = false;
    apply_volume(*v, t);
}

double Audio::sound_gain(SoundHandle h) const {
    const Voice* v = find(h);
    const std::uint64_t t = now();
    return v && voice_alive(*v, t) ? v->gain.at(t) : -1.0;
}

// Goes through the living voices of the piece's group, keeps the first loop of the same piece and
// ends the others, extra copies included. Only if none was kept is a new voice started.
SoundHandle Audio::music_play(std::string_view id, int fade_ms) {
    const SoundDef* def = bank_->find(id);
    if (!def) return play(id, kMusicPriority, true);  // logs the unknown name
    const std::uint64_t t = now();
    SoundHandle keep;
    for (Voice& v : voices_) {
        if (v.dead || v.group != def->group || !voice_alive(v, t)) continue;
        if (v.def == def && v.loop && !keep) {
            keep = SoundHandle{v.handle};
            // The kept piece may be on its way out. This calls off its stop and raises it from its
            // present level, so it does not start again from the beginning.
            if (v.stop_after_fade || v.gain.to < 1.0) set_sound_gain(keep, 1.0, fade_ms);
            continue;
        }
        if (fade_ms <= 0) {
            halt(v);
        } else {
            set_sound_gain(SoundHandle{v.handle}, 0.0, fade_ms);
            v.stop_after_fade = true;
        }
    }
    if (keep) return keep;
    SoundHandle h = play(id, kMusicPriority, true, 1.0, fade_ms > 0 ? 0.0 : 1.0);
    if (h && fade_ms > 0) set_sound_gain(h, 1.0, fade_ms);
    return h;
}

void Audio::music_stop(AudioGroup g, int fade_ms) {
    for (Voice& v : voices_) {
        if (v.dead || v.group != g) continue;
        if (fade_ms <= 0) {
            halt(v);
        } else {
            set_sound_gain(SoundHandle{v.handle}, 0.0, fade_ms);
            v.stop_after_fade = true;
        }
    }
}

bool Audio::chunk_ready(const SoundDef* def) const {
    const auto it = sounds_.find(def->id);
    return it != sounds_.end() && it->second.chunk;
}

void Audio::request_piece(const SoundDef* def) {
    // An entry in pieces_ means a render is under way or waiting to be collected, so several loops
    // of one piece share a single render.
    if (silent_ || !def->render || chunk_ready(def) || pieces_.count(def->id)) return;
    pieces_.emplace(def->id, std::async(std::launch::async,
                                        [this, def] { return def->render(&cancel_); }));
}

void Audio::start_pending(const SoundDef* def, std::uint64_t t) {
    for (Voice& v : voices_) {
        if (!v.pending || v.dead || v.def != def) continue;
        // The piece can be ready before its group. The voice then stays pending, and
        // take_finished_groups() starts it, finding the chunk ready.
        if (!loaded_[static_cast<std::size_t>(v.group)]) continue;
        v.pending = false;
        v.started = t;
        if (!start_on_channel(v)) v.dead = true;
    }
}

void Audio::take_finished_pieces() {
    for (auto it = pieces_.begin(); it != pieces_.end();) {
        // A zero wait only asks for the state, so a render still running never blocks the frame.
        if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        Pcm pcm = it->second.get();
        // Copied because the erase below destroys the key.
        const std::string id = it->first;
        it = pieces_.erase(it);
        const SoundDef* def = bank_->find(id);
        if (!def) continue;
        // Played no longer by the time it is ready: not worth holding.
        const bool wanted = std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
            return !v.dead && v.pending && v.def == def;
        });
        if (!wanted || pcm.samples.empty()) continue;
        LoadedSound& s = sounds_[id];
        hold(s, std::move(pcm));
        // Marks the entry as one release_unheard_music() may drop. Sounds from the group load have
        // null here and stay until the destructor.
        s.music = def;
        if (!s.chunk) log_warn("audio: could not prepare music " + id);
        start_pending(def, now());
        // The render's working buffers were freed in its own thread's arena.
        memory_trim();
    }
}

// Besides the voices, the mixer is asked whether it still plays the chunk, because freeing it then
// would cut the sound.
void Audio::release_unheard_music() {
    for (auto it = sounds_.begin(); it != sounds_.end();) {
        const SoundDef* def = it->second.music;
        const bool heard = !def ||
                           std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
                               return !v.dead && v.def == def;
                           }) ||
                           (it->second.chunk && chunk_in_use(it->second.chunk));
        if (heard) {
            ++it;
            continue;
        }
        if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
        it = sounds_.erase(it);
    }
}

std::size_t Audio::music_bytes() const {
    std::size_t n = 0;
    for (const auto& [id, s] : sounds_)
        if (s.music) n += s.pcm.samples.size() * sizeof(std::int16_t);
    return n;
}

// Finished renders come first, so loops they start get their volume in this same call. Erasing
// waits until the loop over voices_ is over.
void Audio::update() {
    take_finished_groups();
    take_finished_pieces();
    const std::uint64_t t = now();
    for (Voice& v : voices_) {
        if (v.dead) continue;
        if (v.stop_after_fade && v.gain.done(t)) {
            halt(v);
            continue;
        }
        if (!voice_alive(v, t)) {
            // The channel may already belong to a newer voice, whose ownership must stay.
            if (v.channel >= 0 && channel_owner_[static_cast<std::size_t>(v.channel)] == v.handle) {
                channel_owner_[static_cast<std::size_t>(v.channel)] = 0;
            }
            v.dead = true;
            continue;
        }
        apply_volume(v, t);
    }
    const std::size_t before = voices_.size();
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.dead; }),
        voices_.end());
    // Music can only become unheard when a voice goes away, so the search is skipped in other
    // frames.
    if (voices_.size() != before && !silent_) release_unheard_music();
}

int Audio::channel_volume(SoundHandle h) const {
    const Voice* v = find(h);
    if (!v || v->channel < 0 || silent_) return -1;
    // A volume of -1 asks the mixer for the current value without changing it.
    return Mix_Volume(v->channel, -1);
}

}  // namespace kv
