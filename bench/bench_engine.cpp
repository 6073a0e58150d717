// Engine core figures: one frame of 1,000 active objects (goal: under 50 µs and no heap
// allocation per steady frame) and a store save of 20 changed keys.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "platform/engine.h"
#include "platform/registry.h"
#include "support/alloc_count.h"

// Google Benchmark runs every case on this thread, and every allocation counts.
const bool kCountingEverything = (twbench::countEveryThread(), true);

namespace {

class Idle : public tw::Component {
public:
    void update() override { benchmark::DoNotOptimize(this); }
    static void describe(tw::TypeBuilder<Idle>&) {}
};
TW_COMPONENT(Idle);

void BM_FrameOf1000Objects(benchmark::State& state) {
    tw::Engine engine;
    engine.log().setStderrLevel(tw::LogLevel::Error);
    for (int i = 0; i < 1000; ++i) engine.world().createObject("o" + std::to_string(i), 0).addComponent<Idle>();
    for (int i = 0; i < 10; ++i) engine.frame();  // settle: starts done, buffers grown
    const long before = twbench::allocations();
    long frames = 0;
    for (auto _ : state) {
        engine.input().beginFrame();
        engine.frame();
        ++frames;
    }
    const double perFrame = static_cast<double>(twbench::allocations() - before) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = perFrame;
    state.SetLabel("goal: < 50 us per frame, 0 allocs per frame");
}
BENCHMARK(BM_FrameOf1000Objects)->Unit(benchmark::kMicrosecond);

void BM_StoreSave20Keys(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "tapworks-bench-store";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    tw::Log log;
    tw::PreferencesStore store(log);
    store.open((dir / "prefs.sqlite").string());
    int v = 0;
    for (auto _ : state) {
        ++v;
        for (int k = 0; k < 20; ++k) store.setInt("award_for_level_" + std::to_string(k), v);
        store.save();
    }
    state.SetLabel("20 keys, synchronous=FULL; goal: a few ms at most (one frame is 33 ms)");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreSave20Keys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
