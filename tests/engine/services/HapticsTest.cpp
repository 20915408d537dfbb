// Haptics on the desktop: every preset is logged and recorded while on, nothing while off.
#include <gtest/gtest.h>

#include "engine/services/Services.h"
#include "tests/support/Harness.h"

namespace hc {
namespace {

// Plays presets on the engine's Haptics service and compares the return value, the log line and
// the list from played(). The table in the first test ties each preset to one name, which must
// serve both as logged text and as input to ParseHapticPreset.
class HapticsTest : public testing::HarnessTest {
protected:
    Haptics& haptics = h.engine.Service<Haptics>();
};

TEST_F(HapticsTest, EachPresetIsLoggedAndRecordedInOrder) {
    const std::pair<HapticPreset, const char*> presets[] = {
        {HapticPreset::LightImpact, "light_impact"}, {HapticPreset::MediumImpact, "medium_impact"},
        {HapticPreset::HeavyImpact, "heavy_impact"}, {HapticPreset::Selection, "selection"},
        {HapticPreset::Success, "success"},          {HapticPreset::Warning, "warning"},
        {HapticPreset::Failure, "failure"},
    };
    std::vector<HapticPreset> expected;
    for (const auto& [preset, name] : presets) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(haptics.Play(preset));
        EXPECT_TRUE(h.log.Contains(std::string("Haptics: ") + name, LogLevel::Info));
        EXPECT_EQ(ParseHapticPreset(name), preset);
        expected.push_back(preset);
    }
    // played() grows over the whole loop, so this one comparison covers order, gaps and repeats.
    EXPECT_EQ(haptics.played(), expected);
    EXPECT_EQ(ParseHapticPreset("rumble"), std::nullopt);
}

TEST_F(HapticsTest, NothingPlaysWhileDisabled) {
    haptics.SetEnabled(false);
    EXPECT_FALSE(haptics.Play(HapticPreset::Success));
    EXPECT_TRUE(haptics.played().empty());
    // Searching for the bare prefix also rules out a line logged by SetEnabled itself.
    EXPECT_FALSE(h.log.Contains("Haptics"));
    haptics.SetEnabled(true);
    EXPECT_TRUE(haptics.Play(HapticPreset::Selection));
    // A count of 1 shows that the refused Success was dropped, not kept for later.
    EXPECT_EQ(haptics.played().size(), 1u);
}

}  // namespace
}  // namespace hc
