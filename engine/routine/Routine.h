// Timed routines on C++20 coroutines. A routine is a function returning Routine that waits with
//   co_await Wait(seconds);          // scaled game time
//   co_await WaitRealtime(seconds);  // unscaled time
//   co_await NextFrame();
//   co_await WaitUntil([&] { return ready; });
//   co_await OtherRoutine();         // runs the other one to its end first
// It is owned by a component (Component::StartRoutine), runs at once up to its first wait, and
// then resumes in the frame's routine phase. It stops when its owner's object is deactivated
// or destroyed, or when it is stopped by handle; stopping destroys its frame (and its locals).
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

namespace hc {

class RoutineScheduler;
struct RoutineState;

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, Until };

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    // Awaiting a routine from another runs it as part of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

struct RoutineWait {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

inline RoutineWait Wait(double seconds) {
    return {WaitKind::Seconds, seconds, {}};
}
inline RoutineWait WaitRealtime(double seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
inline RoutineWait NextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
inline RoutineWait WaitUntil(std::function<bool()> condition) {
    return {WaitKind::Until, 0, std::move(condition)};
}

// Names one started routine; stays valid (and reads as not running) after it ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    uint64_t id() const { return id_; }
    explicit operator bool() const { return IsRunning(); }

private:
    friend class RoutineScheduler;
    RoutineHandle(RoutineScheduler* s, uint64_t id) : scheduler_(s), id_(id) {}
    RoutineScheduler* scheduler_ = nullptr;
    uint64_t id_ = 0;
};

}  // namespace hc
