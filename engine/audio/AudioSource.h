// A sound player on a scene object: one clip with its volume, loop and mute settings, plus any
// number of overlapping one-shots. Everything it plays stops when its object is disabled or
// destroyed.
#pragma once

#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace hc {

class AudioSource : public Component {
public:
    const AudioClipPtr& clip() const { return clip_; }
    // A new clip stops the one playing.
    void SetClip(AudioClipPtr clip);

    float volume() const { return volume_; }
    // Clamped to 0..1; applies at once to what is playing, one-shots included.
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    // Takes effect at the next Play().
    void SetLoop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; }
    // A muted source keeps playing at zero volume.
    void SetMute(bool mute);

    // Starts the clip from the beginning (restarting it if it plays). A disabled source or one
    // without a clip plays nothing and says why in the log.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();
    // The clip is sounding: started, not paused, not stopped, not at its end.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Plays `clip` once over whatever else plays, at volume × volumeScale.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);

protected:
    void OnDisable() override;

private:
    bool CanPlay(const char* what) const;
    float Effective(float scale) const;
    void PruneOneShots();

    AudioClipPtr clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    VoiceId voice_ = 0;
    bool paused_ = false;
    std::vector<std::pair<VoiceId, float>> oneShots_;  // voice, volume scale
};

}  // namespace hc
