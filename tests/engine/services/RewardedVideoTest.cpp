// The simulated rewarded video, the start-up callback, the music pause around a video, and the
// stored consent answer.
#include <gtest/gtest.h>

#include "engine/services/Services.h"
#include "tests/support/Harness.h"

namespace hc {
namespace {

// Plays the simulated video of LocalPublisherServices on the harness's stepped clock. The music
// signal and the result callback write to one list, heard, so their order relative to each other
// is checked too. Start and show requests return before their callbacks run; those arrive on later
// frames, so a test has to step before it can hear anything. Services must be started and stepped
// once before a video is ready. The consent test works on the harness's settings store instead.
class RewardedVideoTest : public testing::HarnessTest {
protected:
    void SetUp() override {
        pause = services.MusicPauseChanged.Connect(
            [this](bool p) { heard.push_back(p ? "music paused" : "music back"); });
    }
    void Show() {
        services.ShowRewardedVideo(
            "Hint", [this](bool watched) { heard.push_back(watched ? "watched" : "not watched"); });
    }
    // The step is needed because start-up finishes between frames; before it, no video is ready.
    void Start() {
        services.StartServices();
        h.Step();
    }
    LocalPublisherServices& services = h.engine.Service<LocalPublisherServices>();
    std::vector<std::string> heard;
    Connection pause;
};

TEST_F(RewardedVideoTest, StartUpCompletesBetweenFramesNotInsideTheCall) {
    EXPECT_FALSE(services.IsRewardedVideoReady());
    bool ready = false;
    services.StartServices([&] { ready = true; });
    EXPECT_FALSE(ready);
    h.Step();
    EXPECT_TRUE(ready);
    EXPECT_TRUE(services.IsRewardedVideoReady());
}

TEST_F(RewardedVideoTest, AVideoWatchedToItsEndPausesMusicAroundIt) {
    Start();
    Show();
    EXPECT_TRUE(heard.empty());  // nothing from inside the call
    const RewardedVideoState& v = services.VideoState();
    EXPECT_TRUE(v.playing);
    EXPECT_EQ(v.placement, "Hint");
    EXPECT_DOUBLE_EQ(v.secondsLeft, LocalPublisherServices::kDefaultVideoSeconds);
    EXPECT_FALSE(services.IsRewardedVideoReady());

    h.Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"music paused"}));
    // The countdown must follow real frame time, not scaled game time, which stands still from
    // here on.
    h.engine.time().timeScale = 0;  // a paused game does not hold the video up
    h.StepSeconds(2.5);
    // A 5 second video has lost one frame of 1/60 and then 2.5 seconds, leaving about 2.483. The
    // next 2.4 leave about 0.083, still playing, and the final 0.2 pass the end.
    EXPECT_NEAR(services.VideoState().secondsLeft, 2.5 - 1.0 / 60, 1e-4);
    h.StepSeconds(2.4);
    EXPECT_EQ(heard.size(), 1u);
    h.StepSeconds(0.2);
    // Music comes back before the result is given.
    EXPECT_EQ(heard, (std::vector<std::string>{"music paused", "music back", "watched"}));
    EXPECT_FALSE(services.VideoState().playing);
    EXPECT_TRUE(services.IsRewardedVideoReady());
    h.StepSeconds(10);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(RewardedVideoTest, AClosedVideoEndsUnwatchedExactlyOnce) {
    services.SetVideoSeconds(2);
    Start();
    Show();
    h.StepSeconds(1);
    services.CloseVideo();
    EXPECT_FALSE(services.VideoState().playing);
    // A second close must add no second result.
    services.CloseVideo();
    // Runs well past the video's natural end at 2 seconds, so a countdown left active by the close
    // would show up as an extra "watched".
    h.StepSeconds(5);
    EXPECT_EQ(heard, (std::vector<std::string>{"music paused", "music back", "not watched"}));
}

TEST_F(RewardedVideoTest, ClosedInTheFrameItStartedStillPairsThePause) {
    Start();
    Show();
    // No frame has passed, so "music paused" is still undelivered; it must nevertheless come
    // first, or listeners would get a return without a pause.
    services.CloseVideo();
    h.Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"music paused", "music back", "not watched"}));
}

TEST(RewardedVideoRefusalTest, WithoutAVideoTheResultIsFalseOnceAndMusicIsNotTouched) {
    struct Case {
        const char* name;
        bool start;
        AdsMode mode;
        const char* reason;
    } cases[] = {
        {"ads none", true, AdsMode::None, "--ads none"},
        {"not started", false, AdsMode::Simulate, "not been started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness for each case, so that mode and start-up state do not carry over.
        testing::Harness h;
        auto& services = h.engine.Service<LocalPublisherServices>();
        std::vector<std::string> heard;
        auto pause = services.MusicPauseChanged.Connect([&](bool) { heard.push_back("music"); });
        services.SetAdsMode(c.mode);
        if (c.start) services.StartServices();
        h.Step();
        EXPECT_FALSE(services.IsRewardedVideoReady());
        services.ShowRewardedVideo("Hint",
                                   [&](bool w) { heard.push_back(w ? "watched" : "not watched"); });
        // Even a refusal is not answered inside the call; the false result arrives on a later
        // frame.
        EXPECT_TRUE(heard.empty());
        EXPECT_FALSE(services.VideoState().playing);
        h.StepSeconds(10);
        EXPECT_EQ(heard, (std::vector<std::string>{"not watched"}));
        EXPECT_TRUE(h.log.Contains(c.reason, LogLevel::Warning));
    }
}

TEST_F(RewardedVideoTest, ASecondVideoWhileOnePlaysIsRefusedAndTheFirstGoesOn) {
    services.SetVideoSeconds(1);
    Start();
    Show();
    // Starts as true so that a callback that is never run fails the test as well.
    bool second = true;
    services.ShowRewardedVideo("Hint", [&](bool w) { second = w; });
    h.StepSeconds(1.1);
    EXPECT_FALSE(second);
    EXPECT_EQ(heard, (std::vector<std::string>{"music paused", "music back", "watched"}));
}

TEST_F(RewardedVideoTest, AListenerThatLeavesHearsNoMore) {
    Start();
    // Only the music listener leaves. The result callback belongs to the request, so "watched" is
    // still heard.
    pause.Disconnect();
    Show();
    h.StepSeconds(6);
    EXPECT_EQ(heard, (std::vector<std::string>{"watched"}));
    EXPECT_EQ(services.MusicPauseChanged.Count(), 0u);
}

TEST_F(RewardedVideoTest, ConsentIsAnsweredThroughThePrivacyDialogAndStored) {
    PublisherServices& ps = services;
    EXPECT_EQ(ps.GetConsentState(), ConsentState::Unknown);
    EXPECT_FALSE(HasAnswered(ps.GetConsentState()));
    ps.OpenPrivacySettings();
    EXPECT_TRUE(services.IsPrivacyDialogOpen());
    // Closing without an answer stores no choice; the state stays Unknown.
    services.ClosePrivacyDialog();
    EXPECT_EQ(ps.GetConsentState(), ConsentState::Unknown);

    ps.OpenPrivacySettings();
    services.AnswerPrivacyDialog(ConsentState::NonPersonalized);
    EXPECT_FALSE(services.IsPrivacyDialogOpen());
    EXPECT_EQ(h.store->GetString(LocalPublisherServices::kConsentKey), "non_personalized");
    EXPECT_TRUE(HasAnswered(ps.GetConsentState()));

    services.SetConsentState(ConsentState::Personalized);
    EXPECT_EQ(ps.GetConsentState(), ConsentState::Personalized);
    // Unknown is represented by the absence of the key, so setting it erases the stored answer.
    services.SetConsentState(ConsentState::Unknown);
    EXPECT_FALSE(h.store->HasKey(LocalPublisherServices::kConsentKey));

    // Written behind the service's back. Text it does not recognise counts as Unknown, and the
    // warning proves that the store was read.
    h.store->SetString(LocalPublisherServices::kConsentKey, "yes please");
    EXPECT_EQ(ps.GetConsentState(), ConsentState::Unknown);
    EXPECT_TRUE(h.log.Contains("unknown stored consent 'yes please'", LogLevel::Warning));
}

TEST(AdsModeTest, CommandLineNames) {
    EXPECT_EQ(ParseAdsMode("simulate"), AdsMode::Simulate);
    EXPECT_EQ(ParseAdsMode("none"), AdsMode::None);
    // Names are matched with their case.
    EXPECT_EQ(ParseAdsMode("None"), std::nullopt);
}

}  // namespace
}  // namespace hc
