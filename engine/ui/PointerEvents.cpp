// The pointer event system: per-finger press, hover, drag and click tracking (see the header for
// the order of events).
#include "engine/ui/PointerEvents.h"

#include "engine/core/SceneObject.h"
#include "engine/input/GestureSettings.h"
#include "engine/input/InputService.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Raycast.h"

namespace hc::ui {

using input::Finger;

// Asks the engine for the event system, so that it is there to call these slots.
void PointerHandlers::OnCreate() {
    Engine::Current().Service<PointerEventSystem>();
}

// Installs the default raycaster, which turns the graphics hit into their scene objects in the
// same topmost-first order, and answers the input service's over-GUI question. Both lambdas hold
// `this`.
PointerEventSystem::PointerEventSystem(Engine& engine) : engine_(engine) {
    raycaster_ = [this](Vec2 px) {
        std::vector<SceneObject*> out;
        for (Graphic* g : RaycastAll(engine_, px)) out.push_back(&g->sceneObject());
        return out;
    };
    engine.Service<input::InputService>().SetOverGuiQuery(
        [this](Vec2 px) { return IsPointerOverUI(px); });
}

PointerEventSystem::~PointerEventSystem() {
    // The query given to the input service captures this system, so it is cleared before the
    // system goes. FindService is used because the input service may already be gone.
    if (auto* input = engine_.FindService<input::InputService>()) input->SetOverGuiQuery({});
}

SceneObject* PointerEventSystem::TopmostAt(Vec2 px) const {
    if (!raycaster_) return nullptr;
    const std::vector<SceneObject*> hits = raycaster_(px);
    return hits.empty() ? nullptr : hits.front();
}

void PointerEventSystem::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Pointer) return;
    const auto& fingers = engine_.Service<input::InputService>().fingers();
    // Copies: handlers may press simulated fingers, which only queues them, but keep it simple.
    const std::vector<Finger> now(fingers.begin(), fingers.end());
    // While this is set, CancelAll only leaves a request. That keeps the map entries that Process
    // holds by reference and iterator alive while its handlers run.
    processing_ = true;
    for (const Finger& f : now)
        if (!f.isVirtual) Process(f);  // the mouse's pinch fingers press no controls
    processing_ = false;
    // Runs after processing_ is cleared; otherwise CancelAll would just postpone itself again.
    if (cancelRequested_) {
        cancelRequested_ = false;
        CancelAll();
    }
    // A pointer whose finger vanished without a release (it should not happen) is cancelled.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const bool present = std::any_of(now.begin(), now.end(),
                                         [&](const Finger& f) { return f.index == it->first; });
        if (present) {
            ++it;
            continue;
        }
        Pointer p = it->second;
        it = pointers_.erase(it);
        Finish(p, true);
    }
}

// Advances one finger by a frame: a new press is recorded and announced, later frames update hover
// and drag, and a release hands the pointer to Finish.
void PointerEventSystem::Process(const Finger& f) {
    if (f.down && !pointers_.count(f.index)) {
        Pointer p;
        PointerEventData& d = p.data;
        d.fingerIndex = f.index;
        d.position = d.pressPosition = f.screenPosition;
        SceneObject* hit = TopmostAt(f.screenPosition);
        d.hit = hit;
        d.eligibleForClick = true;
        // Stored before any handler runs. The events then refer to the map entry itself, so what a
        // handler writes into them is kept for the rest of the press.
        pointers_[f.index] = p;
        Pointer& live = pointers_[f.index];
        PointerEventData& e = live.data;

        // Handlers may destroy what lies under the finger: every step looks it up again.
        Ref<SceneObject> hitRef(hit);
        SceneObject* enter = FindHandler<IPointerEnterHandler>(hit);
        // An object that handles only exit is still remembered as entered, so it gets its exit
        // later; the enter sent to it finds no taker.
        if (!enter) enter = FindHandler<IPointerExitHandler>(hit);
        e.pointerEnter = enter;
        Send<IPointerEnterHandler>(enter, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });

        SceneObject* down = FindHandler<IPointerDownHandler>(hitRef.get());
        live.clickTarget = FindHandler<IPointerClickHandler>(hitRef.get());
        // A click-only control also counts as pressed. Without this, a drag starting on a parent
        // would see no pressed object to compare with its own.
        e.pointerPress = down ? down : live.clickTarget.get();
        e.pointerDrag = FindHandler<IDragHandler>(hitRef.get());
        Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });

        if (SceneObject* sel = FindHandler<ISelectHandler>(hitRef.get())) {
            // A press on something without a select handler leaves the earlier selection in place.
            selected_ = sel;
            Send<ISelectHandler>(sel, [&](ISelectHandler& h) { h.OnSelect(e); });
        }
        if (!f.up) return;  // pressed and released in one frame: finish below
    }
    auto it = pointers_.find(f.index);
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    PointerEventData& e = p.data;
    // Taken before position is overwritten, as it needs last frame's value. On the frame of the
    // press it is zero.
    e.delta = f.screenPosition - e.position;
    e.position = f.screenPosition;

    // A cancelled finger skips hover and drag and goes straight to the cancel sequence.
    if (f.set || (f.up && !f.cancelled)) {
        SceneObject* hit = TopmostAt(f.screenPosition);
        e.hit = hit;
        SceneObject* enter = FindHandler<IPointerEnterHandler>(hit);
        if (!enter) enter = FindHandler<IPointerExitHandler>(hit);
        // Compares handlers, not hit elements: moving from a button's label to its icon resolves
        // to the same button and sends nothing.
        if (enter != e.pointerEnter.get()) {
            // Held by reference, since the exit handler may destroy the object about to be
            // entered.
            Ref<SceneObject> next(enter);
            Send<IPointerExitHandler>(e.pointerEnter.get(),
                                      [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
            e.pointerEnter = next;
            Send<IPointerEnterHandler>(next.get(),
                                       [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
        }

        SceneObject* drag = e.pointerDrag.get();
        const float threshold =
            engine_.Service<input::InputService>().UnitsToPixels(input::gesture::kDragThreshold);
        // Measures the straight distance from the press point, not the path travelled, so a finger
        // that circles close to it never starts a drag. Once started, the drag lasts until Finish.
        if (drag && !e.dragging && glm::distance(e.position, e.pressPosition) >= threshold) {
            e.dragging = true;
            if (drag != e.pointerPress.get()) {
                // The drag takes the press over: the control under it lets go and cannot click.
                e.eligibleForClick = false;
                // Marks the up as sent so that Finish does not send a second one.
                if (!p.upSent) {
                    p.upSent = true;
                    Send<IPointerUpHandler>(e.pointerPress.get(),
                                            [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                }
            }
            Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        }
        // Can follow begin-drag in the same frame. The target is read again because the begin
        // handler may have destroyed it.
        if (e.dragging && e.delta != Vec2(0.f))
            Send<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
    }

    if (f.up) {
        // Copied because erasing ends the life of `p`. With the entry gone, a CancelAll requested
        // by the handlers below cannot finish this press twice.
        Pointer done = p;
        pointers_.erase(it);
        Finish(done, f.cancelled);
    }
}

void PointerEventSystem::Finish(Pointer& p, bool cancelled) {
    PointerEventData& e = p.data;
    if (cancelled) {
        e.eligibleForClick = false;
        Send<IPointerCancelHandler>(e.pointerPress.get(),
                                    [&](IPointerCancelHandler& h) { h.OnPointerCancel(e); });
    }
    if (!p.upSent) {
        p.upSent = true;
        Send<IPointerUpHandler>(e.pointerPress.get(),
                                [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    }
    // The release target is looked up from the last hit and must resolve to the pressed click
    // handler. Pressing a button's label and releasing on its icon clicks; sliding onto a
    // neighbouring button does not.
    if (!cancelled && e.eligibleForClick && p.clickTarget &&
        FindHandler<IPointerClickHandler>(e.hit.get()) == p.clickTarget.get())
        Send<IPointerClickHandler>(p.clickTarget.get(),
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (e.dragging) {
        e.dragging = false;
        Send<IEndDragHandler>(e.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    Send<IPointerExitHandler>(e.pointerEnter.get(),
                              [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    e.pointerEnter = nullptr;
}

void PointerEventSystem::CancelAll() {
    if (processing_) {  // asked by a handler: finish the frame's events first
        cancelRequested_ = true;
        return;
    }
    // Emptying the map first means that a handler calling CancelAll again finds no presses left to
    // finish.
    std::map<int, Pointer> all;
    all.swap(pointers_);
    for (auto& [index, p] : all) Finish(p, true);
    engine_.Service<input::InputService>().CancelAllFingers();
}

// Answers false when no engine is running.
bool IsPointerOverUI(Vec2 px) {
    Engine* e = Engine::CurrentOrNull();
    return e && e->Service<PointerEventSystem>().IsPointerOverUI(px);
}

bool IsPointerOverUI(const input::Finger& finger) {
    return finger.set && IsPointerOverUI(finger.screenPosition);
}

}  // namespace hc::ui
