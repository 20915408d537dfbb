// A reaction face of the win screen: pressed, it tells the screen (which hides the other two)
// and settles, larger, in the middle.
#pragma once

#include "game/framework/Button.h"

namespace hc::game {

class Win;

class Emoji : public Button {
public:
    static constexpr float kPressedScale = 0.35f;
    static constexpr float kSettleSeconds = 0.5f;
    Ref<Win> winScreen;

    void OnEmojiClick();

protected:
    void OnStart() override;
    void OnEnable() override;
};

}  // namespace hc::game
