// The engine's list of running routines: resumes each when its wait is over, in start order.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace hc {

class Component;
class Engine;

struct RoutineState {
    uint64_t id = 0;
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    Routine::Handle root;
    std::coroutine_handle<> current;  // innermost suspended frame
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    int64_t wakeFrame = 0;
    std::function<bool()> until;
    bool finished = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(uint64_t id);
    void StopAllOf(const Component& owner);
    bool IsRunning(uint64_t id) const;
    size_t RunningCount() const;

    // The frame's routine phase.
    void Resume();

    // For the awaiters: what the routine being run right now waits on.
    void SetWait(RoutineState& s, WaitKind kind, double seconds, std::function<bool()> until);
    static void Finish(RoutineState& s) { s.finished = true; }

private:
    void RunUntilSuspended(RoutineState& s);
    void Destroy(RoutineState& s);
    Engine& engine_;
    std::vector<std::unique_ptr<RoutineState>> running_;
    uint64_t nextId_ = 1;
    bool resuming_ = false;
};

}  // namespace hc
