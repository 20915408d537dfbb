/*
 * Answers two questions about an object by climbing from it to the root and reading the enabled
 * groups met on the way: its combined alpha, and whether its controls may take input.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace hc::ui {

float GroupAlpha(const SceneObject& object) {
    // Each alpha is clamped before it is multiplied in, so a group at 2 above one at 0.5 gives
    // 0.5, not 1.
    float a = 1;
    for (const SceneObject* o = &object; o; o = o->parent())
        if (const CanvasGroup* g = o->GetComponent<CanvasGroup>(); g && g->enabled())
            a *= std::clamp(g->alpha, 0.f, 1.f);
    return a;
}

bool GroupsAllowInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (const CanvasGroup* g = o->GetComponent<CanvasGroup>();
            g && g->enabled() && !g->interactable)
            return false;
    return true;
}

}  // namespace hc::ui
