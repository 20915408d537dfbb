// Coroutine plumbing: child routines run by symmetric transfer, waits go to the scheduler.
#include "engine/routine/Routine.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"

namespace hc {

// Moves control between a routine, the routines it awaits and the scheduler. Awaiting a child
// hands it the parent's state and makes the parent its continuation; here, at the child's end,
// `current` returns to the parent, which is resumed directly. A routine without a continuation is
// the root: it is marked finished, and the no-op handle lets the scheduler's `resume()` return.
// Frames belong to their `Routine` object until `Release` gives them away.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->current = p.continuation;
        return p.continuation;
    }
    if (p.state) RoutineScheduler::Finish(*p.state);
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Rethrown to learn its type, then swallowed: the routine goes on to its final suspend, so an
    // awaiting parent continues as after a normal end.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine stopped on an exception: ") + e.what());
    } catch (...) {
        Log::Error("A routine stopped on an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(
    std::coroutine_handle<promise_type> parent) noexcept {
    promise_type& child = handle_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    // The scheduler resumes `current`, so it must name the child while the parent waits.
    if (child.state) child.state->current = handle_;
    return handle_;
}

void RoutineWait::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineState* s = h.promise().state;
    if (!s) return;
    Engine::Current().routines().SetWait(*s, kind, seconds, until);
}

bool RoutineHandle::IsRunning() const {
    Engine* e = Engine::CurrentOrNull();
    return id_ != 0 && e && e->routines().IsRunning(id_);
}

}  // namespace hc
