// Frame time as the game sees it: scaled and unscaled delta, totals, the time scale and the
// frame count. The engine advances it once per frame, before any hook runs.
#pragma once

#include <cstdint>

namespace hc {

struct Time {
    float deltaTime = 0;          // scaled seconds of this frame
    float unscaledDeltaTime = 0;  // real seconds of this frame
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;      // real seconds since start
    float timeScale = 1;
    int64_t frameCount = 0;  // frames begun so far; 1 during the first frame
    // Longest frame the game accounts for (a hitch or a debugger stop is clipped to this).
    float maximumDeltaTime = 1.f / 3.f;

    void Advance(double realSeconds) {
        float dt = float(realSeconds);
        if (dt < 0) dt = 0;
        if (dt > maximumDeltaTime) dt = maximumDeltaTime;
        unscaledDeltaTime = dt;
        deltaTime = dt * timeScale;
        unscaledTime += unscaledDeltaTime;
        time += deltaTime;
        ++frameCount;
    }
};

}  // namespace hc
