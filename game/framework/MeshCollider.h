// A stand-in the engine does not have: a collider made from a mesh. It holds state only.
#pragma once

#include "engine/core/Component.h"
#include "game/framework/Material.h"

namespace hc::game {

class MeshCollider : public Component {
public:
    MeshPtr sharedMesh;
    // A collider cannot be built from a missing or empty mesh: false, and nothing changes.
    bool SetSharedMesh(const MeshPtr& mesh);
};

}  // namespace hc::game
