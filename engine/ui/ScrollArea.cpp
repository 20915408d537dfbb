// Dragging, elastic limits and inertia of scroll areas.
#include "engine/ui/ScrollArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace hc::ui {

namespace {

// Resistance of a rubber band: the further past the edge, the less it follows the finger.
float RubberDelta(float over, float viewSize) {
    // An empty view would make the division below divide by zero.
    if (viewSize <= 0) return 0;
    // The result grows with the overshoot but stays below `viewSize`. With a view of 1000, 100
    // units past the edge give 1 - 1/1.055, about 52 units of stretch.
    return (1.f - 1.f / (std::fabs(over) * 0.55f / viewSize + 1.f)) * viewSize *
           (over < 0 ? -1.f : 1.f);
}

// A critically damped spring towards `target`, reaching it in about `time` seconds.
float SmoothDamp(float current, float target, float& speed, float time, float dt) {
    time = std::max(0.0001f, time);
    const float omega = 2.f / time;
    const float x = omega * dt;
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * e;
    float out = target + (change + temp) * e;
    // The two comparisons agree when the step has passed the target, whichever side it came from.
    // The value then rests on the target with zero speed.
    if ((target - current > 0) == (out > target)) {  // do not overshoot
        out = target;
        speed = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

}  // namespace

void ScrollArea::OnCreate() {
    Engine::Current().Service<PointerEventSystem>();
}

RectTransform* ScrollArea::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return sceneObject().GetComponent<RectTransform>();
}

Rect ScrollArea::viewRect() const {
    RectTransform* v = View();
    return v ? v->rect() : Rect{};
}

Vec2 ScrollArea::contentPosition() const {
    RectTransform* c = content.get();
    return c ? c->anchoredPosition() : Vec2(0.f);
}

void ScrollArea::SetContentPosition(Vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    // A locked axis keeps its present value, so callers may pass both axes without checking the
    // flags.
    if (!horizontal) p.x = c->anchoredPosition().x;
    if (!vertical) p.y = c->anchoredPosition().y;
    // Setting the same position again raises no signal, which matters because OnLateUpdate calls
    // this on each frame that it moves or settles the content.
    if (p == c->anchoredPosition()) return;
    c->SetAnchoredPosition(p);
    onValueChanged.Raise(p);
}

bool ScrollArea::ScreenToView(Vec2 px, Vec2& local) const {
    RectTransform* v = View();
    if (!v) return false;
    if (Canvas* canvas = sceneObject().GetComponentInParent<Canvas>()) {
        auto l = canvas->ScreenToLocal(*v, px);
        // `local` is left untouched on failure, so callers must drop the event.
        if (!l) return false;
        local = *l;
        return true;
    }
    // Without a canvas, world units are taken as screen pixels (as on an overlay canvas).
    local = Vec2(v->transform().InverseTransformPoint(Vec3(px, 0.f)));
    return true;
}

Vec2 ScrollArea::OffsetFor(Vec2 delta) const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    // A zero offset means "inside the limits", so unrestricted content is neither held back in
    // OnDrag nor sprung back in OnLateUpdate.
    if (!c || !v || movement == Movement::Unrestricted) return Vec2(0.f);
    const Rect view = v->rect();
    // The content's rectangle in the viewport's space (the content is a child of the viewport).
    const Rect r = c->rect();
    const Vec3 s = c->transform().localScale();
    const Vec3 lp = c->transform().localPosition();
    // Scale and position are applied by hand; a rotation of the content is not taken into account.
    Vec2 lo = Vec2(lp) + r.min() * Vec2(s) + delta;
    Vec2 hi = Vec2(lp) + r.max() * Vec2(s) + delta;
    Vec2 offset(0.f);
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        const float vmin = view.min()[axis], vmax = view.max()[axis];
        float cmin = lo[axis], cmax = hi[axis];
        // Content shorter than the view behaves as if it filled the view from its pivot.
        if (cmax - cmin < vmax - vmin) {
            const float extra = (vmax - vmin) - (cmax - cmin);
            // Content 600 tall at 400..1000 with pivot y 1, in a view 0..1000, has 400 extra. It
            // is treated as 0..1000, so it rests against the top and gets no offset.
            cmin -= extra * c->pivot[axis];
            cmax += extra * (1.f - c->pivot[axis]);
        }
        // A gap inside the view at either end: move the content back over it.
        if (cmin > vmin)
            offset[axis] = vmin - cmin;
        else if (cmax < vmax)
            offset[axis] = vmax - cmax;
        else
            offset[axis] = 0;
    }
    return offset;
}

Vec2 ScrollArea::Overshoot() const {
    // Content 50 units past its limit needs an offset of -50, so the overshoot is +50.
    return -OffsetFor(Vec2(0.f));
}

void ScrollArea::OnPointerDown(PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    // `dragging_` stays false here, so elastic content outside its limits goes on springing back
    // until a drag begins.
    velocity_ = Vec2(0.f);  // a touch stops the glide
}

void ScrollArea::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    // From where the finger was pressed, so the content keeps to the finger exactly.
    if (!ScreenToView(e.pressPosition, pointerStart_)) return;
    contentStart_ = contentPosition();
    // The first velocity sample in OnLateUpdate is measured from here, not from an older frame.
    previous_ = contentStart_;
    dragging_ = true;
    // OnDrag and OnEndDrag ignore other fingers. A drag begun by another finger takes over from
    // this one.
    dragFinger_ = e.fingerIndex;
}

void ScrollArea::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.fingerIndex != dragFinger_ || !isActiveAndEnabled()) return;
    Vec2 local;
    if (!ScreenToView(e.position, local)) return;
    // Worked out from the start of the drag rather than added up per event, so the resistance
    // below does not build up.
    Vec2 p = contentStart_ + (local - pointerStart_);
    // OffsetFor measures from where the content is now, so the wanted position is passed as a
    // difference.
    const Vec2 offset = OffsetFor(p - contentPosition());
    p += offset;
    if (movement == Movement::Elastic) {
        const Rect view = viewRect();
        // `p` already sits on the limit; taking off the damped offset pushes it out again. With an
        // offset of -100 in a view of 1000 it ends about 52 past the edge.
        if (offset.x != 0) p.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) p.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(p);
}

void ScrollArea::OnEndDrag(PointerEventData& e) {
    // `velocity_` is kept, and OnLateUpdate carries the glide on from it.
    if (e.fingerIndex == dragFinger_) dragging_ = false;
}

void ScrollArea::OnDisable() {
    dragging_ = false;
    velocity_ = Vec2(0.f);
}

void ScrollArea::OnLateUpdate() {
    if (!content) return;
    const float dt = Engine::Current().time().unscaledDeltaTime;
    // The velocity sample below divides by `dt`.
    if (dt <= 0) return;
    const Vec2 offset = OffsetFor(Vec2(0.f));
    Vec2 p = contentPosition();
    if (!dragging_ && (offset != Vec2(0.f) || velocity_ != Vec2(0.f))) {
        for (int axis = 0; axis < 2; ++axis) {
            if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) {
                velocity_[axis] = 0;
                continue;
            }
            // Outside the limits the spring replaces the glide but starts from its speed, so a
            // fling runs a little past the edge before it turns back.
            if (movement == Movement::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                p[axis] = SmoothDamp(p[axis], p[axis] + offset[axis], speed, elasticity, dt);
                velocity_[axis] = std::fabs(speed) < input::gesture::kScrollMinSpeed ? 0 : speed;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: at a rate of 0.1, half a
                // second keeps about 32% of the speed, in one step or in many.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < input::gesture::kScrollMinSpeed)
                    velocity_[axis] = 0;
                p[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movement == Movement::Clamped) {
            // OffsetFor reads the content's transform, so the new position must be set before the
            // correction can be measured and applied.
            SetContentPosition(p);
            p += OffsetFor(Vec2(0.f));
        }
        SetContentPosition(p);
    }
    if (dragging_ && inertia) {
        const Vec2 now = contentPosition();
        // A running average of the drag speed: a 1/60 s frame counts for about 17%, one of 0.1 s
        // or longer replaces the old value. A finger held still lets it fade, so the release does
        // not fling.
        velocity_ = glm::mix(velocity_, (now - previous_) / dt, std::min(1.f, dt * 10.f));
    }
    previous_ = contentPosition();
}

}  // namespace hc::ui
