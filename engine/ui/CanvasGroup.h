// CanvasGroup: a subtree's shared alpha and input switches. Alphas multiply down the tree (a
// group at 0.5 inside one at 0.5 draws at 0.25); a group that does not block raycasts hides its
// subtree from the pointer, and one that is not interactable tells controls to ignore input.
#pragma once

#include "engine/core/Component.h"

namespace hc {
class SceneObject;
}

namespace hc::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// The product of the enabled groups' alphas from `object` up to the root.
float GroupAlpha(const SceneObject& object);
// False when an enabled group on the object or above it is not interactable.
bool GroupsAllowInteraction(const SceneObject& object);

}  // namespace hc::ui
