/*
 * Reads the two switches from the store, hands the clips to the four music sources and starts the
 * lobby track, then follows the services' pause signal; button clicks are heard from early in
 * OnCreate. Effects go out as one-shots and are dropped while the sound switch is off. Music is
 * silenced through the volume. A pause leaves isMusicEnable and the stored switch as the player
 * set them.
 */
#include "game/services/SoundManager.h"

#include "engine/store/SettingsStore.h"
#include "game/framework/Events.h"
#include "game/framework/LocalStorage.h"
#include "game/services/GameServices.h"
#include "game/services/Init.h"

namespace hc::game {

namespace {
SettingsStore& Store() {
    return Engine::Current().store();
}
bool StoredOn(const char* key) {
    return IsFlagSet(Store().GetInt(key, StoredKeys::kSettingOnDefault));
}
}  // namespace

void SoundManager::OnCreate() {
    Singleton<SoundManager>::OnCreate();
    if (instance.get() != this) return;  // the first manager of the run stays; this copy goes
    Engine::Current().Service<AudioService>();
    isSoundEnable = StoredOn(StoredKeys::kIsSoundOn);
    isMusicEnable = StoredOn(StoredKeys::kIsMusicOn);
    buttonClicked_ = Events::ButtonClicked.Add(this, &SoundManager::OnButtonClicked);

    if (loadClipsOnCreate) LoadClips();
    isMusicLoaded = true;
    if (SoundCollection* c = soundCollection.get()) {
        // The sources need their clips before PlayLobbyMusic runs below, because it gives up when
        // the lobby source has none.
        if (AudioSource* s = lobbyAudioSource.get()) s->SetClip(c->lobbyMusic);
        if (AudioSource* s = selectLevelAudioSource.get()) s->SetClip(c->musicCool);
        if (AudioSource* s = bg1AudioSource.get()) s->SetClip(c->bg1);
        if (AudioSource* s = bg2AudioSource.get()) s->SetClip(c->bg2);
    }
    // The music pause is heard by Init first, so Init must exist before this subscribes.
    Init::Instance();
    PlayLobbyMusic();
    KeepAcrossScenes();
    musicPause_ =
        GameServices::MusicPauseChanged().Connect([this](bool pause) { MusicPauseChanged(pause); });
}

void SoundManager::OnDestroy() {
    Singleton<SoundManager>::OnDestroy();
}

void SoundManager::LoadClips() {
    std::vector<std::string> missing;
    tapClip = SoundCollection::LoadClip(SoundPaths::kTap, missing);
    completeStepClip = SoundCollection::LoadClip(SoundPaths::kCompleteStep, missing);
    finalStepClip = SoundCollection::LoadClip(SoundPaths::kFinalStep, missing);
    winClip = SoundCollection::LoadClip(SoundPaths::kWin, missing);
    if (SoundCollection* c = soundCollection.get()) c->LoadMusic(missing);
    SoundCollection::ReportMissing(missing);
}

void SoundManager::IsSoundEnable(bool value) {
    isSoundEnable = value;
    Store().SetInt(StoredKeys::kIsSoundOn, value ? 1 : 0);
}

void SoundManager::IsMusicEnable(bool value) {
    // Set ahead of OnMusicEnable, since PlayLobbyMusic tests this flag and would refuse to start
    // on the old value.
    isMusicEnable = value;
    Store().SetInt(StoredKeys::kIsMusicOn, value ? 1 : 0);
    if (value)
        OnMusicEnable();
    else
        OnMusicDisable();
}

void SoundManager::PlaySfx(const AudioClipPtr& clip) {
    if (!isSoundEnable || !clip) return;
    Engine::Current().Service<AudioService>().PlayOneShot(clip);
}

void SoundManager::PlayFinalItemCollectSfx() {
    if (isSoundEnable) PlaySfx(finalStepClip);
}

void SoundManager::PlayLobbyMusic() {
    AudioSource* lobby = lobbyAudioSource.get();
    if (!isMusicEnable || !isMusicLoaded || !lobby || !lobby->clip()) return;
    // When a pause ends, Init must have cleared its flag before MusicPauseChanged leads here, or
    // the lobby track would not start.
    if (Init* init = Init::Instance(); init && init->PauseMusic()) return;
    // A track that is already running, perhaps at volume 0, is not started over.
    if (!lobby->IsPlaying()) lobby->Play();
}

void SoundManager::OnMusicEnable() {
    // All the sources get their volume back, but just the lobby track is started.
    for (AudioSource* s : MusicPlayers()) s->SetVolume(1);
    PlayLobbyMusic();
}

void SoundManager::OnMusicDisable() {
    for (AudioSource* s : MusicPlayers()) s->SetVolume(0);
}

void SoundManager::OnButtonClicked() {
    if (isSoundEnable) PlaySfx(tapClip);
}

// The end of a pause asks the store for the player's switch, so music that was turned off stays
// off after the video.
void SoundManager::MusicPauseChanged(bool pause) {
    if (pause)
        OnMusicDisable();
    else if (StoredOn(StoredKeys::kIsMusicOn))
        OnMusicEnable();
}

// The references are resolved anew on each call, and empty ones are left out.
std::vector<AudioSource*> SoundManager::MusicPlayers() const {
    std::vector<AudioSource*> out;
    for (const Ref<AudioSource>* r :
         {&lobbyAudioSource, &selectLevelAudioSource, &bg1AudioSource, &bg2AudioSource})
        if (AudioSource* s = r->get()) out.push_back(s);
    return out;
}

}  // namespace hc::game
