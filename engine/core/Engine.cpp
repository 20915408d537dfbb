// The frame loop and object lifetime. See Engine.h for the frame order and Component.h for the
// hook order.
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/store/SettingsStore.h"

namespace hc {
namespace {
thread_local Engine* gCurrent = nullptr;
}

Engine::Engine(EngineOptions options)
    : clock_(options.clock ? options.clock : std::make_shared<SystemClock>()),
      store_(options.store ? options.store : std::make_shared<MemoryStore>()),
      targetFrameRate_(options.targetFrameRate) {
    // A seed of 0 means none was chosen, so one is derived from the clock in wrapping 64-bit
    // arithmetic. The added 1 makes a clock reading of 0 give seed 1.
    random_.Seed(options.seed ? options.seed : uint64_t(clock_->NowUnix()) * 2654435761u + 1);
    previous_ = gCurrent;
    gCurrent = this;
    routines_ = std::make_unique<RoutineScheduler>(*this);
}

Engine::~Engine() {
    // Shutdown runs while this engine is still the current one, so OnDestroy and OnShutdown hooks
    // can reach it through Current().
    Shutdown();
    // Engines on one thread nest like a stack: each restores the one it replaced, so they must be
    // destroyed in reverse order of construction.
    gCurrent = previous_;
}

Engine& Engine::Current() {
    if (!gCurrent) {
        Log::Error("No engine is running on this thread");
        std::abort();
    }
    return *gCurrent;
}

Engine* Engine::CurrentOrNull() {
    return gCurrent;
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Set first, so the destructor's call does nothing after an explicit Shutdown.
    shutDown_ = true;
    for (auto& s : serviceOrder_) s->OnShutdown();
    auto destroyAll = [&](Scene& scene) {
        while (!scene.roots_.empty()) DestroyObjectNow(scene.roots_.back().get());
    };
    destroyAll(*scenes_.active_);
    destroyAll(*scenes_.persistent_);
    // The scheduler has to outlast both scenes, because DestroyObjectNow calls StopAllOf on it for
    // every component.
    routines_.reset();
    // Services go last-made first: later ones may use earlier ones.
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    services_.clear();
}

// Every component joins both call lists, whether or not it overrides the hooks; RunUpdates drops
// it from a list after its first call shows that the hook is Component's own.
void Engine::Register(Component* c) {
    c->updateIndex_ = int32_t(updateList_.size());
    updateList_.push_back(c);
    for (size_t k = 0; k < 2; ++k) {
        c->callIndex_[k] = int32_t(calls_[k].items.size());
        calls_[k].items.push_back(c);
    }
    c->pendingStart_ = true;
    pendingStart_.emplace_back(c);
}

void Engine::Unregister(Component* c) {
    // The slot must still hold c before it is cleared. The index then becomes -1, so a second call
    // neither clears another component's slot nor counts the hole twice. Slots are nulled rather
    // than erased to keep the indices valid for a loop in progress.
    if (c->updateIndex_ >= 0 && size_t(c->updateIndex_) < updateList_.size() &&
        updateList_[size_t(c->updateIndex_)] == c) {
        updateList_[size_t(c->updateIndex_)] = nullptr;
        ++holes_;
    }
    c->updateIndex_ = -1;
    for (size_t k = 0; k < 2; ++k) {
        CallList& list = calls_[k];
        const int32_t at = c->callIndex_[k];
        if (at >= 0 && size_t(at) < list.items.size() && list.items[size_t(at)] == c) {
            list.items[size_t(at)] = nullptr;
            ++list.holes;
        }
        c->callIndex_[k] = -1;
    }
}

void Engine::Step(double realSeconds) {
    inFrame_ = true;
    time_.Advance(realSeconds);
    RunPhase(FramePhase::Platform);
    RunPhase(FramePhase::Input);
    RunPhase(FramePhase::Pointer);
    RunStarts();
    RunUpdates(false);
    RunPhase(FramePhase::Routines);
    routines_->Resume();
    RunPhase(FramePhase::Tweens);
    RunUpdates(true);
    RunPhase(FramePhase::EndOfFrame);
    FlushDestroyed();
    // Runs after the flush and before Render, so the new scene is drawn in this same frame, while
    // its components get OnStart in the next one.
    SwitchSceneIfPending();
    RunPhase(FramePhase::Render);
    inFrame_ = false;
}

void Engine::RunPhase(FramePhase phase) {
    // Services added during a phase take part from the next one.
    const size_t n = serviceOrder_.size();
    for (size_t i = 0; i < n; ++i) serviceOrder_[i]->OnPhase(phase);
}

void Engine::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Ref<Component>> batch;
    // Swapping the list out means components registered by an OnStart hook land in the fresh
    // pendingStart_ and wait for the next frame, and the loop never walks a growing vector.
    batch.swap(pendingStart_);
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c || c->started_ || c->destroyed_) continue;
        if (!c->isActiveAndEnabled()) {
            pendingStart_.push_back(ref);  // starts on the first frame it is enabled
            continue;
        }
        c->started_ = true;
        c->pendingStart_ = false;
        c->OnStart();
    }
}

void Engine::RunUpdates(bool late) {
    CallList& list = calls_[late ? 1 : 0];
    const size_t n = list.items.size();  // components made now update from the next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        // Tests enabledCalled_ rather than enabled_, so updates fall strictly between OnEnable and
        // OnDisable.
        if (!c || !c->started_ || !c->enabledCalled_ || c->destroyed_) continue;
        if (late)
            c->OnLateUpdate();
        else
            c->OnUpdate();
        // The hook may have destroyed components, this one included; its place says whether
        // it is still here.
        if (i < list.items.size() && list.items[i] == c &&
            (late ? c->skipsLateUpdate_ : c->skipsUpdate_)) {
            list.items[i] = nullptr;
            c->callIndex_[late ? 1 : 0] = -1;
            ++list.holes;
        }
    }
    // Compaction waits until the loop is over, since it moves components to new indices. With 8
    // slots the limit is 8 / 4 = 2, so the third hole triggers it; survivors keep their creation
    // order.
    if (list.holes > list.items.size() / 4) {
        size_t w = 0;
        for (size_t i = 0; i < list.items.size(); ++i) {
            Component* c = list.items[i];
            if (!c) continue;
            c->callIndex_[late ? 1 : 0] = int32_t(w);
            list.items[w++] = c;
        }
        list.items.resize(w);
        list.holes = 0;
    }
    if (late && holes_ > updateList_.size() / 4) {
        size_t w = 0;
        for (size_t i = 0; i < updateList_.size(); ++i) {
            Component* c = updateList_[i];
            if (!c) continue;
            c->updateIndex_ = int32_t(w);
            updateList_[w++] = c;
        }
        updateList_.resize(w);
        holes_ = 0;
    }
}

void Engine::QueueDestroy(Object* o) {
    if (o->destroyMarked_) return;
    o->destroyMarked_ = true;
    destroyQueue_.emplace_back(o);
}

// Each round takes the whole queue, and requests made by hooks meanwhile form the next round.
// After 64 rounds anything left stays queued for a later flush, so hooks that keep queueing
// destruction cannot hang the frame. A Ref that has become null was already destroyed by an
// earlier entry.
void Engine::FlushDestroyed() {
    // OnDestroy hooks may ask for more destruction; those are carried out in this same flush.
    for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue_);
        for (auto& ref : batch) {
            Object* o = ref.get();
            if (!o) continue;
            if (auto* so = dynamic_cast<SceneObject*>(o))
                DestroyObjectNow(so);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
    }
}

namespace {
// Parents come before their children here, which is why DestroyObjectNow walks the list backwards
// to reach children first.
void CollectPreOrder(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (auto& ch : o.children()) CollectPreOrder(*ch, out);
}
}  // namespace

void Engine::DestroyObjectNow(SceneObject* o) {
    // Hooks run below can destroy this same object through a nested call; self turns null then,
    // and the checks on it stop any further use of o.
    Ref<SceneObject> self(o);
    o->MarkDestroyed();
    // 1. Disable: the subtree leaves the active hierarchy, parents first.
    if (o->activeInHierarchy_) o->PropagateActive(false);
    if (!self) return;
    // 2. OnDestroy, children before parents, on every created component.
    std::vector<SceneObject*> order;
    CollectPreOrder(*o, order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* so = *it;
        so->MarkDestroyed();
        for (auto& c : so->components_) {
            c->MarkDestroyed();
            routines_->StopAllOf(*c);
            // A component whose OnCreate never ran gets no OnDestroy, but is still marked
            // destroyed and unregistered. destroyed_ is set before the hook so that a nested
            // destruction cannot run it again.
            if (c->created_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
            c->destroyed_ = true;
            Unregister(c.get());
        }
    }
    if (!self) return;
    // 3. Free. Rect transforms stop deriving positions first, so nothing reads a freed one.
    for (SceneObject* so : order)
        for (auto& c : so->components_)
            if (auto* r = dynamic_cast<RectTransform*>(c.get())) r->Unbind();
    auto owned = o->Detach();
    owned.reset();
}

void Engine::DestroyComponentNow(Component* c) {
    Ref<Component> ref(c);
    c->MarkDestroyed();
    routines_->StopAllOf(*c);
    // OnDisable runs only if an OnEnable is still unmatched, whatever enabled_ says. The hook may
    // destroy c, hence the check of ref after it.
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (!ref) return;
    if (c->created_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroy();
    }
    c->destroyed_ = true;
    if (!ref) return;
    Unregister(c);
    if (auto* r = dynamic_cast<RectTransform*>(c)) r->Unbind();
    auto& list = c->owner_->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // Ownership moves to a local, so the component is freed only after the list has
            // dropped its entry, and its destructor never meets a half-erased list.
            auto owned = std::move(*it);
            list.erase(it);
            break;
        }
    }
}

void Engine::SwitchSceneIfPending() {
    if (scenes_.pending_.empty()) return;
    // The name is taken out before any hook runs, so a scene requested while the old one is torn
    // down or the new one is built stays pending for the next frame.
    const std::string name = std::move(scenes_.pending_);
    scenes_.pending_.clear();
    Scene& old = *scenes_.active_;
    while (!old.roots_.empty()) DestroyObjectNow(old.roots_.back().get());
    // Carries out destruction queued by the old scene's OnDestroy hooks before that scene is
    // replaced.
    FlushDestroyed();
    scenes_.active_ = std::make_unique<Scene>(name);
    Log::Info("Scene '" + name + "' loaded");
    // The new scene is already the active one when its builder fills it.
    scenes_.builders_[name](*scenes_.active_);
}

void Engine::ForEachCreated(const std::function<void(Component&)>& f) {
    // The count is fixed up front, so components created by a notification are not told of it.
    // Destroyed ones leave null slots, which are skipped.
    const size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (c && c->created_ && !c->destroyed_) f(*c);
    }
}

void Engine::NotifyPause(bool paused) {
    // The size is read again on each pass, so a service added by a handler hears this notification
    // too, unlike in RunPhase.
    for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->OnApplicationPause(paused);
    ForEachCreated([&](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::NotifyFocus(bool focused) {
    for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->OnApplicationFocus(focused);
    ForEachCreated([&](Component& c) { c.OnApplicationFocus(focused); });
}

// With a path such as "A/B/C", a root must be named "A" and FindChild is given "B/C". An inactive
// match does not end the search; later roots and the next scene are still tried.
SceneObject* Engine::FindObject(std::string_view nameOrPath) {
    const size_t slash = nameOrPath.find('/');
    for (Scene* s : scenes_.Loaded()) {
        for (auto& root : s->roots()) {
            if (slash != std::string_view::npos) {
                if (root->name() == nameOrPath.substr(0, slash)) {
                    SceneObject* o = root->FindChild(nameOrPath.substr(slash + 1));
                    if (o && o->activeInHierarchy()) return o;
                }
                continue;
            }
            std::vector<SceneObject*> order;
            CollectPreOrder(*root, order);
            for (SceneObject* o : order)
                if (o->activeInHierarchy() && o->name() == nameOrPath) return o;
        }
    }
    return nullptr;
}

}  // namespace hc
