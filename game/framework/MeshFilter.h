// A stand-in the engine does not have: the mesh an object shows. It holds state only.
#pragma once

#include "engine/core/Component.h"
#include "game/framework/Material.h"

namespace hc::game {

class MeshFilter : public Component {
public:
    MeshPtr mesh;
    MeshPtr sharedMesh;
};

}  // namespace hc::game
