// A full-screen picture cropped symmetrically to the screen's shape, so it fills the screen
// without being stretched.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class RawBackground : public Node {
public:
    Ref<ui::Image> rawImage;
    float defaultWidth = 1080;
    float defaultHeight = 1920;
    // The part of the texture shown: x, y, width, height as fractions of it.
    Rect uvRect{0, 0, 1, 1};

    // The screen in pixels; the enable hook uses the render surface's size.
    void Fit(Vec2 screen);

protected:
    void OnEnable() override;
};

}  // namespace hc::game
