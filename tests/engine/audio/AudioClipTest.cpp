// Loading clips from files and from the resources folder, and refusing bad ones by name.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "tests/engine/audio/TestClips.h"
#include "tests/engine/store/TempDir.h"
#include "tests/support/Harness.h"

namespace hc {
namespace {

using test::TempDir;
using test::WriteFile;

// Checks how sound bytes become a clip with a name, format, rate, channel count and length, and
// how unusable input is turned down. The plain tests build bytes with the TestClips helpers and
// hand them to LoadFile or FromBytes, while the fixture fills a small resources folder and asks
// the AudioService for clips by relative path. A refusal is expected to give a null clip and log
// an error.
TEST(AudioClipTest, WavFileGivesItsLengthRateAndName) {
    LogCapture log;
    TempDir dir;
    WriteFile(dir.path() / "tap.wav", test::SineWav(250, 22050));
    AudioClipPtr clip = AudioClip::LoadFile(dir.path() / "tap.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "tap");
    EXPECT_EQ(clip->format(), AudioFormat::Wav);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    // 250 ms at 22050 Hz is 5512.5 frames, which SineWav cuts to 5512, so the length is about
    // 0.24998 s and needs this tolerance.
    EXPECT_NEAR(clip->lengthSeconds(), 0.25, 1e-3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST(AudioClipTest, OggHeaderGivesItsLengthFromTheLastPage) {
    // The last page ends at sample 132300, and 132300 / 44100 gives the 3 seconds expected below.
    AudioClipPtr clip = AudioClip::FromBytes("music", test::OggSkeleton(2, 44100, 44100 * 3));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->format(), AudioFormat::Ogg);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_NEAR(clip->lengthSeconds(), 3.0, 1e-9);
}

TEST(AudioClipTest, BadFilesGiveNoClipAndALogLineNamingThem) {
    const std::string wav = test::SineWav(100);
    std::string opus = test::OggSkeleton(1, 48000, 480);
    // The page header takes 28 bytes, so this overwrites the packet type byte and "vorbis" while
    // leaving the Ogg page around them intact.
    opus.replace(28, 7, "OpusHea");
    // With `write` false the file never exists. cut.wav stops 10 bytes into the 16-byte fmt body,
    // ogg-cut.ogg stops just before the sample rate, and no-audio.ogg ends at sample 0.
    struct Case {
        const char* file;
        std::string bytes;
        bool write;
    } cases[] = {
        {"missing.wav", "", false},
        {"empty.wav", "", true},
        {"text.ogg", "this is not a sound", true},
        {"cut.wav", wav.substr(0, 30), true},
        {"riff-junk.wav", "RIFF\x10\0\0\0WAVEjunkjunk", true},
        {"ogg-cut.ogg", test::OggSkeleton(1, 8000, 800).substr(0, 40), true},
        {"opus.ogg", opus, true},
        {"no-audio.ogg", test::OggSkeleton(1, 8000, 0), true},
        {"zero-rate.ogg", test::OggSkeleton(1, 0, 800), true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new capture for each case keeps an earlier error from satisfying this one's check.
        LogCapture log;
        if (c.write) WriteFile(dir.path() / c.file, c.bytes);
        EXPECT_FALSE(AudioClip::LoadFile(dir.path() / c.file));
        EXPECT_TRUE(log.Contains(c.file, LogLevel::Error));
    }
    LogCapture log;
    EXPECT_FALSE(AudioClip::LoadFile(dir.path()));  // a folder
    EXPECT_TRUE(log.Contains("not a regular file", LogLevel::Error));
}

class AudioResourceTest : public testing::HarnessTest {
protected:
    void SetUp() override {
        WriteFile(dir.path() / "Sounds" / "tap.wav", test::SineWav(50));
        WriteFile(dir.path() / "Sounds" / "lobby.ogg", test::OggSkeleton(2, 44100, 441000));
        // The same stem with both extensions shows which one wins when the path names none.
        WriteFile(dir.path() / "Sounds" / "both.wav", test::SineWav(50));
        WriteFile(dir.path() / "Sounds" / "both.ogg", test::OggSkeleton(2, 44100, 441000));
        audio.SetResourcesRoot(dir.path());
    }
    TempDir dir;
    AudioService& audio = h.engine.Service<AudioService>();
};

TEST_F(AudioResourceTest, PathsFindWavThenOggAndShareLoadedClips) {
    AudioClipPtr tap = audio.LoadResource("Sounds/tap");
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->format(), AudioFormat::Wav);
    // Comparing pointers proves that the second load returns the same clip object, not an equal
    // copy.
    EXPECT_EQ(audio.LoadResource("Sounds/tap"), tap);
    ASSERT_TRUE(audio.LoadResource("Sounds/lobby"));
    EXPECT_EQ(audio.LoadResource("Sounds/lobby")->format(), AudioFormat::Ogg);
    EXPECT_EQ(audio.LoadResource("Sounds/both")->format(), AudioFormat::Wav);
    ASSERT_TRUE(audio.LoadResource("Sounds/both.ogg"));
    EXPECT_EQ(audio.LoadResource("Sounds/both.ogg")->format(), AudioFormat::Ogg);
}

TEST_F(AudioResourceTest, MissingAndEscapingPathsAreRefusedByName) {
    // "Sounds//tap" and "Sounds/./tap" would reach the real tap.wav on disk, so they must be
    // refused for their form and not because a file is missing.
    for (const char* path : {"Sounds/missing", "../Sounds/tap", "/etc/passwd", "Sounds//tap",
                             "Sounds/./tap", "", "Sounds\\tap"}) {
        SCOPED_TRACE(path);
        h.log.Clear();
        EXPECT_FALSE(audio.LoadResource(path));
        EXPECT_EQ(h.log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(h.log.Contains(std::string("'") + path + "'", LogLevel::Error));
    }
}

}  // namespace
}  // namespace hc
