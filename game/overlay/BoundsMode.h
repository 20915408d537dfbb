// Which component of a scene object gives the bounds the highlight overlay frames.
#pragma once

namespace hc::game {

enum class BoundsMode { Collider = 0, Renderer = 1 };

}  // namespace hc::game
