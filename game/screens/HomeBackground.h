// The home screen's backdrop: wider than the screen, it drifts from one side to the other and
// back (40 s a leg) for as long as it lives, and starts again from the left whenever it is shown.
// It is sized to cover the screen at every point of the drift, on a tall phone as on a tablet.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class HomeBackground : public Node {
public:
    static constexpr float LeftPos = 1117.0f;
    static constexpr float RightPos = -1062.0f;
    static constexpr float TimeMove = 40.0f;
    // The backdrop's width over its height, and the least height it is given.
    float aspect = 3240.f / 1920.f;
    float minHeight = 1980;

    Ref<RectTransform> bg;
    SequencePtr sequence;

    void StartMoveBg();
    // Sizes the backdrop to cover its parent's height.
    void Fit();

protected:
    void OnEnable() override;
    void OnLateUpdate() override { Fit(); }
};

}  // namespace hc::game
