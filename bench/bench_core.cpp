// Frame cost of the engine core: one Engine::Step over N updating components, and over N running
// sequences. Reported per item, so flat figures across sizes mean no per-item overhead growth.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/store/SettingsStore.h"
#include "engine/tween/Tween.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The same headless set-up the tests use: in-memory store, fixed clock, fixed seed.
std::unique_ptr<hc::Engine> MakeEngine() {
    return std::make_unique<hc::Engine>(hc::EngineOptions{
        std::make_shared<hc::MemoryStore>(), std::make_shared<hc::FixedClock>(1773489600), 1, 60});
}

struct Counter : hc::Component {
    int64_t updates = 0;
    float sum = 0;
    void OnUpdate() override {
        ++updates;
        sum += transform().position().x;
    }
};

void BM_UpdateComponents(benchmark::State& state) {
    const int n = int(state.range(0));
    auto engine = MakeEngine();
    for (int i = 0; i < n; ++i) {
        hc::SceneObject* o = hc::CreateObject("item");
        o->transform().SetLocalPosition(hc::Vec3(float(i), 0, 0));
        o->AddComponent<Counter>();
    }
    engine->Step(kFrame);  // OnStart for everyone, outside the measurement
    for (auto _ : state) engine->Step(kFrame);
    state.SetItemsProcessed(state.iterations() * n);
    engine.reset();
}
BENCHMARK(BM_UpdateComponents)->Arg(1000)->Arg(10000);

void BM_RunSequences(benchmark::State& state) {
    const int n = int(state.range(0));
    auto engine = MakeEngine();
    std::vector<hc::SequencePtr> sequences;
    sequences.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        hc::SceneObject* o = hc::CreateObject("item");
        sequences.push_back(
            hc::Sequence::Make()
                ->Append(hc::Tween::LocalMove(*o, hc::Vec3(float(i), 1, 0), 0.5f)
                             ->SetEase(hc::Ease::OutQuad))
                ->Append(hc::Tween::Scale(*o, 1.2f, 0.25f)->SetEase(hc::Ease::OutBack))
                ->Append(hc::Tween::Scale(*o, 1.f, 0.25f))
                ->SetLoops(-1, hc::LoopType::Yoyo));
    }
    engine->Step(kFrame);
    for (auto _ : state) engine->Step(kFrame);
    state.SetItemsProcessed(state.iterations() * n);
    if (engine->Service<hc::TweenRunner>().ActiveCount() != size_t(n))
        state.SkipWithError("sequences stopped running");
    engine.reset();
}
BENCHMARK(BM_RunSequences)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
