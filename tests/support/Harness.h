// The headless harness: an engine with an in-memory store, a fixed step, a seeded random source,
// a fixed calendar date and a captured log. Tests build a scene on it and step frames.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/assets/DataAssets.h"
#include "engine/core/Core.h"
#include "engine/core/FrameDriver.h"
#include "engine/render/Sprite.h"
#include "engine/store/SettingsStore.h"

namespace hc::testing {

// 2026-03-14 12:00:00 UTC, a Saturday.
inline constexpr int64_t kFixedNow = 1773489600;

// Puts back the process-wide folders pictures and data are read from, which a test may point at
// a temporary content tree, so that the next test in the same process reads the shipped ones.
class ResourceRootsGuard {
public:
    ResourceRootsGuard() : data_(ResourcesRoot()), sprites_(Sprite::ResourceRoot()) {}
    ~ResourceRootsGuard() {
        SetResourcesRoot(data_);
        Sprite::SetResourceRoot(sprites_);
    }
    ResourceRootsGuard(const ResourceRootsGuard&) = delete;
    ResourceRootsGuard& operator=(const ResourceRootsGuard&) = delete;

private:
    std::filesystem::path data_;
    std::filesystem::path sprites_;
};

class Harness {
public:
    explicit Harness(uint64_t seed = 1234)
        : store(std::make_shared<MemoryStore>()),
          clock(std::make_shared<FixedClock>(kFixedNow)),
          engine(EngineOptions{store, clock, seed, 60}),
          driver(engine) {}

    // Steps frames of 1/60 s.
    void Step(int frames = 1) { driver.Run(frames); }
    void StepSeconds(double seconds) { driver.RunFor(seconds); }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 100000) {
        return driver.RunUntil(done, maxFrames);
    }
    // Steps until `done`, giving work on other threads (a level loading) real time: a
    // millisecond's pause between frames, for up to `seconds` of wall-clock time. A loaded
    // machine may need many more frames than an idle one for the same load.
    bool StepUntilLoaded(const std::function<bool()>& done, double seconds = 20) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until || engine.quitRequested()) return done();
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    SceneObject* Make(const std::string& name, SceneObject* parent = nullptr) {
        return CreateObject(name, parent);
    }

    ResourceRootsGuard roots;  // first made, last undone
    LogCapture log;
    std::shared_ptr<MemoryStore> store;
    std::shared_ptr<FixedClock> clock;
    Engine engine;
    FixedStepDriver driver;
};

// A GoogleTest fixture around a Harness.
class HarnessTest : public ::testing::Test {
protected:
    Harness h;
};

}  // namespace hc::testing
