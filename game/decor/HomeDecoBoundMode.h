// Which pan limits the decoration camera follows: none yet, the normal ones (the shop closed) or
// the edit ones (the shop open).
#pragma once

namespace hc::game {

enum class HomeDecoBoundMode { None = 0, ScaleUpProcess = 1, ScaleDownProcess = 2 };

}  // namespace hc::game
