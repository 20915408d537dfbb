// Keeps an element covering the whole of the canvas above it, wherever the element's own parent
// sits. A level's story screens hang under the level's root, which has no rectangle of its own,
// so stretching to the parent would leave them without size; this sizes them to the screen.
#pragma once

#include "engine/core/Component.h"

namespace hc::game {

class FillCanvas : public Component {
public:
    // Sizes and places the element over the canvas now.
    void Fit();

protected:
    void OnEnable() override { Fit(); }
    void OnLateUpdate() override { Fit(); }
};

}  // namespace hc::game
