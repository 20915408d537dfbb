// RectMask: clips the element's children (and its own graphics) to its rectangle with the
// device scissor, for scroll viewports. Nested masks intersect. The scissor is a screen-aligned
// box, so a rotated mask clips to its bounding box on screen.
#pragma once

#include "engine/core/Component.h"

namespace hc::ui {

class RectMask : public Component {};

}  // namespace hc::ui
