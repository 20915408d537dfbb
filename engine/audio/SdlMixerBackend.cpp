// SDL_mixer output. Only the main thread starts channels; the mixer thread only ends them, so a
// channel seen free here stays free until we use it.
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace hc {
namespace {
// Doubling takes the count from 16 through 32, 64 and 128 to the limit of 256.
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

// Maps 0..1 to the mixer's 0..128, adding a half to round to the nearest step: 0.7 gives 89.6,
// then 90.1, and is cut to 90.
int MixerVolume(float volume) {
    return int(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

// Every failure undoes the steps before it. The object is made only once the device is open, so
// the destructor always has a device to close.
std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Without Vorbis support WAV clips still play; OGG ones fail, by name, when played.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warning(std::string("Audio: no OGG support in SDL_mixer: ") + Mix_GetError());
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    Mix_AllocateChannels(kInitialChannels);
    // Must stay as long as the mixer's own channel list, since the same index is used for both;
    // FreeChannel grows the two together.
    backend->channelVoice_.assign(kInitialChannels, 0);
    return backend;
}

// Takes down in the reverse order of Open. All channels are halted before the chunks they read
// from are freed, and the chunks go before the device is closed.
SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    for (auto& [key, cached] : chunks_) Mix_FreeChunk(cached.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerBackend::ChannelCount() const {
    return int(channelVoice_.size());
}

// Decodes on first use and keeps the result by the clip's address. The weak pointer lets the game
// drop a clip without the cache holding on to it.
Mix_Chunk* SdlMixerBackend::ChunkFor(const AudioClipPtr& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) {
        // The address may belong to a newer clip once the old one is gone.
        if (it->second.clip.lock() == clip) return it->second.chunk;
        // No voice on record can be using this chunk: a voice holds its clip, and the address
        // could not have been reused while that clip lived.
        Mix_FreeChunk(it->second.chunk);
        chunks_.erase(it);
    }
    const std::string& bytes = clip->bytes();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // Despite its name this call reads OGG too. The 1 makes it close `rw` in every case, and the
    // chunk holds decoded samples of its own.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::Error("Audio: cannot decode clip '" + clip->name() + "': " + Mix_GetError());
        return nullptr;
    }
    chunks_[clip.get()] = Cached{clip, chunk};
    return chunk;
}

// A paused channel still counts as playing, so it is not given away. With all 16 busy the count
// grows to 32 and the result is 16, the first of the new ones. At the limit the result is -1.
int SdlMixerBackend::FreeChannel() {
    const int count = ChannelCount();
    for (int ch = 0; ch < count; ++ch)
        if (!Mix_Playing(ch)) return ch;
    if (count >= kMaxChannels) return -1;
    const int grown = std::min(count * 2, kMaxChannels);
    Mix_AllocateChannels(grown);
    channelVoice_.resize(size_t(grown), 0);
    return count;
}

// A voice owns its channel only while it is on record, no later voice has taken the channel, and
// the channel still plays. If voice 5 ended on channel 3 and voice 9 started there,
// `channelVoice_[3]` is 9, so Stop(5) cannot silence voice 9.
int SdlMixerBackend::ChannelOf(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return -1;
    const int ch = it->second.channel;
    if (ch < 0 || ch >= ChannelCount() || channelVoice_[size_t(ch)] != voice || !Mix_Playing(ch))
        return -1;
    return ch;
}

VoiceId SdlMixerBackend::Play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    const int ch = FreeChannel();
    if (ch < 0) {
        Log::Warning("Audio: all " + std::to_string(kMaxChannels) + " channels busy, '" +
                     clip->name() + "' not played");
        return 0;
    }
    // The level is set before the start so the first samples are not heard at the old one.
    Mix_Volume(ch, MixerVolume(volume));
    // The mixer counts repeats, not plays: 0 plays once, -1 repeats until halted.
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        Log::Error("Audio: cannot play clip '" + clip->name() + "': " + Mix_GetError());
        return 0;
    }
    const VoiceId id = NewVoiceId();
    // Overwrites the id of whichever voice had the channel before, which is what makes that voice
    // count as ended. Both records are written only after the start succeeded.
    channelVoice_[size_t(ch)] = id;
    voices_[id] = Voice{clip, ch};
    return id;
}

void SdlMixerBackend::Stop(VoiceId voice) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_HaltChannel(ch);
    // Erased even when the sound has already ended, so the clip is released without waiting for
    // Update.
    voices_.erase(voice);
}

void SdlMixerBackend::SetPaused(VoiceId voice, bool paused) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    if (paused)
        Mix_Pause(ch);
    else
        Mix_Resume(ch);
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_Volume(ch, MixerVolume(volume));
}

bool SdlMixerBackend::IsAlive(VoiceId voice) {
    return ChannelOf(voice) >= 0;
}

// The mixer does not report ended sounds to this class, so they are found by asking here. This
// keeps changes to `voices_` out of the mixer thread, and the map needs no lock.
void SdlMixerBackend::Update(double) {
    // Finished voices let go of their clips.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (ChannelOf(it->first) < 0)
            it = voices_.erase(it);
        else
            ++it;
    }
}

}  // namespace hc
