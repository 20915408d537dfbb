// What the audio service asks of a sound output: start, stop, pause and re-level voices. Two
// outputs exist: SDL_mixer for the speakers, and a silent one that plays nothing but keeps a
// record of what it was asked, for machines without a sound device and for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace hc {

// One playing instance of a clip. 0 is never a voice.
using VoiceId = uint64_t;
// Ids are unique across backends, so a voice of a replaced backend never names a new one.
VoiceId NewVoiceId();

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;
    // Starts `clip` at `volume` (0..1); 0 when it cannot be played (the reason is logged).
    virtual VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) = 0;
    // Unknown or finished voices are ignored by the calls below.
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // True until the voice is stopped or has played to its end (paused voices count).
    virtual bool IsAlive(VoiceId voice) = 0;
    // Once per frame, with the frame's real seconds.
    virtual void Update(double /*seconds*/) {}
};

// Plays nothing. Voices last as long as their clip would (looping ones until stopped), timed by
// Update, so a game sees the same life of a sound as with speakers.
class SilentAudioBackend final : public AudioBackend {
public:
    enum class Action { Start, Stop, Pause, Resume, Volume, End };
    struct Event {
        Action action;
        VoiceId voice;
        std::string clip;
        float volume;
        bool loop;
    };

    std::string_view Name() const override { return "silent"; }
    VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsAlive(VoiceId voice) override { return voices_.count(voice) != 0; }
    void Update(double seconds) override;

    // Everything asked so far, in order.
    const std::vector<Event>& events() const { return events_; }
    void ClearEvents() { events_.clear(); }
    size_t AliveCount() const { return voices_.size(); }
    // The volume a voice has now; negative when the voice is not alive.
    float VolumeOf(VoiceId voice) const;
    bool IsPaused(VoiceId voice) const;

private:
    struct Voice {
        AudioClipPtr clip;
        float volume;
        bool loop;
        bool paused = false;
        double left;
    };
    void Note(Action action, VoiceId id, const Voice& v);
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<Event> events_;
};

std::string_view ToString(SilentAudioBackend::Action action);

}  // namespace hc
