// The rating popup: sends the player to the game's page in the store.
#pragma once

#include <string>

#include "game/framework/Node.h"

namespace hc::game {

// The application's package identifier, which names its store page.
inline constexpr const char* kPackageId = "com.hiddencanvas.game";
inline constexpr const char* kStorePagePrefix = "market://details?id=";

class PopupRate : public Node {
public:
    static std::string StorePage() { return std::string(kStorePagePrefix) + kPackageId; }
    void OnButtonRateClicked();
};

}  // namespace hc::game
