// A stand-in the engine does not have: a camera's off-screen target. It holds state only.
#pragma once

#include "engine/core/Component.h"
#include "game/framework/Material.h"

namespace hc::game {

// What a camera draws into when it does not draw onto the screen.
class CameraTarget : public Component {
public:
    RenderTexturePtr targetTexture;
};

// The material used by a sprite renderer or image of the same object.

}  // namespace hc::game
