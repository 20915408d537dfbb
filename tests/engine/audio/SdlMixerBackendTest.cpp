// The SDL_mixer output against SDL's dummy audio driver, which mixes in real time without
// speakers. Skipped where even that driver cannot be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/Audio.h"
#include "tests/engine/audio/TestClips.h"
#include "tests/support/Harness.h"

namespace hc {
namespace {

class SdlMixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        hadDriver_ = old != nullptr;
        if (old) oldDriver_ = old;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        backend = SdlMixerBackend::Open(error);
        if (!backend) GTEST_SKIP() << "dummy audio driver unavailable: " << error;
    }
    void TearDown() override {
        backend.reset();
        if (hadDriver_)
            setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    // Waits in real time until `done` or about two seconds.
    static bool Eventually(const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    }

    LogCapture log;
    std::unique_ptr<SdlMixerBackend> backend;
    bool hadDriver_ = false;
    std::string oldDriver_;
};

TEST_F(SdlMixerBackendTest, VoicesPlayToTheirEndLoopUntilStoppedAndPause) {
    AudioClipPtr blip = AudioClip::FromBytes("blip", test::SineWav(30));
    ASSERT_TRUE(blip);
    const VoiceId once = backend->Play(blip, 1, false);
    const VoiceId looped = backend->Play(blip, 0.5f, true);
    ASSERT_NE(once, 0u);
    ASSERT_NE(looped, 0u);
    EXPECT_TRUE(backend->IsAlive(looped));
    EXPECT_TRUE(Eventually([&] { return !backend->IsAlive(once); }));
    EXPECT_TRUE(backend->IsAlive(looped));
    backend->SetPaused(looped, true);
    backend->SetVolume(looped, 0.2f);
    EXPECT_TRUE(backend->IsAlive(looped));
    backend->Stop(looped);
    EXPECT_FALSE(backend->IsAlive(looped));
    backend->Update(0);
    backend->Stop(looped);  // a second stop is ignored
}

TEST_F(SdlMixerBackendTest, ChannelsGrowWhenAllAreBusy) {
    AudioClipPtr hum = AudioClip::FromBytes("hum", test::SineWav(50));
    const int before = backend->ChannelCount();
    std::vector<VoiceId> voices;
    for (int i = 0; i < before + 4; ++i) voices.push_back(backend->Play(hum, 0.1f, true));
    EXPECT_GT(backend->ChannelCount(), before);
    for (VoiceId v : voices) EXPECT_TRUE(backend->IsAlive(v));
    backend->Stop(voices.front());
    // The freed channel goes to a new voice; the old id must not reach it.
    const VoiceId next = backend->Play(hum, 0.1f, true);
    EXPECT_TRUE(backend->IsAlive(next));
    EXPECT_FALSE(backend->IsAlive(voices.front()));
}

TEST_F(SdlMixerBackendTest, AClipTheMixerCannotDecodeIsReportedByName) {
    // Passes the header check but holds no Vorbis data.
    AudioClipPtr fake = AudioClip::FromBytes("fake-music", test::OggSkeleton(2, 44100, 44100));
    ASSERT_TRUE(fake);
    EXPECT_EQ(backend->Play(fake, 1, false), 0u);
    EXPECT_TRUE(log.Contains("fake-music", LogLevel::Error));
}

}  // namespace
}  // namespace hc
