// Frame loop cost: 1,000 instances with step and draw events, headless and with a backend
// that draws nothing, so the figure is the runtime's own overhead per instance event.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

namespace {

using kv::Engine;
using kv::EngineOptions;
using kv::Instance;

struct Stepper : Instance {
    double vx = 1;
    void on_step() override {
        x += vx;
        if (x > 1000 || x < 0) vx = -vx;
    }
    void on_draw() override { benchmark::DoNotOptimize(image_alpha); }
};

// A type with no events of its own (cells, decals): it should cost next to nothing.
struct Decal : Instance {};

class NoopBackend : public kv::VideoBackend {
  public:
    bool pump_events(kv::Input&) override { return true; }
    void begin_frame() override {}
    void begin_gui() override {}
    void end_frame() override {}
    bool save_screenshot(const std::string&) override { return false; }
};

void populate(Engine& e, int n) {
    const char* layers[] = {"Tiles", "Units", "GUI", "Instances"};
    for (int i = 0; i < n; ++i) {
        auto* s = e.scene().create<Stepper>(layers[i % 4], i % 997, i % 13);
        s->depth = i % 7;
    }
}

void BM_HeadlessFrame(benchmark::State& state) {
    EngineOptions o;
    o.headless = true;
    Engine e(o);
    const int n = static_cast<int>(state.range(0));
    populate(e, n);
    for (auto _ : state) e.step_frame();
    // One step event per instance per frame.
    state.counters["per_instance_event"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrame)->Arg(1000);

void BM_DrawnFrame(benchmark::State& state) {
    Engine e;
    NoopBackend b;
    e.set_backend(&b);
    const int n = static_cast<int>(state.range(0));
    populate(e, n);
    // Step and draw events: two per instance per frame. Frames are not paced here: only
    // run() sleeps.
    for (auto _ : state) e.step_frame();
    state.counters["per_instance_event"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * 2,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawnFrame)->Arg(1000);

// A battle-sized headless scene: 300 instances, a third with events, the rest without.
void BM_BattleSizedHeadlessFrame(benchmark::State& state) {
    EngineOptions o;
    o.headless = true;
    Engine e(o);
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0)
            e.scene().create<Stepper>("Units", i, 0);
        else
            e.scene().create<Decal>("Tiles", i, 0);
    }
    for (auto _ : state) e.step_frame();
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BattleSizedHeadlessFrame);

// Visiting one type among many: walks only that type's list.
void BM_EachOfOneType(benchmark::State& state) {
    kv::Scene scene;
    for (int i = 0; i < 1000; ++i) {
        if (i % 10 == 0)
            scene.create<Stepper>("Units", i, 0);
        else
            scene.create<Decal>("Tiles", i, 0);
    }
    for (auto _ : state) {
        double sum = 0;
        scene.each<Stepper>([&](Stepper& s) { sum += s.x; });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EachOfOneType);

}  // namespace
