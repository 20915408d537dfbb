// Sources on scene objects, played through the silent output so every request can be checked.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "tests/engine/audio/TestClips.h"
#include "tests/support/Harness.h"

namespace hc {
namespace {

using Action = SilentAudioBackend::Action;

std::vector<std::string> Describe(const SilentAudioBackend& b) {
    std::vector<std::string> out;
    for (const auto& e : b.events()) {
        char volume[16];
        std::snprintf(volume, sizeof volume, "%.2f", e.volume);
        out.push_back(std::string(ToString(e.action)) + " " + e.clip + " " + volume +
                      (e.loop ? " loop" : ""));
    }
    return out;
}

// Members initialize in declaration order: the backend is swapped through `audio`, and `source`
// needs `player`. Keep that order when adding fields.
class AudioSourceTest : public testing::HarnessTest {
protected:
    AudioService& audio = h.engine.Service<AudioService>();
    SilentAudioBackend& silent = audio.UseSilentBackend();
    AudioClipPtr tap = AudioClip::FromBytes("tap", test::SineWav(100));  // 6 frames
    AudioClipPtr music = AudioClip::FromBytes("lobby", test::SineWav(500));
    SceneObject* player = h.Make("Player");
    AudioSource* source = player->AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, PlayRunsToTheClipsEndUnlessLooping) {
    source->SetClip(tap);
    source->SetVolume(0.5f);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // The clip lasts 0.1 s, so it is still running at 0.05 s and has ended by 0.15 s.
    h.StepSeconds(0.05);
    EXPECT_TRUE(source->IsPlaying());
    h.StepSeconds(0.1);
    EXPECT_FALSE(source->IsPlaying());

    source->SetLoop(true);
    source->Play();
    // Ten clip lengths pass, yet the list below has one looped start and no end, so repeats are
    // not reported as events.
    h.StepSeconds(1.0);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Describe(silent),
              (std::vector<std::string>{"start tap 0.50", "end tap 0.50", "start tap 0.50 loop",
                                        "stop tap 0.50 loop"}));
}

TEST_F(AudioSourceTest, PlayAgainRestartsAndANewClipStopsTheOldOne) {
    source->SetClip(music);
    source->Play();
    // Playing again while the clip runs stops the first voice before starting another, hence the
    // stop between the two starts.
    source->Play();
    // Changing the clip stops the old voice but starts nothing, so "tap" never appears in the
    // events.
    source->SetClip(tap);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Describe(silent), (std::vector<std::string>{"start lobby 1.00", "stop lobby 1.00",
                                                          "start lobby 1.00", "stop lobby 1.00"}));
    EXPECT_EQ(silent.AliveCount(), 0u);
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyWhilePlaying) {
    source->SetClip(music);
    source->SetLoop(true);
    source->Play();
    source->SetVolume(0.25f);
    source->SetMute(true);
    EXPECT_TRUE(source->IsPlaying());  // muted sources keep running
    // Muting sent volume 0.00 without losing the source's own 0.25, which is sent again here.
    source->SetMute(false);
    // Values above 1 are clamped, both in the getter and in the event sent to the output.
    source->SetVolume(7.f);
    EXPECT_FLOAT_EQ(source->volume(), 1.f);
    EXPECT_EQ(Describe(silent),
              (std::vector<std::string>{"start lobby 1.00 loop", "volume lobby 0.25 loop",
                                        "volume lobby 0.00 loop", "volume lobby 0.25 loop",
                                        "volume lobby 1.00 loop"}));
}

TEST_F(AudioSourceTest, PausedClipsHoldTheirPlace) {
    source->SetClip(tap);
    source->Play();
    h.StepSeconds(0.05);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // This second is ten times the clip's length; had paused time counted, the clip would be over
    // before UnPause.
    h.StepSeconds(1.0);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    // About 0.05 s was left at the pause, so this step runs past the end. The last event must be
    // End, which tells a natural finish from a stop.
    h.StepSeconds(0.1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(silent.events().back().action, Action::End);
}

TEST_F(AudioSourceTest, OneShotsOverlapScaleWithVolumeAndStopWithTheSource) {
    source->SetClip(music);
    source->SetLoop(true);
    source->SetVolume(0.5f);
    source->Play();
    // A one-shot's volume is the source volume times its own scale: 0.5 * 0.5 = 0.25 here, and 0.5
    // * 1 = 0.50 for the next call. Neither inherits the source's loop flag.
    source->PlayOneShot(tap, 0.5f);
    source->PlayOneShot(tap);
    EXPECT_EQ(silent.AliveCount(), 3u);
    // Running one-shots are rescaled too, keeping their own factor: 0.25 becomes 0.50 and 0.50
    // becomes 1.00.
    source->SetVolume(1.f);
    source->Stop();
    EXPECT_EQ(silent.AliveCount(), 0u);
    EXPECT_EQ(Describe(silent), (std::vector<std::string>{
                                    "start lobby 0.50 loop", "start tap 0.25", "start tap 0.50",
                                    "volume lobby 1.00 loop", "volume tap 0.50", "volume tap 1.00",
                                    "stop lobby 1.00 loop", "stop tap 0.50", "stop tap 1.00"}));
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheObjectStopsEverything) {
    // Each `act` silences the source in a different way, and it gets the parent, object and
    // component so that it can act at any level.
    struct Case {
        const char* name;
        std::function<void(SceneObject* parent, SceneObject* object, AudioSource* s)> act;
    } cases[] = {
        {"object deactivated",
         [](SceneObject*, SceneObject* o, AudioSource*) { o->SetActive(false); }},
        {"parent deactivated",
         [](SceneObject* p, SceneObject*, AudioSource*) { p->SetActive(false); }},
        {"component disabled",
         [](SceneObject*, SceneObject*, AudioSource* s) { s->SetEnabled(false); }},
        {"object destroyed", [](SceneObject*, SceneObject* o, AudioSource*) { Destroy(o); }},
        {"component destroyed",
         [](SceneObject*, SceneObject*, AudioSource* s) { DestroyImmediate(s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* parent = h.Make("Parent");
        SceneObject* object = h.Make("Music", parent);
        auto* s = object->AddComponent<AudioSource>();
        s->SetClip(music);
        s->SetLoop(true);
        s->Play();
        s->PlayOneShot(tap);
        ASSERT_EQ(silent.AliveCount(), 2u);
        c.act(parent, object, s);
        // One frame is shorter than the 0.1 s one-shot, and the music loops, so neither voice
        // could have ended by itself before the check.
        h.Step();
        EXPECT_EQ(silent.AliveCount(), 0u);
        // The count covers the whole backend, so each case must clean up for the next one to find
        // exactly two voices.
        DestroyImmediate(parent);
    }
}

TEST_F(AudioSourceTest, ADisabledSourceOrAMissingClipPlaysNothingAndSaysWhy) {
    source->Play();
    EXPECT_TRUE(h.log.Contains("'Player' has no clip", LogLevel::Warning));
    // Deactivated before the clip is set, so the remaining reason to refuse is the disabled
    // source, not a lack of clip.
    player->SetActive(false);
    source->SetClip(tap);
    source->Play();
    source->PlayOneShot(tap);
    EXPECT_TRUE(h.log.Contains("disabled source 'Player'", LogLevel::Warning));
    EXPECT_TRUE(silent.events().empty());
    player->SetActive(true);
    EXPECT_FALSE(source->IsPlaying());  // enabling again does not replay
}

TEST_F(AudioSourceTest, TheServicePlaysEffectsOnItsOwn) {
    EXPECT_NE(audio.PlayOneShot(tap, 0.8f), 0u);
    // A null clip yields voice id 0, meaning nothing started, and leaves no event in the list
    // below.
    EXPECT_EQ(audio.PlayOneShot(nullptr), 0u);
    EXPECT_EQ(Describe(silent), (std::vector<std::string>{"start tap 0.80"}));
}

// No device: the first sound opens the output, which falls back to silence, said once.
TEST(AudioServiceTest, WithoutADeviceTheGamePlaysSilentlyAndSaysSoOnce) {
    testing::Harness h;
    AudioService& audio = h.engine.Service<AudioService>();
    int attempts = 0;
    // The factory fails by returning null and filling `error`; that text must reappear in the
    // warning checked below.
    audio.SetBackendFactory([&](std::string& error) -> std::unique_ptr<AudioBackend> {
        ++attempts;
        error = "no such device";
        return nullptr;
    });
    AudioClipPtr tap = AudioClip::FromBytes("tap", test::SineWav(100));
    auto* source = h.Make("Sfx")->AddComponent<AudioSource>();
    source->SetClip(tap);
    // Adding a source and giving it a clip does not open the output; the first play request does.
    EXPECT_FALSE(audio.HasBackend());
    for (int i = 0; i < 3; ++i) {
        source->Play();
        audio.PlayOneShot(tap);
        h.Step();
    }
    // Six play requests were made, but the failed opening is not retried and its warning is not
    // repeated.
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(audio.backend().Name(), "silent");
    EXPECT_EQ(h.log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(
        h.log.Contains("no audio device could be opened (no such device)", LogLevel::Warning));
    auto* silent = dynamic_cast<SilentAudioBackend*>(&audio.backend());
    ASSERT_TRUE(silent);
    // The sound that triggered the opening is not lost: it is played on the fallback.
    EXPECT_EQ(silent->events().front().clip, "tap");
}

// The same through SDL itself, with an audio driver that does not exist.
TEST(AudioServiceTest, AnUnavailableSdlDriverFallsBackToSilence) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the string that getenv returned; afterwards `old` is
    // only compared with null.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "hc-no-such-driver", 1);
    {
        // The inner scope destroys the harness and its audio service before the driver variable is
        // restored.
        testing::Harness h;
        AudioService& audio = h.engine.Service<AudioService>();
        audio.PlayOneShot(AudioClip::FromBytes("tap", test::SineWav(100)));
        audio.PlayOneShot(AudioClip::FromBytes("tap", test::SineWav(100)));
        EXPECT_EQ(audio.backend().Name(), "silent");
        EXPECT_EQ(h.log.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(h.log.Contains("plays silently", LogLevel::Warning));
    }
    // A variable that was unset before must be removed, not left with a value, so that later tests
    // see the environment they started with.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace hc
