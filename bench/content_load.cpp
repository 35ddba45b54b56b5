// Loading a level-sized content file (about 300 objects): building it outside the scene,
// spawning it, and copying it as a template.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/content/asset_database.h"
#include "engine/content/fields.h"
#include "engine/content/scene_load.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "paintline_paths.h"

using namespace engine;

namespace {

// The type string and the field names must match the JSON that ContentFolder writes, or the unit
// files no longer describe this class.
class BenchUnit : public Asset {
    PL_ASSET(BenchUnit, Asset, "Bench.Content.Unit")
    PL_FIELDS(BenchUnit, PL_FIELD(fSpeed), PL_FIELD(strName))
public:
    float fSpeed = 5.0f;
    std::string strName;
};
PL_REGISTER_ASSET(BenchUnit);

// Mixes the kinds of field a level file holds: numbers, a vector, a reference to a child's
// Transform, layer names, a list of objects and an asset.
class BenchTower : public Component {
    PL_COMPONENT(BenchTower, Component, "Bench.Content.Tower")
    PL_FIELDS(BenchTower, PL_FIELD(nHealth), PL_FIELD(fRange), PL_FIELD(v3Aim), PL_FIELD(trTop),
              PL_FIELD(lmTargets), PL_FIELD(aEnemies), PL_FIELD(unit))
public:
    std::int32_t nHealth = 0;
    float fRange = 0.0f;
    Vector3 v3Aim{0.0f};
    Ref<Transform> trTop;
    // Written in the JSON as a list of layer names, but held as one 32-bit value.
    std::uint32_t lmTargets = 0;
    std::vector<Ref<GameObject>> aEnemies;
    Ref<BenchUnit> unit;
};
PL_REGISTER_COMPONENT(BenchTower);

// Its tower field points at the component of the parent tower, whose aEnemies lists this enemy's
// object, so the references run in a circle.
class BenchEnemy : public Component {
    PL_COMPONENT(BenchEnemy, Component, "Bench.Content.Enemy")
    PL_FIELDS(BenchEnemy, PL_FIELD(fFireRate), PL_FIELD(tower), PL_FIELD(unit))
public:
    float fFireRate = 0.0f;
    Ref<BenchTower> tower;
    Ref<BenchUnit> unit;
};
PL_REGISTER_COMPONENT(BenchEnemy);

constexpr int kTowers = 30;
constexpr int kEnemiesPerTower = 8;  // 1 chunk + 30 * (tower + top + 8 enemies) = 301 objects

// A chunk: towers, each with a top and enemies that point back at their tower.
std::string ChunkObject() {
    std::string s = R"({"name": "Chunk", "layer": "Ground", "children": [)";
    for (int t = 0; t < kTowers; ++t) {
        // Each id derives from the tower's number: for t = 2 the object is "tower2", its component
        // "tower2c", its top "tower2top" and its enemies "tower2e0" to "tower2e7". The references
        // below are built from the same pieces, so a changed suffix must change in both places.
        const std::string id = "tower" + std::to_string(t);
        s += t ? "," : "";
        s += R"({"name": "Tower)" + std::to_string(t) + R"(", "@id": ")" + id +
             R"(", "layer": "EnemyTower", "transform": {"position": [)" + std::to_string(t * 3) +
             R"(, 0, 5], "rotation": [0, 90, 0]}, "components": [{"type": "Bench.Content.Tower",
             "@id": ")" +
             id + R"(c", "fields": {"nHealth": 100, "fRange": 12.5,
             "v3Aim": [0, 1, 0], "trTop": "@)" +
             id + R"(top", "lmTargets": ["Player", "Minion"],
             "unit": "asset:units/tower.json", "aEnemies": [)";
        // These references, like trTop above, name objects that come later in the text, so the
        // loader cannot resolve them in a single forward pass.
        for (int e = 0; e < kEnemiesPerTower; ++e)
            s += std::string(e ? "," : "") + "\"@" + id + "e" + std::to_string(e) + "\"";
        s += R"(]}}], "children": [{"name": "Top", "@id": ")" + id + R"(top"})";
        // The comma leads even the first enemy, because Top already stands in the children list.
        for (int e = 0; e < kEnemiesPerTower; ++e)
            s += R"(,{"name": "Enemy", "@id": ")" + id + "e" + std::to_string(e) +
                 R"(", "layer": "Enemy", "tag": "Enemy", "transform": {"position": [0, 2, 0]},
                 "components": [{"type": "Bench.Content.Enemy", "fields": {"fFireRate": 0.5,
                 "tower": "@)" +
                 id + R"(c", "unit": "asset:units/enemy.json"}}]})";
        s += "]}";
    }
    s += "]}";
    return s;
}

// A throwaway content directory for one benchmark, plus the scene text, which stays in memory. It
// must outlive the engines made from it, so the benchmarks declare it before them and it is
// destroyed last.
class ContentFolder {
public:
    ContentFolder() {
        Log::SetConsole(false);
        // The process id keeps parallel runs apart. Two folders alive in one process would share
        // this path, and the first one destroyed would delete the other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("pl_bench_content_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "units");
        std::filesystem::create_directories(dir_ / "templates");
        // The chunk names layers such as EnemyTower, so the folder gets the project's own layer
        // file. Overwriting keeps a leftover folder with the same process id from making the copy
        // throw.
        std::filesystem::copy_file(std::string(PAINTLINE_CONTENT_DIR) + "/layers.json",
                                   dir_ / "layers.json",
                                   std::filesystem::copy_options::overwrite_existing);
        Write("units/tower.json",
              R"({"asset": {"type": "Bench.Content.Unit", "fields": {"fSpeed": 0}}})");
        Write("units/enemy.json",
              R"({"asset": {"type": "Bench.Content.Unit", "fields": {"fSpeed": 5}}})");
        // The template and the scene hold the same chunk, so the three benchmarks work on the same
        // objects.
        Write("templates/chunk.json", R"({"template": )" + ChunkObject() + "}");
        scene = R"({"scene": [)" + ChunkObject() + "]}";
    }
    ~ContentFolder() {
        std::error_code ec;
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    std::unique_ptr<Engine> MakeEngine() const {
        EngineConfig config;
        config.contentDir = dir_.string();
        return std::make_unique<Engine>(config);
    }
    std::string scene;

private:
    void Write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is flushed before
        // an engine reads the file.
        std::ofstream(dir_ / path, std::ios::binary) << text;
    }
    std::filesystem::path dir_;
};

// Counts g itself and everything below it; the chunk gives 1 + 30 * (1 + 1 + 8) = 301.
std::size_t CountObjects(const GameObject& g) {
    std::size_t n = 1;
    for (const auto& c : g.children())
        n += CountObjects(*c);
    return n;
}

// Parse and build outside the scene; the roots are dropped again.
void BM_BuildLevelFile(benchmark::State& state) {
    ContentFolder folder;
    auto eng = folder.MakeEngine();
    std::vector<std::unique_ptr<GameObject>> roots;
    LoadError err;
    if (!BuildSceneText(*eng, folder.scene, "level.json", roots, err)) {  // warms the assets
        state.SkipWithError(err.ToString().c_str());
        return;
    }
    state.counters["objects"] = static_cast<double>(CountObjects(*roots[0]));
    state.counters["bytes"] = static_cast<double>(folder.scene.size());
    // Drops the warm-up result, so each timed build starts with an empty list, as it does after
    // the clear in the loop.
    roots.clear();
    {
        bench::AllocScope allocs(state);
        for (auto _ : state) {
            BuildSceneText(*eng, folder.scene, "level.json", roots, err);
            // Destroying the objects is part of the measured time.
            roots.clear();
        }
    }
}
BENCHMARK(BM_BuildLevelFile)->Unit(benchmark::kMillisecond);

// The whole way into the scene (lifecycle included), then cleared.
void BM_LoadAndSpawnLevelFile(benchmark::State& state) {
    ContentFolder folder;
    auto eng = folder.MakeEngine();
    LoadError err;
    // This first load runs untimed, so reading the unit files does not weigh on the first
    // iteration, and a bad file skips the benchmark before the loop.
    if (!LoadSceneText(*eng, folder.scene, "level.json", &err)) {
        state.SkipWithError(err.ToString().c_str());
        return;
    }
    eng->ClearScene();
    {
        bench::AllocScope allocs(state);
        for (auto _ : state) {
            LoadSceneText(*eng, folder.scene, "level.json", &err);
            // Clearing is timed too; without it the scene would grow by a chunk each iteration and
            // the figures would drift.
            eng->ClearScene();
        }
    }
}
BENCHMARK(BM_LoadAndSpawnLevelFile)->Unit(benchmark::kMillisecond);

// The level manager's way: the chunk template is loaded once, each level spawns a copy.
void BM_InstantiateChunkTemplate(benchmark::State& state) {
    ContentFolder folder;
    auto eng = folder.MakeEngine();
    LoadError err;
    // The pointer is used again after every ClearScene below, so the template has to live apart
    // from the scene's objects.
    GameObject* chunk = AssetDatabase::Of(*eng).LoadTemplate("templates/chunk.json", &err);
    if (!chunk) {
        state.SkipWithError(err.ToString().c_str());
        return;
    }
    // Holds a place until the cold load after the loop sets the real figure.
    state.counters["firstLoadAllocs"] = 0;
    {
        // The block ends the count before the second engine is made, whose allocations would
        // otherwise be spread over allocs/op.
        bench::AllocScope allocs(state);
        for (auto _ : state) {
            eng->Instantiate(*chunk);
            eng->ClearScene();
        }
    }
    // One cold load of the template file, counted outside the timed loop.
    auto cold = folder.MakeEngine();
    // The second engine has not loaded this template yet, so the call does the full work. Only
    // LoadTemplate is counted, as the engine was built beforehand.
    state.counters["firstLoadAllocs"] = static_cast<double>(bench::CountAllocations(
        [&] { AssetDatabase::Of(*cold).LoadTemplate("templates/chunk.json", &err); }));
}
BENCHMARK(BM_InstantiateChunkTemplate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
