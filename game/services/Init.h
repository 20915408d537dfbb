// Start-up: the first component of the loading scene. It survives every scene load, holds the
// engine's frame-rate target and starts the publisher services, remembering whether they ask
// the game to keep its music silent (during a video).
#pragma once

#include "engine/core/Signal.h"
#include "game/framework/SingletonComponent.h"

namespace hc::game {

class Init : public SingletonComponent<Init> {
public:
    static constexpr int kTargetFrameRate = 60;

    bool PauseMusic() const { return pauseMusic_; }

protected:
    void OnCreate() override;

private:
    bool pauseMusic_ = false;
    Connection musicPause_;
};

}  // namespace hc::game
