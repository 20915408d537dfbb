// Component: behaviour attached to a SceneObject, driven by the engine through hooks.
//
// Hook order (the engine calls them in exactly this order; tests/engine/core pins it):
//   OnCreate   once, when the component is added to an object that is active in the hierarchy,
//              or else when its object first becomes active in the hierarchy.
//   OnEnable   after OnCreate, and each time the component becomes enabled while its object is
//              active in the hierarchy (or the object becomes active while it is enabled).
//   OnStart    once, in the frame's start phase, before the component's first OnUpdate. A
//              component added during a frame starts on the next frame.
//   OnUpdate, OnLateUpdate   every frame while enabled and active.
//   OnDisable  when it stops being enabled-and-active (disabled, object deactivated, destroyed).
//   OnDestroy  once, when it is destroyed, if OnCreate ran.
// Plus OnApplicationPause(bool) and OnApplicationFocus(bool) for every created component.
// A component's routines stop when its object is deactivated or the component is destroyed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace hc {

class SceneObject;
class Transform;
class Engine;

class Component : public Object {
public:
    Component();
    ~Component() override;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this component. It runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Which class this is, for logs ("Can't find ..." messages name it).
    std::string TypeName() const;

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // These two do nothing and tell the engine so: a component that does not override one is no
    // longer called for it after its first frame. An override must not call them.
    virtual void OnUpdate() { skipsUpdate_ = true; }
    virtual void OnLateUpdate() { skipsLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;      // OnDestroy ran (or is running)
    bool pendingStart_ = false;
    bool skipsUpdate_ = false;      // OnUpdate is the one above
    bool skipsLateUpdate_ = false;  // OnLateUpdate is the one above
    int32_t updateIndex_ = -1;      // place in the engine's list of created components
    // Places in the engine's lists of components to call OnUpdate and OnLateUpdate on.
    std::array<int32_t, 2> callIndex_{-1, -1};
};

// `component` as a T, or null: what dynamic_cast<T*> answers, remembered per concrete class. A
// failing dynamic_cast walks the class tree comparing type names, and component lookups run many
// times a frame (the render pass and the UI walk ask every object for several kinds), so the answer
// and the pointer offset are kept per class in a small table of the calling thread.
template <class T>
T* ComponentAs(Component* component) {
    if (!component) return nullptr;
    struct Known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    thread_local std::array<Known, 64> known;
    const std::type_info* type = &typeid(*component);
    Known& k = known[(reinterpret_cast<std::uintptr_t>(type) >> 4) % known.size()];
    if (k.type != type) {
        T* t = dynamic_cast<T*>(component);
        k.type = type;
        k.is = t != nullptr;
        // One Component inside every object of this class, so the T in it sits at one offset.
        k.offset =
            t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(component) : 0;
        return t;
    }
    return k.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(component) + k.offset) : nullptr;
}

}  // namespace hc
