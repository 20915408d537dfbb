// ScrollArea: a viewport whose content (a child RectTransform) the finger drags horizontally
// and/or vertically. Beyond the content's edges it stretches elastically while held and springs
// back when released; a release while moving glides on with inertia. Positions are the
// content's anchored position, in the viewport's local units. Disabled, it ignores drags and
// stops moving.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Signal.h"
#include "engine/input/GestureSettings.h"
#include "engine/ui/PointerEvents.h"

namespace hc::ui {

class ScrollArea : public Component,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class Movement { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's own rectangle
    bool horizontal = false;
    bool vertical = true;
    Movement movement = Movement::Elastic;
    float elasticity = input::gesture::kScrollElasticity;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = input::gesture::kScrollDecelerationRate;  // speed kept per second

    // Raised with the content position whenever it changes.
    Signal<Vec2> onValueChanged;

    Vec2 contentPosition() const;
    void SetContentPosition(Vec2 position);
    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = Vec2(0.f); }
    bool dragging() const { return dragging_; }
    // The viewport's rectangle, in its own local space.
    Rect viewRect() const;
    // The content position minus the nearest position within its limits (zero when inside).
    Vec2 Overshoot() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* View() const;
    bool ScreenToView(Vec2 px, Vec2& local) const;
    // The offset that would bring the content inside the limits if it moved by `delta`.
    Vec2 OffsetFor(Vec2 delta) const;
    Vec2 pointerStart_{0.f};
    Vec2 contentStart_{0.f};
    Vec2 velocity_{0.f};
    Vec2 previous_{0.f};
    bool dragging_ = false;
    int dragFinger_ = 0;
};

}  // namespace hc::ui
