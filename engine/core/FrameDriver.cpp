/*
 * Advances the engine through Engine::Step, either in equal steps with no clock or in steps
 * measured on a steady clock and followed by a sleep. Each loop checks quitRequested before
 * stepping, so a quit raised inside a step lets that step finish and starts no other.
 */
#include "engine/core/FrameDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/Engine.h"

namespace hc {

void FixedStepDriver::Run(int64_t frames) {
    for (int64_t i = 0; i < frames && !engine_.quitRequested(); ++i) engine_.Step(step_);
}

void FixedStepDriver::RunFor(double seconds) {
    // The small subtraction absorbs rounding noise that would add a frame: at 1/60, 0.05 s gives 3
    // frames and 0.051 s gives 4.
    Run(int64_t(std::ceil(seconds / step_ - 1e-9)));
}

bool FixedStepDriver::RunUntil(const std::function<bool()>& done, int64_t maxFrames) {
    for (int64_t i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        if (engine_.quitRequested()) return false;
        engine_.Step(step_);
    }
    return done();
}

void RealTimeDriver::Run(int64_t maxFrames) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    int64_t frames = 0;
    while (!engine_.quitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
        const auto frameStart = clock::now();
        const double dt = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        // The first measured dt would be close to zero, so the nominal frame time stands in for
        // it.
        engine_.Step(frames == 0 ? 1.0 / std::max(engine_.targetFrameRate(), 1) : dt);
        ++frames;
        if (engine_.targetFrameRate() > 0) {
            const bool rest = resting && restingFrameRate > 0 && resting();
            const int rate = rest ? std::min(restingFrameRate, engine_.targetFrameRate())
                                  : engine_.targetFrameRate();
            const auto budget = std::chrono::duration<double>(1.0 / rate);
            // Counted from the frame's start, so time spent in Step shortens the sleep.
            const auto next = frameStart + std::chrono::duration_cast<clock::duration>(budget);
            if (rest && wait) {
                const double left = std::chrono::duration<double>(next - clock::now()).count();
                if (left > 0) wait(left);
            } else {
                std::this_thread::sleep_until(next);
            }
        }
    }
}

}  // namespace hc
