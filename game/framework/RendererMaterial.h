// A stand-in the engine does not have: the material of a sprite renderer or image. It holds
// state only.
#pragma once

#include "engine/core/Component.h"
#include "game/framework/Material.h"

namespace hc::game {

// The material used by a sprite renderer or image of the same object.
class RendererMaterial : public Component {
public:
    MaterialPtr material;
};

}  // namespace hc::game
