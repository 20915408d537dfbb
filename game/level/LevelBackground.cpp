// Deep-zoom culling of a background layer.
#include "game/level/LevelBackground.h"

#include "engine/core/RectTransform.h"

namespace hc::game {

void LevelBackground::OnCreate() {
    Node::OnCreate();
    // A width of 0 counts as unset; one given beforehand is kept.
    if (auto* rect = sceneObject().GetComponent<RectTransform>(); rect && width == 0)
        width = rect->rect().width;
    if (!parent && sceneObject().parent()) parent = Ref<SceneObject>(sceneObject().parent());
    if (!image) image = Ref<VectorRenderer>(sceneObject().GetComponent<VectorRenderer>());
}

void LevelBackground::OnUpdate() {
    if (!image || !parent) return;
    // A layer 2048 wide stops drawing once the parent's x scale passes 500.
    if (width * parent->transform().localScale().x > kMaxDrawnWidth) {
        if (isActive) {
            image->SetEnabled(false);
            isActive = false;
        }
    } else if (!image->enabled()) {
        // Tests the renderer's own state, so a renderer switched off elsewhere is also switched on
        // again below the limit.
        image->SetEnabled(true);
        isActive = true;
    }
}

}  // namespace hc::game
