// AudioSource: the component's side of voices; the AudioService does the playing.
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace hc {
namespace {
// Stopping must not create the service (or open a device) during shutdown or teardown.
AudioService* Existing() {
    // Both steps may come back empty, so every caller has to cope with nullptr.
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindService<AudioService>() : nullptr;
}
}  // namespace

// Setting the same clip again leaves it playing. Otherwise the clip's voice is stopped and the
// pause forgotten, while one-shots play on. The new clip waits for Play().
void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    if (voice_) {
        if (AudioService* s = Existing()) s->Stop(voice_);
        voice_ = 0;
        paused_ = false;
    }
    clip_ = std::move(clip);
}

float AudioSource::Effective(float scale) const {
    return mute_ ? 0.f : std::clamp(volume_ * scale, 0.f, 1.f);
}

// The setting is stored even when there is no service yet. Each one-shot is levelled with its own
// scale: at volume 0.5, one started with scale 0.5 goes to 0.25. Voices that have ended are
// ignored further down.
void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    AudioService* s = Existing();
    if (!s) return;
    s->SetVolume(voice_, Effective(1));
    for (auto& [voice, scale] : oneShots_) s->SetVolume(voice, Effective(scale));
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    // Setting the unchanged volume again pushes the new effective level to every voice.
    SetVolume(volume_);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("Audio: cannot ") + what + " on the disabled source '" +
                 sceneObject().name() + "'");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    AudioService& s = Engine::Current().Service<AudioService>();
    // The old voice goes first, because overwriting its id would leave it sounding with nothing to
    // stop it by.
    s.Stop(voice_);
    voice_ = 0;
    paused_ = false;
    if (!clip_) {
        Log::Warning("Audio: the source '" + sceneObject().name() + "' has no clip to play");
        return;
    }
    // Gives 0 when the output cannot play the clip, and the source then simply counts as not
    // playing.
    voice_ = s.backend().Play(clip_, Effective(1), loop_);
}

// The fields are reset even when no service exists, so the source never keeps ids of voices it has
// given up.
void AudioSource::Stop() {
    if (AudioService* s = Existing()) {
        s->Stop(voice_);
        for (auto& [voice, scale] : oneShots_) s->Stop(voice);
    }
    voice_ = 0;
    paused_ = false;
    oneShots_.clear();
}

void AudioSource::Pause() {
    AudioService* s = Existing();
    // Only a live voice can be paused; otherwise `paused_` would be set with nothing to resume.
    if (!s || !s->IsAlive(voice_) || paused_) return;
    s->SetPaused(voice_, true);
    paused_ = true;
}

void AudioSource::UnPause() {
    AudioService* s = Existing();
    if (!s || !paused_) return;
    s->SetPaused(voice_, false);
    paused_ = false;
}

bool AudioSource::IsPlaying() const {
    AudioService* s = Existing();
    return s && !paused_ && s->IsAlive(voice_);
}

// The flag alone is not enough: the voice may be gone while it is still set, for instance after
// the output was replaced.
bool AudioSource::IsPaused() const {
    AudioService* s = Existing();
    return s && paused_ && s->IsAlive(voice_);
}

// One-shots end without telling the source, so dead ids are swept out before each new one is
// added. Without a service all of them count as dead.
void AudioSource::PruneOneShots() {
    AudioService* s = Existing();
    std::erase_if(oneShots_, [&](const auto& v) { return !s || !s->IsAlive(v.first); });
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!CanPlay("play a one-shot")) return;
    if (!clip) {
        Log::Warning("Audio: the source '" + sceneObject().name() + "' was given no clip to play");
        return;
    }
    AudioService& s = Engine::Current().Service<AudioService>();
    PruneOneShots();
    // Kept without an upper limit, since Effective clamps the product. The raw scale is stored so
    // that later volume changes start from it and not from an already clamped level.
    const float scale = std::max(volumeScale, 0.f);
    if (const VoiceId v = s.backend().Play(clip, Effective(scale), false))
        oneShots_.emplace_back(v, scale);
}

// Stop looks up the service without creating it, so this also works during teardown.
void AudioSource::OnDisable() {
    Stop();
}

}  // namespace hc
