// Music and sound effects, for the whole run: the player's sound and music switches (stored at
// every change), the tap sound of every framework button, the effects of play, and the lobby
// music, which falls silent while the publisher services ask for it (a video is showing).
// Turning music off keeps the players running at volume 0, so music resumes where it was.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Signal.h"
#include "game/framework/Singleton.h"
#include "game/services/SoundCollection.h"

namespace hc::game {

class SoundManager : public Singleton<SoundManager> {
public:
    bool isSoundEnable = true;
    bool isMusicEnable = true;
    AudioClipPtr tapClip, completeStepClip, finalStepClip, winClip;
    Ref<AudioSource> lobbyAudioSource, selectLevelAudioSource, bg1AudioSource, bg2AudioSource;
    bool isMusicLoaded = false;
    Ref<SoundCollection> soundCollection;
    // On creation, read the clips from the sounds folder (tests hand in their own instead).
    bool loadClipsOnCreate = true;

    bool IsSoundEnable() const { return isSoundEnable; }
    void IsSoundEnable(bool value);
    bool IsMusicEnable() const { return isMusicEnable; }
    void IsMusicEnable(bool value);

    // Once, when effects are on.
    void PlaySfx(const AudioClipPtr& clip);
    void PlayFinalItemCollectSfx();
    void PlayLobbyMusic();
    void OnMusicEnable();
    void OnMusicDisable();
    void OnButtonClicked();

    // Gives the effect clips and the collection's music their files; every clip that is not
    // there is named in one warning.
    void LoadClips();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void MusicPauseChanged(bool pause);
    std::vector<AudioSource*> MusicPlayers() const;
    Connection buttonClicked_, musicPause_;
};

}  // namespace hc::game
