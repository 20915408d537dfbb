// The speakers, through SDL_mixer. Every clip is decoded into a chunk the first time it plays
// (music loops too: clips are short enough that streaming would buy nothing), and each voice
// gets a mixer channel of its own; the channel count grows when all are busy.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace hc {

class SdlMixerBackend final : public AudioBackend {
public:
    // Opens the default audio device; nullptr with `error` set when there is none.
    static std::unique_ptr<SdlMixerBackend> Open(std::string& error);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string_view Name() const override { return "SDL_mixer"; }
    VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsAlive(VoiceId voice) override;
    void Update(double seconds) override;

    int ChannelCount() const;

private:
    SdlMixerBackend() = default;
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    int FreeChannel();
    // The channel `voice` still owns, or -1.
    int ChannelOf(VoiceId voice);

    struct Cached {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        AudioClipPtr clip;  // keeps the chunk's clip alive while it sounds
        int channel;
    };
    std::unordered_map<const AudioClip*, Cached> chunks_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelVoice_;
};

}  // namespace hc
