#include "game/screens/BtnNextLevel.h"

namespace hc::game {

void BtnNextLevel::HandleClick() {
    Engine::Current().scenes().Load(kHomeDecorScene);
}

}  // namespace hc::game
