// The engine instance: scenes, time, the frame loop, and the services modules plug into it.
//
// One frame (Engine::Step), in this order:
//   1. time advances                         (Time::Advance)
//   2. FramePhase::Platform                  platform events (window, keys, touches)
//   3. FramePhase::Input                     fingers and gestures
//   4. FramePhase::Pointer                   pointer events for on-screen controls
//   5. OnStart for components that have not started yet
//   6. OnUpdate
//   7. FramePhase::Routines                  timed routines resume
//   8. FramePhase::Tweens                    tweens and sequences advance
//   9. OnLateUpdate
//  10. FramePhase::EndOfFrame                main-thread completions (content loads)
//  11. deferred destruction, then a pending scene switch (and the destruction it causes)
//  12. FramePhase::Render
// Services see the phases in the order they were added to the engine.
//
// There is one current engine per thread that runs game code (the main thread); game code
// reaches it through Engine::Current(). Tests make their own (see tests/support/Harness.h).
#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace hc {

class SettingsStore;
class RoutineScheduler;

enum class FramePhase { Platform, Input, Pointer, Routines, Tweens, EndOfFrame, Render };

// A module's per-engine state that takes part in the frame.
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void OnPhase(FramePhase /*phase*/) {}
    // Called when the engine shuts down, before scenes are destroyed.
    virtual void OnShutdown() {}
    // Application notifications, before the components hear of them.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
};

struct EngineOptions {
    std::shared_ptr<SettingsStore> store;  // required for games; tests pass a MemoryStore
    std::shared_ptr<Clock> clock;          // defaults to the system clock
    uint64_t seed = 0;                     // 0: seeded from the clock
    int targetFrameRate = 60;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the calling thread runs game code for; fatal if there is none.
    static Engine& Current();
    static Engine* CurrentOrNull();

    // Runs one frame that lasted `realSeconds`.
    void Step(double realSeconds);

    Time& time() { return time_; }
    SceneManager& scenes() { return scenes_; }
    Random& random() { return random_; }
    Clock& clock() { return *clock_; }
    // The settings store; never null (an in-memory store stands in when none was given).
    SettingsStore& store() { return *store_; }
    RoutineScheduler& routines() { return *routines_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Frame phase currently running, for checks and logs.
    bool inFrame() const { return inFrame_; }

    // Application notifications, delivered to every service and then every created component.
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);

    // Services: one instance per type, made on first use and kept until shutdown.
    template <class T>
    T& Service() {
        auto it = services_.find(typeid(T));
        if (it != services_.end()) return *static_cast<T*>(it->second);
        auto owned = std::make_unique<T>(*this);
        T* raw = owned.get();
        services_[typeid(T)] = raw;
        serviceOrder_.push_back(std::move(owned));
        return *raw;
    }
    template <class T>
    T* FindService() {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Find operations over the loaded scenes (active first, then persistent), depth first.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) {
        for (Scene* s : scenes_.Loaded())
            for (auto& root : s->roots())
                if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (Scene* s : scenes_.Loaded())
            for (auto& root : s->roots())
                for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }
    // First active object with that name (or name path "A/B" from a root).
    SceneObject* FindObject(std::string_view nameOrPath);

    // What Destroy() and DestroyImmediate() call.
    void QueueDestroy(Object* o);
    void DestroyObjectNow(SceneObject* o);
    void DestroyComponentNow(Component* c);

    // Ends the engine's life early: services shut down, every scene object is destroyed.
    void Shutdown();

private:
    friend class SceneObject;
    friend class Component;
    friend class SceneManager;
    void RunPhase(FramePhase phase);
    void RunStarts();
    void RunUpdates(bool late);
    void FlushDestroyed();
    void SwitchSceneIfPending();
    void Register(Component* c);
    void Unregister(Component* c);
    void ForEachCreated(const std::function<void(Component&)>& f);

    Time time_;
    SceneManager scenes_;
    Random random_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<SettingsStore> store_;
    std::unique_ptr<RoutineScheduler> routines_;
    int targetFrameRate_ = 60;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    bool shutDown_ = false;
    Engine* previous_ = nullptr;

    std::vector<Component*> updateList_;  // created components, in creation order; holes are null
    size_t holes_ = 0;
    // The components to call OnUpdate ([0]) and OnLateUpdate ([1]) on, in creation order; holes
    // are null. One leaves a list once its hook turns out to be Component's own.
    struct CallList {
        std::vector<Component*> items;
        size_t holes = 0;
    };
    CallList calls_[2];
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Object>> destroyQueue_;

    std::unordered_map<std::type_index, void*> services_;
    std::vector<std::unique_ptr<EngineService>> serviceOrder_;
};

}  // namespace hc
