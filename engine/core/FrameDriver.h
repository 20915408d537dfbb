// Drivers that call Engine::Step: a fixed step for tests and headless runs, and the real-time
// driver that paces the window at the target frame rate.
#pragma once

#include <cstdint>
#include <functional>

namespace hc {

class Engine;

class FixedStepDriver {
public:
    explicit FixedStepDriver(Engine& engine, double step = 1.0 / 60.0)
        : engine_(engine), step_(step) {}
    void Run(int64_t frames);
    // Steps until `seconds` of unscaled time have passed (rounded up to whole frames).
    void RunFor(double seconds);
    // Steps until `done` is true or `maxFrames` ran; true when `done` became true.
    bool RunUntil(const std::function<bool()>& done, int64_t maxFrames = 100000);
    double step() const { return step_; }

private:
    Engine& engine_;
    double step_;
};

class RealTimeDriver {
public:
    explicit RealTimeDriver(Engine& engine) : engine_(engine) {}
    // Runs frames until the engine is asked to quit (or maxFrames > 0 frames ran). Sleeps to the
    // engine's target frame rate when it has one (<= 0: as fast as possible).
    void Run(int64_t maxFrames = 0);

    // While `resting` says nothing on screen has changed for a while, frames come at
    // `restingFrameRate` instead: game time goes on (routines, tweens, timers) in longer steps,
    // and the sleep between frames goes through `wait`, which returns early when input arrives,
    // so a touch is answered at once. Without `wait` the driver just sleeps.
    int restingFrameRate = 20;
    std::function<bool()> resting;
    std::function<void(double seconds)> wait;

private:
    Engine& engine_;
};

}  // namespace hc
