// Music and effects follow the player's switches and the services' music pause: switches are
// stored at once, music off keeps the players running silently, a rewarded video silences the
// music and it comes back afterwards, and effects off means no tap, find or win sound.
#include "game/services/SoundManager.h"

#include <gtest/gtest.h>

#include "engine/core/BuildPaths.h"
#include "game/framework/Button.h"
#include "game/framework/LocalStorage.h"
#include "game/scenes/LoadingScene.h"
#include "game/services/Init.h"
#include "tests/game/app/GameFixture.h"
#include "tests/support/TestPaths.h"

namespace hc::game::testing {
namespace {

class SoundManagerTest : public GameTest {
protected:
    // Init is created before the sound manager, and tests of the services' pause reach it through
    // Init::Instance(). Stored switches and the sounds folder must be set before this call,
    // because the manager picks them up while it is being built.
    SoundManager& Start() {
        CreateObject("Init")->AddComponent<Init>();
        SoundManager* s = BuildSoundManager();
        return *s;
    }
    // The pointers are borrowed from the manager and may be null; ExpectVolumes checks for that
    // before it reads a volume.
    std::vector<AudioSource*> Players(SoundManager& s) {
        return {s.lobbyAudioSource.get(), s.selectLevelAudioSource.get(), s.bg1AudioSource.get(),
                s.bg2AudioSource.get()};
    }
    // A failed ASSERT in here leaves only this helper, not the test that called it, so the test's
    // later lines still run.
    void ExpectVolumes(SoundManager& s, float v) {
        for (AudioSource* p : Players(s)) {
            ASSERT_NE(p, nullptr);
            EXPECT_FLOAT_EQ(p->volume(), v);
        }
    }
    // Counts Start events by clip name since the backend's events were last cleared. Volume
    // changes do not count, which lets a test tell a clip that was unmuted from one that was
    // started again.
    int Starts(const std::string& clip) {
        int n = 0;
        for (const auto& e : silent->events())
            if (e.action == SilentAudioBackend::Action::Start && e.clip == clip) ++n;
        return n;
    }
    // The -1 default separates a key that was never written from a stored 0.
    int Int(const char* key) { return h.store->GetInt(key, -1); }
};

TEST_F(SoundManagerTest, FreshInstallationHasEverythingOnAndTheLobbyMusicPlaying) {
    SoundManager& s = Start();
    EXPECT_TRUE(s.IsSoundEnable());
    EXPECT_TRUE(s.IsMusicEnable());
    ASSERT_TRUE(s.lobbyAudioSource->clip()) << "the shipped music_lobby clip";
    EXPECT_TRUE(s.lobbyAudioSource->IsPlaying());
    EXPECT_FALSE(s.selectLevelAudioSource->IsPlaying());  // only the lobby player is started
    ExpectVolumes(s, 1);
    // The manager has to live in the engine's persistent scene, not in whichever ordinary scene
    // was current when it was built.
    EXPECT_TRUE(s.sceneObject().scene() == &h.engine.scenes().persistent());
}

TEST_F(SoundManagerTest, StoredSwitchesAreReadAtStart) {
    h.store->SetInt(StoredKeys::kIsSoundOn, 0);
    h.store->SetInt(StoredKeys::kIsMusicOn, 7);  // only 1 counts as on
    SoundManager& s = Start();
    EXPECT_FALSE(s.IsSoundEnable());
    EXPECT_FALSE(s.IsMusicEnable());
    EXPECT_FALSE(s.lobbyAudioSource->IsPlaying());
}

TEST_F(SoundManagerTest, MusicOffSilencesWithoutStoppingAndOnRestores) {
    SoundManager& s = Start();
    s.IsMusicEnable(false);
    EXPECT_EQ(Int(StoredKeys::kIsMusicOn), 0);
    ExpectVolumes(s, 0);
    EXPECT_TRUE(s.lobbyAudioSource->IsPlaying());
    // Taken while the music is muted but still playing. Turning it on again may change only the
    // volume; a restart of the clip would make the later count one higher.
    const int startsBefore = Starts(s.lobbyAudioSource->clip()->name());
    s.IsMusicEnable(true);
    EXPECT_EQ(Int(StoredKeys::kIsMusicOn), 1);
    ExpectVolumes(s, 1);
    EXPECT_EQ(Starts(s.lobbyAudioSource->clip()->name()), startsBefore) << "it was still playing";
}

TEST_F(SoundManagerTest, MusicTurnedOnLaterStartsTheLobby) {
    // With the switch off at start the lobby player was never started, so turning music on has to
    // start it and not just raise the volume.
    h.store->SetInt(StoredKeys::kIsMusicOn, 0);
    SoundManager& s = Start();
    EXPECT_FALSE(s.lobbyAudioSource->IsPlaying());
    s.IsMusicEnable(true);
    EXPECT_TRUE(s.lobbyAudioSource->IsPlaying());
}

TEST_F(SoundManagerTest, RewardedVideoPausesTheMusicAndGivesItBackOnAFreshInstallation) {
    SoundManager& s = Start();
    // No switch has been stored, so giving the music back has to work from the default. A lookup
    // that took the missing key for off would leave the volumes at 0.
    ASSERT_FALSE(h.store->HasKey(StoredKeys::kIsMusicOn));
    auto& services = h.engine.Service<LocalPublisherServices>();
    // Half a second is about 30 frames of 1/60 s, so the video is still running at the check three
    // frames in, and the limit of 300 frames leaves ample room for it to end.
    services.SetVideoSeconds(0.5);
    bool watched = false, done = false;
    services.ShowRewardedVideo("Hint", [&](bool w) {
        watched = w;
        done = true;
    });
    h.Step(3);
    ASSERT_TRUE(services.VideoState().playing);
    ExpectVolumes(s, 0);
    EXPECT_TRUE(Init::Instance()->PauseMusic());
    ASSERT_TRUE(h.StepUntil([&] { return done; }, 300));
    // Two more frames after the callback, so that the checks do not depend on the pause being
    // lifted before or inside the callback itself.
    h.Step(2);
    EXPECT_TRUE(watched);
    EXPECT_FALSE(Init::Instance()->PauseMusic());
    ExpectVolumes(s, 1);
    EXPECT_TRUE(s.lobbyAudioSource->IsPlaying());
}

TEST_F(SoundManagerTest, VideoEndingWithMusicOffKeepsItSilent) {
    SoundManager& s = Start();
    // The switch goes off before the video, so the volumes must be 0 after it too: the end of the
    // services' pause may not override the player's choice.
    s.IsMusicEnable(false);
    auto& services = h.engine.Service<LocalPublisherServices>();
    services.SetVideoSeconds(0.2);
    bool done = false;
    services.ShowRewardedVideo("Hint", [&](bool) { done = true; });
    ASSERT_TRUE(h.StepUntil([&] { return done; }, 300));
    h.Step(2);
    ExpectVolumes(s, 0);
}

TEST_F(SoundManagerTest, MusicPausedByTheServicesDoesNotStartOnItsOwn) {
    CreateObject("Init")->AddComponent<Init>();
    h.store->SetInt(StoredKeys::kIsMusicOn, 0);
    SoundManager* s = BuildSoundManager();
    // Raises the services' event directly instead of showing a video, so the pause stays in force
    // for the rest of the test.
    h.engine.Service<LocalPublisherServices>().MusicPauseChanged.Raise(true);
    s->IsMusicEnable(true);  // the player turns music on during the video
    EXPECT_FALSE(s->lobbyAudioSource->IsPlaying());
    // The volumes follow the switch even during the pause, going to 1, while starting the lobby
    // player is held back.
    ExpectVolumes(*s, 1);
}

TEST_F(SoundManagerTest, EffectsFollowTheSoundSwitch) {
    SoundManager& s = Start();
    ASSERT_TRUE(s.tapClip && s.winClip && s.completeStepClip && s.finalStepClip);
    // A framework button click raises the hub's click, which plays the tap.
    SceneObject* b = CreateObject("Button");
    ui::PointerEventData click;
    b->AddComponent<Button>()->OnPointerClick(click);
    EXPECT_EQ(Starts(s.tapClip->name()), 1);
    s.PlaySfx(s.winClip);
    s.PlayFinalItemCollectSfx();
    EXPECT_EQ(Starts(s.winClip->name()), 1);
    EXPECT_EQ(Starts(s.finalStepClip->name()), 1);

    s.IsSoundEnable(false);
    EXPECT_EQ(Int(StoredKeys::kIsSoundOn), 0);
    // Drops the starts made while sound was on; the loop below accepts no Start event at all,
    // whichever clip it names.
    silent->ClearEvents();
    b->GetComponent<Button>()->OnPointerClick(click);
    s.PlaySfx(s.winClip);
    s.PlaySfx(s.completeStepClip);
    s.PlayFinalItemCollectSfx();
    for (const auto& e : silent->events())
        EXPECT_NE(e.action, SilentAudioBackend::Action::Start) << e.clip;
    s.IsSoundEnable(true);
    EXPECT_EQ(Int(StoredKeys::kIsSoundOn), 1);
}

TEST_F(SoundManagerTest, MissingClipsAreReportedOnceAndPlayNothing) {
    SoundCollection::SetSoundsFolder(std::string(hc::testing::BinaryDir()) + "/no-such-sounds");
    SoundManager& s = Start();
    // The folder is static state, so it is put back as soon as the manager has been built. Left
    // alone, it would make later tests in this process look for their clips in the missing folder.
    SoundCollection::SetSoundsFolder(std::filesystem::path(hc::SourceDir()) / "content" / "sounds");
    EXPECT_FALSE(s.tapClip);
    EXPECT_FALSE(s.lobbyAudioSource->IsPlaying());
    // With empty clips the tap and the music switch must do nothing harmful, and they must not add
    // a second warning to the one logged while loading.
    s.OnButtonClicked();
    s.IsMusicEnable(false);
    s.IsMusicEnable(true);
    int warnings = 0;
    for (const LogEntry& e : h.log.Entries())
        if (e.message.find("Sounds not found") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(h.log.Contains("music_lobby"));
}

TEST_F(SoundManagerTest, ASecondManagerFromAnotherSceneGoesAway) {
    SoundManager& first = Start();
    // Held by reference from the start: a raw pointer to the copy dangles once it is gone.
    Ref<SoundManager> copy(BuildSoundManager());
    // The duplicate's destruction is checked only after a frame has been stepped, not straight
    // after it was built.
    h.Step(1);
    EXPECT_EQ(SoundManager::instance.get(), &first);
    EXPECT_FALSE(copy) << "the copy's object is destroyed";
    // One tap per click: the copy did not subscribe.
    silent->ClearEvents();
    // The direct call plays one tap and the event plays one per subscriber, so 1 + 1 = 2. A copy
    // still subscribed would make it 3.
    first.OnButtonClicked();
    Events::OnButtonClicked();
    EXPECT_EQ(Starts(first.tapClip->name()), 2);
}

}  // namespace
}  // namespace hc::game::testing
