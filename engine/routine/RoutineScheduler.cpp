// Routine bookkeeping. A routine that stops itself (or deactivates its own object) while it is
// running cannot have its frame destroyed under its feet, so that stop is carried out as soon
// as it suspends.
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace hc {
namespace {
// Keeps started routines in a list and drives them from one wait to the next. `Start` takes over
// the coroutine frame and runs it at once; `RunUntilSuspended` resumes the innermost frame, whose
// awaiter reports back through `SetWait`, and `Resume` later tests that wait. Ending has two
// steps, marking the state finished and destroying its root frame, and an entry leaves the list
// after both. `gRunningNow` names the routine being executed, across nested starts.
uint64_t gNextRoutineId = 1;
RoutineState* gRunningNow = nullptr;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : running_) Destroy(*s);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto state = std::make_unique<RoutineState>();
    state->id = gNextRoutineId++;
    state->owner = &owner;
    state->ownerRef = Ref<Component>(&owner);
    state->root = h;
    state->current = h;
    // Must be set before the first resume, because awaiters find the scheduler's record through
    // the promise.
    h.promise().state = state.get();
    RoutineState& s = *state;
    running_.push_back(std::move(state));
    const RoutineHandle handle(this, s.id);
    RunUntilSuspended(s);
    return handle;
}

void RoutineScheduler::RunUntilSuspended(RoutineState& s) {
    // A routine may start another while it runs, so the outer one is restored afterwards.
    RoutineState* outer = gRunningNow;
    gRunningNow = &s;
    // Cleared first, so that a value still `None` after the resume shows that no awaiter called
    // `SetWait`.
    s.wait = WaitKind::None;
    s.current.resume();
    gRunningNow = outer;
    if (s.finished) {
        Destroy(s);
    } else if (s.wait == WaitKind::None) {
        // Suspended on something that is not one of ours: treat it as one frame.
        SetWait(s, WaitKind::NextFrame, 0, {});
    }
}

void RoutineScheduler::SetWait(RoutineState& s, WaitKind kind, double seconds,
                               std::function<bool()> until) {
    s.wait = kind;
    const Time& t = engine_.time();
    // Even a zero wait lasts until the next frame. `Wait(1)` at time 2.0 in frame 120 gives
    // `wakeFrame` 121 and `wakeAt` 3.0.
    s.wakeFrame = t.frameCount + 1;
    switch (kind) {
        case WaitKind::Seconds:
            s.wakeAt = t.time + seconds;
            break;
        case WaitKind::RealSeconds:
            s.wakeAt = t.unscaledTime + seconds;
            break;
        default:
            s.wakeAt = 0;
            break;
    }
    s.until = std::move(until);
}

void RoutineScheduler::Destroy(RoutineState& s) {
    s.finished = true;
    if (&s == gRunningNow) return;  // finished when it suspends (see RunUntilSuspended)
    if (s.root) {
        Routine::Handle h = s.root;
        // Emptied before the destroy, which runs the destructors of the routine's locals, so the
        // same frame is not destroyed twice.
        s.root = {};
        h.destroy();
    }
}

void RoutineScheduler::Stop(uint64_t id) {
    for (auto& s : running_)
        if (s->id == id && !s->finished) Destroy(*s);
    // `Resume` walks the list by index, so nothing is erased during it; its own sweep does that. A
    // finished entry that still has its root stays too.
    if (!resuming_) std::erase_if(running_, [](auto& s) { return s->finished && !s->root; });
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    for (auto& s : running_)
        if (s->owner == &owner && !s->finished) Destroy(*s);
    if (!resuming_) std::erase_if(running_, [](auto& s) { return s->finished && !s->root; });
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    return std::any_of(running_.begin(), running_.end(),
                       [&](auto& s) { return s->id == id && !s->finished; });
}

size_t RoutineScheduler::RunningCount() const {
    return size_t(
        std::count_if(running_.begin(), running_.end(), [](auto& s) { return !s->finished; }));
}

void RoutineScheduler::Resume() {
    // A tolerance on the wake time, so 60 steps of 1/60 s reach a one-second wait.
    constexpr double kEpsilon = 1e-6;
    resuming_ = true;
    const Time& t = engine_.time();
    const size_t count = running_.size();  // routines started now wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        // Refers to the heap object, so it survives the list growing when this routine starts
        // others.
        RoutineState& s = *running_[i];
        if (s.finished) continue;
        if (!s.ownerRef) {
            Destroy(s);
            continue;
        }
        if (t.frameCount < s.wakeFrame) continue;
        bool ready = false;
        switch (s.wait) {
            case WaitKind::Seconds:
                // With `wakeAt` 1.0 and a summed time of 0.9999999, the tolerance makes this
                // 1.0000009 and the wait ends now, not a frame later.
                ready = t.time + kEpsilon >= s.wakeAt;
                break;
            case WaitKind::RealSeconds:
                ready = t.unscaledTime + kEpsilon >= s.wakeAt;
                break;
            case WaitKind::Until:
                ready = !s.until || s.until();
                break;
            case WaitKind::NextFrame:
            case WaitKind::None:
                ready = true;
                break;
        }
        if (ready) RunUntilSuspended(s);
    }
    resuming_ = false;
    std::erase_if(running_, [](auto& s) {
        if (s->finished && s->root && s.get() != gRunningNow) {
            Routine::Handle h = s->root;
            s->root = {};
            h.destroy();
        }
        return s->finished && !s->root;
    });
}

}  // namespace hc
