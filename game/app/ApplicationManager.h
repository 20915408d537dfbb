// The play scenes' application-level manager: keeps the frame-rate target when a scene is
// started on its own, and is where review requests will be made.
#pragma once

#include "game/framework/Singleton.h"

namespace hc::game {

class ApplicationManager : public Singleton<ApplicationManager> {
protected:
    void OnCreate() override;
};

}  // namespace hc::game
