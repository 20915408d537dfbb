// A level load as the player waits for it: from LoadLevel to the first frame that draws the
// level, for the largest shipped level, cold (the first load in the process: file, parse,
// picture import, meshes) and warm (loaded before). Counters give the loading percentages seen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/assets/ContentLoader.h"
#include "engine/audio/Audio.h"
#include "engine/core/BuildPaths.h"
#include "engine/core/Core.h"
#include "engine/render/RenderService.h"
#include "engine/store/SettingsStore.h"
#include "game/level/LevelCreator.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelView.h"
#include "game/scenes/GameScene.h"

namespace {

using Clock = std::chrono::steady_clock;

hc::game::LevelDataPtr Largest() {
    namespace fs = std::filesystem;
    hc::game::LevelDataPtr best;
    uintmax_t bestSize = 0;
    for (const auto& d : hc::game::LevelManager::GetLevelCollectionData()->levelDatas) {
        std::error_code ec;
        const auto size = fs::file_size(
            fs::path(hc::SourceDir()) / "content/levels" / (d->levelAddress() + ".json"), ec);
        if (!ec && size > bestSize) bestSize = size, best = d;
    }
    return best;
}

struct Session {
    hc::LogCapture log{true};
    hc::Engine engine{hc::EngineOptions{std::make_shared<hc::MemoryStore>(),
                                        std::make_shared<hc::FixedClock>(1773489600), 1, 60}};
    struct {
        hc::game::LevelCreator* driver = nullptr;
    } scene;
    Session() {
        auto& render = engine.Service<hc::RenderService>();
        if (!render.UseOffscreen(540, 960, 4)) render.UseNull(540, 960);
        engine.Service<hc::AudioService>().UseSilentBackend();
        engine.store().SetInt("IsShowTutorial", 1);
    }
    // The shipped play scene; its driver loads the current level on its first frame.
    void Build() {
        hc::game::BuildGameScene(engine.scenes().active());
        scene.driver = hc::game::LevelCreator::instance.get();
    }
    // Steps until the level is drawn; returns the distinct loading percentages seen.
    size_t Load(const hc::game::LevelDataPtr& level) {
        if (level) scene.driver->LoadLevel(level);
        std::set<int> seen;
        for (int i = 0; i < 100000; ++i) {
            engine.Step(1.0 / 60);
            if (scene.driver->isLoading) seen.insert(scene.driver->loadingPercent);
            if (scene.driver->levelView && !scene.driver->isLoading) break;
        }
        engine.Step(1.0 / 60);  // the first frame that draws the level
        if (std::getenv("HC_BENCH_PERCENTS"))
            for (int p : seen) std::fprintf(stderr, "%d ", p);
        return seen.size();
    }
};

void BM_LoadLargestLevel(benchmark::State& state, bool warm) {
    auto level = Largest();
    if (!level) {
        state.SkipWithError("no shipped levels");
        return;
    }
    Session s;
    size_t percents = 0;
    if (!warm) {
        // The driver's very first load is the largest level.
        s.engine.store().SetInt("CurrentLevelIndexFromHome",
                                hc::game::LevelManager::GetLevelIndex(level) + 1);
        for (auto _ : state) {
            const auto t0 = Clock::now();
            s.Build();
            percents = s.Load(nullptr);
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        }
    } else {
        s.Build();
        s.Load(nullptr);
        s.Load(level);
        for (auto _ : state) {
            const auto t0 = Clock::now();
            percents = s.Load(level);
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        }
    }
    state.counters["percent_steps"] = double(percents);
    state.SetLabel(level->levelAddress());
}

}  // namespace

// Cold runs once: only the process's first load of the level is cold.
BENCHMARK_CAPTURE(BM_LoadLargestLevel, cold, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLargestLevel, warm, true)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
