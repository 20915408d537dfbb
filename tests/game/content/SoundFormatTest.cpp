// The shipped clips: every role has one, each is 16-bit PCM at 22.05 or 44.1 kHz, peaks below
// −1 dBFS, effects are short and music loops a few seconds to half a minute; and the peak reader
// refuses what is not 16-bit PCM WAV.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "game/content/SoundFormat.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;
using namespace hc::content;

namespace {

using namespace std::string_literals;

// Holds the sound list shipped in the content folder to its rules, then shows what happens with
// bad input. The first test walks from the list to the bytes of each file, and the same bytes feed
// the clip decoder, the peak reader and the size total. The other two build broken input in
// memory, so the shipped files are read but not changed.
const fs::path kContent = fs::path(hc::testing::TestsDir()) / ".." / "content";

// Binary mode keeps the bytes as they are on disk, with no newline translation to upset the WAV
// headers. A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SoundFormat, ShippedClipsArePleasantlyQuietAndSmall) {
    std::string error;
    auto json = nlohmann::json::parse(ReadBytes(kContent / kSoundListFile));
    auto list = ParseSoundList(json, kSoundListFile, error);
    ASSERT_TRUE(list) << error;
    EXPECT_TRUE(ValidateSoundList(*list, kSoundListFile, kContent).empty());
    uintmax_t total = 0;
    for (const auto* group : {&list->effects, &list->music}) {
        for (const SoundEntry& e : *group) {
            SCOPED_TRACE(e.file);
            const std::string bytes = ReadBytes(kContent / e.file);
            total += bytes.size();
            auto clip = hc::AudioClip::FromBytes(e.file, bytes);
            // A failed assertion here leaves the whole test, so later clips go unchecked and the
            // totals below are not reached.
            ASSERT_TRUE(clip);
            EXPECT_TRUE(clip->frequency() == 44100 || clip->frequency() == 22050);
            EXPECT_LE(clip->channels(), 2);
            auto peak = WavPeakDbfs(bytes, error);
            ASSERT_TRUE(peak) << error;
            EXPECT_LT(*peak, kMaxPeakDbfs);
            EXPECT_GT(*peak, -12.0);  // and not so quiet it is lost
            if (group == &list->effects) {
                EXPECT_LE(clip->lengthSeconds(), 4.0);
                EXPECT_FALSE(e.loop);
            } else {
                EXPECT_GE(clip->lengthSeconds(), 8.0);
                EXPECT_LE(clip->lengthSeconds(), 30.0);
                EXPECT_TRUE(e.loop);
            }
        }
    }
    EXPECT_EQ(list->effects.size() + list->music.size(), 8u);
    // 8 << 20 is 8,388,608 bytes, compared with the files' sizes on disk and not with decoded
    // audio.
    EXPECT_LT(total, uintmax_t(8) << 20);
}

TEST(SoundFormat, PeakReaderRefusesOtherFiles) {
    std::string error;
    EXPECT_FALSE(WavPeakDbfs("OggS....", error));
    EXPECT_EQ(error, "is not a WAV file");
    // The s suffix keeps the zero bytes; a plain literal would end at the first one. The header is
    // well formed: format tag 3 (floating point), one channel, 44100 Hz, 32 bits, so the refusal
    // is about the sample format.
    const std::string wav = "RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00"s +
                            "\x03\x00\x01\x00\x44\xac\x00\x00\x10\xb1\x02\x00\x04\x00\x20\x00"s;
    EXPECT_FALSE(WavPeakDbfs(wav, error));
    EXPECT_EQ(error, "is not 16-bit PCM");
    // The data chunk claims 65535 bytes, but the string ends right after its size field.
    const std::string cut = "RIFF\x24\x00\x00\x00WAVEdata\xff\xff\x00\x00"s;
    EXPECT_FALSE(WavPeakDbfs(cut, error));
    EXPECT_EQ(error, "has a chunk running past the end of the file");
}

TEST(SoundFormat, MissingRoleAndUnknownRoleAreReported) {
    std::string error;
    auto json = nlohmann::json::parse(ReadBytes(kContent / kSoundListFile));
    json["effects"].erase("winClip");
    // The unknown role borrows an existing clip and a valid loop flag, so that the role's name is
    // the one thing wrong with it.
    json["music"]["bg3"] = {{"file", "sounds/music_bg1.wav"}, {"loop", true}};
    auto list = ParseSoundList(json, kSoundListFile, error);
    ASSERT_TRUE(list) << error;
    const auto problems = ValidateSoundList(*list, kSoundListFile, kContent);
    // An assertion and not an expectation, because the lines below index the list. The effects'
    // problem comes before the music's.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "sounds/Sounds.json: effects.winClip: is missing");
    EXPECT_EQ(problems[1], "sounds/Sounds.json: music.bg3: is not a sound role the game plays");
}

}  // namespace
