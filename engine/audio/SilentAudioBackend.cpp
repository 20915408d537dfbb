// The silent output: voice bookkeeping and the record of requests.
#include <algorithm>
#include <atomic>

#include "engine/audio/AudioBackend.h"

namespace hc {

// Ids count up from 1 in one atomic counter shared by the whole process, so no two backends hand
// out the same id, and 0 stays free for Play to return when it is given no clip.
VoiceId NewVoiceId() {
    static std::atomic<VoiceId> next{1};
    return next++;
}

std::string_view ToString(SilentAudioBackend::Action action) {
    switch (action) {
        case SilentAudioBackend::Action::Start:
            return "start";
        case SilentAudioBackend::Action::Stop:
            return "stop";
        case SilentAudioBackend::Action::Pause:
            return "pause";
        case SilentAudioBackend::Action::Resume:
            return "resume";
        case SilentAudioBackend::Action::Volume:
            return "volume";
        case SilentAudioBackend::Action::End:
            return "end";
    }
    return "?";
}

void SilentAudioBackend::Note(Action action, VoiceId id, const Voice& v) {
    events_.push_back(Event{action, id, v.clip ? v.clip->name() : std::string(), v.volume, v.loop});
}

VoiceId SilentAudioBackend::Play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip) return 0;
    const VoiceId id = NewVoiceId();
    Voice v{clip, std::clamp(volume, 0.f, 1.f), loop, false, clip->lengthSeconds()};
    // Noted before the emplace below moves v away; afterwards v.clip would be null and the event
    // would carry an empty name.
    Note(Action::Start, id, v);
    voices_.emplace(id, std::move(v));
    return id;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Note(Action::Stop, voice, it->second);
    voices_.erase(it);
}

void SilentAudioBackend::SetPaused(VoiceId voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.paused == paused) return;
    it->second.paused = paused;
    Note(paused ? Action::Pause : Action::Resume, voice, it->second);
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    // Clamping comes before the comparison, so asking for 1.5 on a voice already at 1 counts as no
    // change and leaves no event.
    volume = std::clamp(volume, 0.f, 1.f);
    if (it == voices_.end() || it->second.volume == volume) return;
    it->second.volume = volume;
    Note(Action::Volume, voice, it->second);
}

void SilentAudioBackend::Update(double seconds) {
    // Ends are noted in voice order so the record does not depend on hash order.
    std::vector<VoiceId> ended;
    for (auto& [id, v] : voices_) {
        // Paused and looping voices keep their remaining time, so a looping voice leaves the map
        // only through Stop.
        if (v.paused || v.loop) continue;
        v.left -= seconds;
        // The margin absorbs rounding: in double arithmetic, taking 0.1 from 1.0 ten times leaves
        // about 1.4e-16, which must still count as finished. Ids are only collected here, because
        // erasing inside this loop would invalidate its iterator.
        if (v.left <= 1e-9) ended.push_back(id);
    }
    std::sort(ended.begin(), ended.end());
    for (VoiceId id : ended) {
        Note(Action::End, id, voices_.at(id));
        voices_.erase(id);
    }
}

// An unknown or ended voice gives -1, which the 0 to 1 clamp keeps distinct from a voice that is
// merely silent.
float SilentAudioBackend::VolumeOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1.f : it->second.volume;
}

bool SilentAudioBackend::IsPaused(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.paused;
}

}  // namespace hc
