/*
 * Takes over a mesh only if it has indices.
 */
#include "game/framework/MeshCollider.h"

namespace hc::game {

bool MeshCollider::SetSharedMesh(const MeshPtr& mesh) {
    if (!mesh || mesh->indices.empty()) return false;
    sharedMesh = mesh;
    return true;
}

}  // namespace hc::game
