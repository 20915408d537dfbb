// The quest board's close button.
#pragma once

#include "engine/core/Component.h"

namespace hc::game {

class BtnCloseDailyQuestPopup : public Component {
public:
    void HandleClick();
};

}  // namespace hc::game
