/*
 * Slides the menu between y 0 (open) and y -300 (closed) with one named tween, so that a new press
 * can replace the running slide.
 */
#include "game/screens/MenuBottom.h"

namespace hc::game {

void MenuBottom::OnStart() {
    Node::OnStart();
    rect_ = Ref<RectTransform>(sceneObject().GetComponent<RectTransform>());
}

void MenuBottom::ToggleMenu() {
    if (!rect_) rect_ = Ref<RectTransform>(sceneObject().GetComponent<RectTransform>());
    StopTween(kSlideName, false);
    const float to = isOpen_ ? kClosedY : kOpenY;
    isOpen_ = !isOpen_;
    if (!rect_) return;
    Ref<RectTransform> rect = rect_;
    // Starting from the present height avoids a jump: a press at -120 while closing slides from
    // -120 back to 0.
    const float from = rect->anchoredPosition().y;
    Sequence(Value(kSlideSeconds, from, to,
                   [rect](float y) {
                       if (rect) rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
                   }),
             Name(kSlideName));
}

}  // namespace hc::game
