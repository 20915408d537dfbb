// A stand-in the engine does not have: world text. It holds state only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hc::game {

// Text placed in the world rather than on a canvas.
class TextMesh : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
};

}  // namespace hc::game
