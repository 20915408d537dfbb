// The vibration switch: on by default, stored at every change, and nothing plays while off.
#include "game/services/VibrationManager.h"

#include <gtest/gtest.h>

#include "game/framework/LocalStorage.h"
#include "tests/game/app/GameFixture.h"

namespace hc::game::testing {
namespace {

class VibrationManagerTest : public GameTest {};

TEST_F(VibrationManagerTest, SwitchIsStoredAndGatesThePatterns) {
    // No frame is stepped anywhere in this test, so the switch has to work from the moment the
    // component is added.
    auto* v = CreateObject("VibrationManager")->AddComponent<VibrationManager>();
    auto& haptics = h.engine.Service<Haptics>();
    EXPECT_TRUE(v->IsEnable());
    v->Haptic(HapticPreset::Success);
    ASSERT_EQ(haptics.played().size(), 1u);

    v->IsEnable(false);
    EXPECT_EQ(h.store->GetInt(StoredKeys::kIsVibrateOn, -1), 0);
    v->Haptic(HapticPreset::Failure);
    // The count stays at the 1 from the first pattern, which shows that the call was dropped while
    // off; the Selection pattern below then gets through again.
    EXPECT_EQ(haptics.played().size(), 1u);

    v->IsEnable(true);
    EXPECT_EQ(h.store->GetInt(StoredKeys::kIsVibrateOn, -1), 1);
    v->Haptic(HapticPreset::Selection);
    EXPECT_EQ(haptics.played().back(), HapticPreset::Selection);
}

TEST_F(VibrationManagerTest, StoredOffIsReadAtStart) {
    // Written before the component is added, because the stored value is read as the manager comes
    // up and later changes go through IsEnable.
    h.store->SetInt(StoredKeys::kIsVibrateOn, 0);
    auto* v = CreateObject("VibrationManager")->AddComponent<VibrationManager>();
    EXPECT_FALSE(v->IsEnable());
    v->Haptic(HapticPreset::HeavyImpact);
    EXPECT_TRUE(h.engine.Service<Haptics>().played().empty());
}

}  // namespace
}  // namespace hc::game::testing
