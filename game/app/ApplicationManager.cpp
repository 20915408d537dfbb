#include "game/app/ApplicationManager.h"

#include "game/services/Init.h"

namespace hc::game {

void ApplicationManager::OnCreate() {
    Singleton<ApplicationManager>::OnCreate();
    if (instance.get() != this) return;
    Engine::Current().SetTargetFrameRate(Init::kTargetFrameRate);
}

}  // namespace hc::game
