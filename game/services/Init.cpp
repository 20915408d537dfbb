#include "game/services/Init.h"

#include "game/services/GameServices.h"

namespace hc::game {

void Init::OnCreate() {
    SingletonComponent<Init>::OnCreate();
    if (Instance() != this) return;  // a copy that came with a scene; it is on its way out
    KeepAcrossScenes();
    Engine::Current().SetTargetFrameRate(kTargetFrameRate);
    GameServices::StartServices();
    musicPause_ =
        GameServices::MusicPauseChanged().Connect([this](bool pause) { pauseMusic_ = pause; });
}

}  // namespace hc::game
