/*
 * Polls the publisher services every late update, taking a missing service as not playing; the
 * panel is switched only on a change, and 0.2 seconds left reads as 1.
 */
#include "game/screens/VideoOverlay.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/services/LocalPublisherServices.h"

namespace hc::game {

void VideoOverlay::OnLateUpdate() {
    auto* services = Engine::Current().FindService<LocalPublisherServices>();
    const bool playing = services && services->VideoState().playing;
    if (panel && panel->activeSelf() != playing) panel->SetActive(playing);
    if (playing && seconds)
        seconds->text = std::to_string(int(std::ceil(services->VideoState().secondsLeft)));
}

}  // namespace hc::game
