// An on-screen area for the pinch: while a finger holds it down the pinch works.
#pragma once

#include "game/framework/Node.h"

namespace hc::game {

class PinchZoom;

// Pressing the on-screen area that carries it lets the pinch work; releasing stops it.
class ZoomArea : public Node {
public:
    bool isDown = false;
    Ref<PinchZoom> PinchScale;
    void OnPointerDown();
    void OnPointerUp();
};

}  // namespace hc::game
