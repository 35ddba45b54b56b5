// UI hot paths: a frame of the event system with a finger dragging over a screen of buttons, the
// raycast the input helper makes, and building the draw list. A steady frame allocates nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/ui_raycast.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/view.h"

using namespace engine;
using namespace engine::ui;

namespace {

// One instance is shared by every button BuildScreens makes, so n is the total over all of them.
struct Clicks {
    int n = 0;
    void On() { ++n; }
};

// Five full-screen views (one visible) of 4x5 buttons, each with a label: about 220 objects.
void BuildScreens(Engine& eng, Clicks& clicks) {
    GameObject* canvas = eng.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int v = 0; v < 5; ++v) {
        GameObject* vo = eng.CreateGameObject("View" + std::to_string(v), canvas->transform());
        View* view = vo->AddComponent<View>();
        if (v == 4)
            view->Show(false);
        vo->AddComponent<Image>();  // the view's background
        for (int i = 0; i < 20; ++i) {
            GameObject* b = eng.CreateGameObject("Button" + std::to_string(i), vo->transform());
            auto* rt = b->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = Vector2(0.0f);
            // Columns are 260 apart and rows 320, which leaves gaps of 40 and 160 between the 220
            // by 160 buttons. Button5 (column 1, row 1) gets (400, 620), the point the tap and
            // raycast benchmarks use; Button19 gets (920, 1580).
            rt->anchoredPosition = {140.0f + 260.0f * static_cast<float>(i % 4),
                                    300.0f + 320.0f * static_cast<float>(i / 4)};
            rt->sizeDelta = {220.0f, 160.0f};
            b->AddComponent<Image>();
            b->AddComponent<Button>()->onClick.Subscribe(&clicks, &Clicks::On);
            GameObject* label = eng.CreateGameObject("Label", b->transform());
            label->AddComponent<Text>()->SetText("LV. 12");
        }
    }
}

// Moves the finger over x 100 to 999 and y 200 to 1699 without randomness, so runs can be
// compared. x advances 37 a frame and wraps: frame 24 gives 988, frame 25 gives 100 + 925 % 900 =
// 125. The path repeats after 4500 frames.
Vector2 DragPoint(int frame) {
    return {100.0f + static_cast<float>((frame * 37) % 900),
            200.0f + static_cast<float>(frame % 1500)};
}

void BM_UiFrameDragging(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    Clicks clicks;
    BuildScreens(eng, clicks);
    // The finger goes down once and is never lifted, so each later Move is a drag. Both steps run
    // before counting starts, which keeps the press itself out of the figures.
    eng.input().Down(0, {300, 300});
    eng.Step();
    int frame = 0;
    eng.Step();
    // Counted ahead of the timed loop, so the figure is a total for exactly 600 frames, however
    // many iterations the library picks. The timed loop carries on from the same frame number.
    state.counters["allocs/600frames"] = static_cast<double>(bench::CountAllocations([&] {
        for (int i = 0; i < 600; ++i) {
            eng.input().Move(0, DragPoint(++frame));
            eng.Step();
        }
    }));
    for (auto _ : state) {
        eng.input().Move(0, DragPoint(++frame));
        eng.Step();
    }
}
BENCHMARK(BM_UiFrameDragging);

void BM_UiTapCycle(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    Clicks clicks;
    BuildScreens(eng, clicks);
    eng.Step();
    // Press and release each get their own step, so one tap costs two frames.
    auto tap = [&] {
        eng.input().Down(0, {400, 620});
        eng.Step();
        eng.input().Up(0);
        eng.Step();
    };
    tap();
    state.counters["allocs/100taps"] = static_cast<double>(bench::CountAllocations([&] {
        for (int i = 0; i < 100; ++i)
            tap();
    }));
    for (auto _ : state)
        tap();
    // Includes the warm-up tap and the 100 counted ones: if each tap clicks once, this reads 101
    // plus the iterations.
    state.counters["clicks"] = static_cast<double>(clicks.n);
}
BENCHMARK(BM_UiTapCycle);

void BM_UiRaycastAll(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    Clicks clicks;
    BuildScreens(eng, clicks);
    eng.Step();
    std::vector<GameObject*> hits;
    // Reserved before the AllocScope begins, so this allocation falls outside it.
    hits.reserve(32);
    bench::AllocScope allocs(state);
    for (auto _ : state) {
        UiRaycast::RaycastAll({400, 620}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_UiRaycastAll);

void BM_UiDrawList(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    Clicks clicks;
    BuildScreens(eng, clicks);
    eng.Step();
    std::vector<UiDrawItem> items;
    items.reserve(256);
    bench::AllocScope allocs(state);
    for (auto _ : state) {
        eng.Extension<UiSystem>().BuildDrawList(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_UiDrawList);

}  // namespace

BENCHMARK_MAIN();
