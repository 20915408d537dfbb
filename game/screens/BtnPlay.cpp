#include "game/screens/BtnPlay.h"

namespace hc::game {

void BtnPlay::HandleClick() {
    Engine::Current().scenes().Load(kGameScene);
}

}  // namespace hc::game
