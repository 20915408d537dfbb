// Pointer events for on-screen controls. Every frame (FramePhase::Pointer, after the fingers are
// updated) the pointer event system looks at each finger, finds the topmost raycast-target
// element under it (the UI raycast: canvas sorting order, then hierarchy order) and sends events
// to the nearest object, from that element up through its parents, that has a component
// handling them.
//
// Per finger, in this order:
//   pressed:   enter, down, select (select goes to the nearest select handler)
//   moving:    exit/enter when the element under it changes (fingers exist only while pressed,
//              so enter and exit happen only while pressed); begin-drag once it has moved
//              gesture::kDragThreshold, then drag every frame it moves
//   released:  up (to the object that got down), click (only when the release is over the same
//              click handler that the press was), end-drag, exit
//   cancelled (focus lost): cancel (to the object that got down), up, end-drag, exit; no click
// The two virtual fingers of the mouse's pinch emulation send no pointer events.
// When a drag begins on another object than the one that got down (a scroll area under a
// button), that object gets its up at once and the press can no longer click.
#pragma once

#include <functional>
#include <map>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Signal.h"
#include "engine/input/Finger.h"

namespace hc::ui {

struct PointerEventData {
    int fingerIndex = 0;
    Vec2 position{0.f};  // screen pixels, origin lower left
    Vec2 pressPosition{0.f};
    Vec2 delta{0.f};                // movement this frame
    Ref<SceneObject> hit;           // the topmost element under the finger now
    Ref<SceneObject> pointerPress;  // the object that got down
    Ref<SceneObject> pointerEnter;  // the object the finger is over (enter/exit)
    Ref<SceneObject> pointerDrag;   // the object that gets drags
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;
    void Use() { used = true; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// The press was taken away without a release: the application lost focus.
class IPointerCancelHandler {
public:
    virtual ~IPointerCancelHandler() = default;
    virtual void OnPointerCancel(PointerEventData& e) = 0;
};

// Pointer events as slots, for objects wired up in scene code without a class of their own.
// An empty slot does not handle its event, so it does not stop the event from bubbling.
class PointerHandlers : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public ISelectHandler,
                        public IPointerCancelHandler {
public:
    using Slot = std::function<void(PointerEventData&)>;
    Slot onDown, onUp, onClick, onEnter, onExit, onSelect, onCancel;

    void OnPointerDown(PointerEventData& e) override { Call(onDown, e); }
    void OnPointerUp(PointerEventData& e) override { Call(onUp, e); }
    void OnPointerClick(PointerEventData& e) override { Call(onClick, e); }
    void OnPointerEnter(PointerEventData& e) override { Call(onEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Call(onExit, e); }
    void OnSelect(PointerEventData& e) override { Call(onSelect, e); }
    void OnPointerCancel(PointerEventData& e) override { Call(onCancel, e); }

    // Whether the slot for a handler interface is filled (the event system asks).
    template <class I>
    bool Handles() const;

protected:
    void OnCreate() override;

private:
    static void Call(const Slot& s, PointerEventData& e) {
        if (s) s(e);
    }
};

class PointerEventSystem : public EngineService {
public:
    using Raycaster = std::function<std::vector<SceneObject*>(Vec2 screenPixel)>;

    explicit PointerEventSystem(Engine& engine);
    ~PointerEventSystem() override;
    void OnPhase(FramePhase phase) override;

    // What lies under a screen pixel, topmost first. Default: the UI raycast over every canvas.
    void SetRaycaster(Raycaster raycaster) { raycaster_ = std::move(raycaster); }
    SceneObject* TopmostAt(Vec2 screenPixel) const;
    bool IsPointerOverUI(Vec2 screenPixel) const { return TopmostAt(screenPixel) != nullptr; }

    // The object that last got a select event.
    SceneObject* selected() const { return selected_.get(); }
    // Sends the focus-loss sequence to every press now (the fingers go at the next Input phase).
    void CancelAll();

    // The nearest object from `o` up through its parents with an active, enabled component that
    // handles I; null when there is none.
    template <class I>
    static SceneObject* FindHandler(SceneObject* o);
    template <class I, class F>
    static void Send(SceneObject* o, F&& call);

private:
    struct Pointer {
        PointerEventData data;
        Ref<SceneObject> clickTarget;
        bool upSent = false;
    };
    void Process(const input::Finger& f);
    void Finish(Pointer& p, bool cancelled);
    Engine& engine_;
    Raycaster raycaster_;
    std::map<int, Pointer> pointers_;
    Ref<SceneObject> selected_;
    bool processing_ = false;
    bool cancelRequested_ = false;
};

// Whether a finger is over an on-screen control now.
bool IsPointerOverUI(const input::Finger& finger);
bool IsPointerOverUI(Vec2 screenPixel);

// ---- templates ----

template <class I>
bool PointerHandlers::Handles() const {
    if constexpr (std::is_same_v<I, IPointerDownHandler>) return bool(onDown);
    if constexpr (std::is_same_v<I, IPointerUpHandler>) return bool(onUp);
    if constexpr (std::is_same_v<I, IPointerClickHandler>) return bool(onClick);
    if constexpr (std::is_same_v<I, IPointerEnterHandler>) return bool(onEnter);
    if constexpr (std::is_same_v<I, IPointerExitHandler>) return bool(onExit);
    if constexpr (std::is_same_v<I, ISelectHandler>) return bool(onSelect);
    if constexpr (std::is_same_v<I, IPointerCancelHandler>) return bool(onCancel);
    return false;
}

namespace detail {
template <class I>
bool HandlesNow(Component* c) {
    if (!c->isActiveAndEnabled() || c->IsDestroyMarked()) return false;
    if (!dynamic_cast<I*>(c)) return false;
    if (auto* slots = dynamic_cast<PointerHandlers*>(c)) return slots->Handles<I>();
    return true;
}
}  // namespace detail

template <class I>
SceneObject* PointerEventSystem::FindHandler(SceneObject* o) {
    for (; o; o = o->parent())
        for (auto& c : o->components())
            if (detail::HandlesNow<I>(c.get())) return o;
    return nullptr;
}

template <class I, class F>
void PointerEventSystem::Send(SceneObject* o, F&& call) {
    if (!o) return;
    Ref<SceneObject> keep(o);
    std::vector<Ref<Component>> targets;
    for (auto& c : o->components())
        if (detail::HandlesNow<I>(c.get())) targets.emplace_back(c.get());
    for (auto& t : targets)  // a handler may destroy or disable the others
        if (Component* c = t.get(); c && keep && detail::HandlesNow<I>(c))
            call(*dynamic_cast<I*>(c));
}

}  // namespace hc::ui
