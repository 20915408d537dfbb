// A button that offers a video: it pulses every second to catch the eye, on real time so it keeps
// pulsing while the game's clock is slowed or stopped.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class VideoButton : public Node {
public:
    static constexpr const char* kCtaName = "CTA";
    void StopCTA();

protected:
    void OnEnable() override;
};

}  // namespace hc::game
