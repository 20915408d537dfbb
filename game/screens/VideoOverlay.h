// The rewarded video's countdown: a dim screen with the seconds left and a close button, shown
// while the publisher services play a video.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Label.h"

namespace hc::game {

class VideoOverlay : public Component {
public:
    Ref<SceneObject> panel;
    Ref<ui::Label> seconds;

protected:
    void OnLateUpdate() override;
};

}  // namespace hc::game
