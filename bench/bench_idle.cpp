// A settled level with nobody touching it: the shipped play scene on level 2 at 1080 × 1920 with
// 4× multisampling, stepped until its frames stop reaching the device, then the time of one engine
// step (game time, the render pass, its comparison with the frame on screen). That is what the
// game pays sixty times a second while the player looks at the painting; the game's idle CPU in a
// window is about sixty times this figure (twenty once the window rests). Counters: the share of
// the steps that were skipped (1 when the level holds still) and the render pass's own CPU time.
// Then a frame that moves in one place only: the guide hand of a first launch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/render/RenderService.h"
#include "engine/store/SettingsStore.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelManager.h"
#include "game/scenes/GameScene.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_SettledLevelStep(benchmark::State& state) {
    hc::LogCapture log{true};
    hc::Engine engine{hc::EngineOptions{std::make_shared<hc::MemoryStore>(),
                                        std::make_shared<hc::FixedClock>(1773489600), 1, 60}};
    auto& render = engine.Service<hc::RenderService>();
    if (!render.UseOffscreen(1080, 1920, 4)) render.UseNull(1080, 1920);
    engine.Service<hc::AudioService>().UseSilentBackend();
    // Level 2, the first level a returning player sits on.
    engine.store().SetInt("CurrentLevelIndexFromHome", 2);
    hc::game::BuildGameScene(engine.scenes().active());
    hc::game::LevelCreator* driver = hc::game::LevelCreator::instance.get();
    // Settled: a full second of frames that drew nothing new.
    int still = 0;
    for (int i = 0; i < 20000 && still < 60; ++i) {
        engine.Step(1.0 / 60);
        const bool loaded = driver && driver->levelView && !driver->isLoading;
        still = loaded && render.stats().lastSkipped ? still + 1 : 0;
    }
    if (still < 60) {
        state.SkipWithError("the level never settles");
        return;
    }
    int64_t skipped = 0, steps = 0;
    double passMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine.Step(1.0 / 60);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        skipped += render.stats().lastSkipped;
        passMs += render.stats().milliseconds;
        ++steps;
    }
    state.counters["skipped"] = double(skipped) / double(std::max<int64_t>(steps, 1));
    state.counters["pass_ms"] = passMs / double(std::max<int64_t>(steps, 1));
    state.counters["cameras"] = render.stats().cameras;
    state.counters["drawn"] = render.stats().draw.drawn;
}

// A first launch: level 1 with its "How to play" popup up and the guide hand bobbing over the
// painting, the only thing that moves. Every step draws; with partial redraw on (argument 1) only
// around the hand, off (0) the whole frame. Counters: the share of steps drawn, of those drawn in
// part, and the mean share of the frame they covered.
void BM_GuideHandStep(benchmark::State& state) {
    hc::LogCapture log{true};
    hc::Engine engine{hc::EngineOptions{std::make_shared<hc::MemoryStore>(),
                                        std::make_shared<hc::FixedClock>(1773489600), 1, 60}};
    auto& render = engine.Service<hc::RenderService>();
    if (!render.UseOffscreen(1080, 1920, 4)) {
        state.SkipWithError("no offscreen device here");
        return;
    }
    render.partialRedraw = state.range(0) != 0;
    engine.Service<hc::AudioService>().UseSilentBackend();
    hc::game::BuildGameScene(engine.scenes().active());
    hc::game::LevelCreator* driver = hc::game::LevelCreator::instance.get();
    for (int i = 0; i < 20000 && !(driver && driver->levelView && !driver->isLoading); ++i)
        engine.Step(1.0 / 60);
    for (int i = 0; i < 120; ++i) engine.Step(1.0 / 60);  // the popup and the hand come in
    int64_t drawn = 0, partial = 0, steps = 0;
    double share = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine.Step(1.0 / 60);
        // Wait for the rasteriser, as a present would.
        (void)render.LastFrame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        ++steps;
        if (render.stats().lastSkipped) continue;
        ++drawn;
        if (const auto& d = render.stats().lastDamage) {
            ++partial;
            share += double(d->width) * d->height / (1080.0 * 1920.0);
        }
    }
    state.counters["drawn"] = double(drawn) / double(std::max<int64_t>(steps, 1));
    state.counters["in_part"] = double(partial) / double(std::max<int64_t>(drawn, 1));
    state.counters["area"] = partial ? share / double(partial) : 0.0;
}

}  // namespace

BENCHMARK(BM_SettledLevelStep)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuideHandStep)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
