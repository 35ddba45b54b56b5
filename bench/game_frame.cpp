// One headless frame of the whole game: the shipped game scene with a level in play. Two loads:
// the stress chunk (content/stress: 12 towers of 4 enemies, a loop laid with about 300 paint
// pickups) with 200 minions running and 60 enemy bullets kept in flight, and each shipped level
// played by a held touch (the player runs its path, shoots and gathers).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "bench/alloc_counter.h"
#include "bench/headless_floor.h"
#include "engine/animation/animation_system.h"
#include "engine/content/asset_database.h"
#include "engine/content/load_error.h"
#include "engine/content/scene_load.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_world.h"
#include "framework/game/motor.h"
#include "framework/storage/player_stats_manager.h"
#include "game/level_data/level_data_so.h"
#include "game/level_management/level_manager.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/enemy_character_controller.h"
#include "game/level_mechanics/character/minion_movement_controller.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/collectible/collectible_controller.h"
#include "pooling/pooling_manager.h"

namespace {

using Corvane::Framework::Game::Motor;
using Corvane::Game::LevelManagement::LevelDataSO;
using Corvane::Game::LevelManagement::LevelManager;
using Corvane::Game::LevelMechanics::Building::EnemyTowerController;
using Corvane::Game::LevelMechanics::Character::EnemyCharacterController;
using Corvane::Game::LevelMechanics::Character::MinionMovementController;
using Corvane::Game::LevelMechanics::Character::PlayerCharacterController;
using Corvane::Game::LevelMechanics::Collectible::CollectibleController;
using Corvane::Pooling::PoolingManager;

// The level list is authored content; a benchmark replaces it through a member pointer taken in
// a derived class (the one legal way to reach a protected member of another object).
struct LevelListAccess : LevelManager {
    static std::vector<engine::Ref<LevelDataSO>>& Of(LevelManager& m) {
        return m.*(&LevelListAccess::listLevels);
    }
};

// Breakpoint anchor for hunting allocations in the measured frames (gdb: break here, then on
// operator new); kept out of line.
[[gnu::noipa]] void MeasuredFramesBegin() {
    asm volatile("");
}
[[gnu::noipa]] void MeasuredFramesEnd() {
    asm volatile("");
}

// The heaviest shipped level by these figures (towers, enemies, path length).
constexpr int kHeaviestLevel = 6;
constexpr int kStressMinions = 200;
constexpr int kStressBullets = 60;
constexpr int kShotsPerFrame = 4;

// The game scene headless, with preferences in memory and the console quiet. `log` is the engine
// log's level; at info and below the messages go to /dev/null through the log's file sink, so
// their formatting and writing is part of the frame.
class GameRun {
public:
    // levelPath: a level data asset to play instead of the scene's list (the stress level);
    // empty plays shipped level `level` (1-based).
    GameRun(const std::string& levelPath, int level,
            engine::LogLevel log = engine::LogLevel::Warning) {
        engine::Log::SetConsole(false);
        engine::Log::SetLevel(log);
        if (log < engine::LogLevel::Warning)
            engine::Log::SetFile("/dev/null");
        engine::PlayerPrefs::SetStore(prefs_.get());
        eng_ = std::make_unique<engine::Engine>();
        engine::LoadError error;
        if (!engine::LoadScene(*eng_, "scenes/game.json", &error)) {
            error_ = error.ToString();
            return;
        }
        // As the headless program without screenshots: nothing draws, so nothing is culled, bones
        // are not posed and particles not simulated.
        engine::RenderWorld::Of(*eng_).SetBackend(nullptr);
        engine::AnimationSystem::Of(*eng_).SetPosesWanted(false);
        engine::RenderWorld::Of(*eng_).SetParticlesWanted(false);
        auto* manager = FindLevelManager();
        if (!manager) {
            error_ = "the game scene has no level manager";
            return;
        }
        auto& list = LevelListAccess::Of(*manager);
        levelCount_ = static_cast<int>(list.size());
        if (!levelPath.empty()) {
            auto* data = engine::AssetDatabase::Of(*eng_).Load<LevelDataSO>(levelPath, &error);
            if (!data) {
                error_ = error.ToString();
                return;
            }
            list.assign(list.size(), engine::Ref<LevelDataSO>(data));
        } else {
            if (level < 1 || level > levelCount_) {
                error_ = "no shipped level " + std::to_string(level);
                return;
            }
            engine::Ref<LevelDataSO> chosen = list[static_cast<std::size_t>(level - 1)];
            list.assign(list.size(), chosen);
        }
        // Launch (the spawn routine spreads over a few frames), then play.
        Frames(10);
        Motor* motor = Motor::Instance();
        if (!motor) {
            error_ = "the game scene has no motor";
            return;
        }
        motor->StartGame();
        Frames(2);
        player_ = FindPlayer();
        if (!player_) {
            error_ = "no player spawned";
            return;
        }
        Hold();
    }
    ~GameRun() {
        eng_.reset();  // components write progress on their way out, while the store is in
        engine::PlayerPrefs::Release(prefs_.get());
        engine::Log::SetFile("");
        engine::Log::SetLevel(engine::LogLevel::Warning);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    const std::string& error() const { return error_; }
    engine::Engine& eng() { return *eng_; }
    int levelCount() const { return levelCount_; }
    PlayerCharacterController* player() const { return player_.get(); }

    // A finger held in the middle of the screen: the player runs.
    void Hold() {
        eng_->input().Down(0, engine::Vector2(static_cast<float>(eng_->screenWidth()) * 0.5f,
                                              static_cast<float>(eng_->screenHeight()) * 0.4f));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            eng_->Step();
    }
    // After the level ended (won or failed): launched and started again, the touch held.
    void Restart() {
        Motor* motor = Motor::Instance();
        for (int i = 0; i < 600 && motor && !motor->IsGamePlaying(); ++i) {
            if (motor->GetState() ==
                Corvane::Framework::Game::GameState::WAITING_USER_ACTION_AT_FINISH)
                motor->FinishGame(true);
            motor->StartGameInstantly(false);
            Frames(1);
        }
        Hold();
    }
    bool Playing() const {
        const Motor* motor = Motor::Instance();
        return motor && motor->IsGamePlaying();
    }

    // Active components of type T anywhere in the scene.
    template <class T>
    void CollectActive(std::vector<T*>& out) const {
        out.clear();
        for (const auto& root : eng_->roots())
            root->GetComponentsInChildren(out, false);
    }

private:
    using GameObject = engine::GameObject;

    LevelManager* FindLevelManager() {
        for (const auto& root : eng_->roots())
            if (auto* m = root->GetComponentInChildren<LevelManager>(true))
                return m;
        return nullptr;
    }
    PlayerCharacterController* FindPlayer() {
        for (const auto& root : eng_->roots())
            if (auto* p = root->GetComponentInChildren<PlayerCharacterController>(false))
                return p;
        return nullptr;
    }

    std::unique_ptr<engine::Prefs> prefs_ = engine::Prefs::InMemory();
    std::unique_ptr<engine::Engine> eng_;
    engine::Ref<PlayerCharacterController> player_;
    std::string error_;
    int levelCount_ = 0;
};

// The stress load around a running game: every enemy activated, towers that do not die, minions
// topped up to 200 running at the towers and enemy shots topped up to 60 bullets in flight.
class StressLoad {
public:
    explicit StressLoad(GameRun& run) : run_(run) {
        run_.CollectActive(towers_);
        run_.CollectActive(enemies_);
        for (EnemyTowerController* t : towers_)
            t->nHealth = 1 << 30;
        for (EnemyCharacterController* e : enemies_)
            e->Activate(true);
        run_.CollectActive(collectibles_);
        pool_ = PoolingManager::Instance();
        pending_.reserve(kStressMinions);
        // Grow the pools once, outside the measured frames.
        for (int i = 0; i < 120; ++i) {
            TopUp();
            run_.Frames(1);
        }
    }

    std::size_t towers() const { return towers_.size(); }
    std::size_t enemies() const { return enemies_.size(); }
    std::size_t collectibles() const { return collectibles_.size(); }

    // Before each frame.
    void TopUp() {
        PlayerCharacterController* player = run_.player();
        if (!player || !pool_)
            return;
        // Hits cost paint; keep the player alive so the level never fails under the load.
        player->nPaintStack = player->nPaintStackCapacity;
        // Minions sent last frame have started by now: give them their towers.
        for (std::size_t k = 0; k < pending_.size(); ++k)
            if (engine::GameObject* go = pending_[k].get())
                if (auto* movement = go->GetComponent<MinionMovementController>())
                    movement->SetTargetTower(towers_[(next_ + k) % towers_.size()]);
        pending_.clear();
        CountActive();
        int minions = activeMinions_;
        int bullets = activeBullets_;
        for (; minions < kStressMinions; ++minions) {
            engine::GameObject* go = pool_->GetPooledObject(MinionLayer(), {});
            if (!go)
                break;
            const std::size_t i = next_++ % towers_.size();
            const engine::Vector3 at = player->transform()->position();
            go->transform()->SetPosition(at + engine::Vector3(static_cast<float>(i % 5) - 2.0f,
                                                              0.0f, static_cast<float>(i % 3)));
            go->transform()->SetLocalScale(engine::Vector3(1.0f));
            go->SetActive(true);
            pending_.emplace_back(go);
        }
        // A bullet flies 0.5 s: a few shots a frame keep the count without landing all at once.
        for (int shots = 0; bullets < kStressBullets && shots < kShotsPerFrame;
             ++bullets, ++shots) {
            EnemyCharacterController* enemy = enemies_[next_++ % enemies_.size()];
            enemy->OnEnemyFiredShotAtPlayer(enemy, player);
        }
    }

    int activeMinions() const { return activeMinions_; }
    int activeBullets() const { return activeBullets_; }

    void CountActive() {
        activeMinions_ = 0;
        activeBullets_ = 0;
        const int minionLayer = run_.eng().layers().NameToLayer(MinionLayer());
        const int bulletLayer =
            run_.eng().layers().NameToLayer(EnemyCharacterController::strLayerVFXEnemyBullet);
        for (const auto& entry : pool_->listPooledObjects) {
            const engine::GameObject* go = entry.get();
            if (!go || !go->activeInHierarchy())
                continue;
            if (go->layer() == minionLayer)
                ++activeMinions_;
            else if (go->layer() == bulletLayer)
                ++activeBullets_;
        }
    }

private:
    static const char* MinionLayer() { return "Minion"; }

    GameRun& run_;
    PoolingManager* pool_ = nullptr;
    std::vector<EnemyTowerController*> towers_;
    std::vector<EnemyCharacterController*> enemies_;
    std::vector<CollectibleController*> collectibles_;
    std::vector<engine::Ref<engine::GameObject>> pending_;
    std::size_t next_ = 0;
    int activeMinions_ = 0;
    int activeBullets_ = 0;
};

void BM_StressFrame(benchmark::State& state) {
    GameRun run("stress/stress_level.json", 0);
    if (!run.error().empty()) {
        state.SkipWithError(run.error().c_str());
        return;
    }
    StressLoad load(run);
    if (load.towers() == 0 || load.enemies() == 0) {
        state.SkipWithError("the stress chunk has no towers or enemies");
        return;
    }
    double minions = 0.0;
    double bullets = 0.0;
    std::uint64_t allocs = 0;
    MeasuredFramesBegin();
    for (auto _ : state) {
        load.TopUp();
        allocs += bench::CountAllocations([&] { run.eng().Step(); });
        minions += load.activeMinions();
        bullets += load.activeBullets();
        if (!run.Playing()) {
            const Motor* motor = Motor::Instance();
            std::fprintf(stderr, "stopped in state %d after %llu frames\n",
                         motor ? static_cast<int>(motor->GetState()) : -1,
                         static_cast<unsigned long long>(run.eng().frameCount()));
            state.SkipWithError("the stress level stopped playing");
            return;
        }
    }
    MeasuredFramesEnd();
    const auto n = static_cast<double>(state.iterations());
    state.counters["towers"] = static_cast<double>(load.towers());
    state.counters["enemies"] = static_cast<double>(load.enemies());
    state.counters["collectibles"] = static_cast<double>(load.collectibles());
    state.counters["minions"] = minions / n;
    state.counters["bullets"] = bullets / n;
    state.counters["allocs/frame"] = static_cast<double>(allocs) / n;
}
BENCHMARK(BM_StressFrame)->Unit(benchmark::kMicrosecond);

// A shipped level played by a held touch. A level that ends (won or failed) is launched and
// started again outside the timing, so every timed frame is a frame of play.
void BM_ShippedLevelFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    GameRun run("", level, static_cast<engine::LogLevel>(state.range(1)));
    if (!run.error().empty()) {
        state.SkipWithError(run.error().c_str());
        return;
    }
    std::uint64_t restarts = 0;
    std::uint64_t allocs = 0;
    run.Frames(600);  // past the level's spawn and first shots
    MeasuredFramesBegin();
    for (auto _ : state) {
        allocs += bench::CountAllocations([&] { run.eng().Step(); });
        if (!run.Playing()) {
            state.PauseTiming();
            ++restarts;
            run.Restart();
            state.ResumeTiming();
        }
    }
    MeasuredFramesEnd();
    state.counters["restarts"] = static_cast<double>(restarts);
    state.counters["allocs/frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void ShippedLevels(benchmark::internal::Benchmark* b) {
    // Count the shipped levels once from the scene's own list.
    int count = 0;
    {
        GameRun probe("", 1);
        count = probe.levelCount();
    }
    const auto warning = static_cast<std::int64_t>(engine::LogLevel::Warning);
    for (int i = 1; i <= count; ++i)
        b->Args({i, warning});
    // The program's own log volume: the heaviest level with the log at info and at trace.
    const int heaviest = std::min(kHeaviestLevel, count);
    b->Args({heaviest, static_cast<std::int64_t>(engine::LogLevel::Info)});
    b->Args({heaviest, static_cast<std::int64_t>(engine::LogLevel::Trace)});
}
BENCHMARK(BM_ShippedLevelFrame)
    ->Apply(ShippedLevels)
    ->ArgNames({"level", "log"})
    ->Unit(benchmark::kMicrosecond);

// The heaviest level as the autoplay bot plays it (the bot's own work included): the stored
// progress is set back before every launch, so each level played is the heaviest. Frames outside
// play (finish screen, next launch) and each level's first second run untimed (`NextLevel`).
class HeaviestAutoplay {
public:
    explicit HeaviestAutoplay(int level = kHeaviestLevel)
        : level_(level),
          dir_(std::filesystem::temp_directory_path() /
               ("paintline-game-frame-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        app::Options options;
        options.autoplay = true;
        options.levels = 1000000;
        options.seed = 1;
        options.dataDir = dir_.string();
        options.logLevel = "warning";
        game_ = std::make_unique<app::HeadlessGame>(options);
        engine::Log::SetConsole(false);
        started_ = game_->Start();
        if (started_)
            NextLevel();
    }
    ~HeaviestAutoplay() {
        if (started_)
            game_->Finish();
        game_.reset();
        std::filesystem::remove_all(dir_);
    }
    HeaviestAutoplay(const HeaviestAutoplay&) = delete;
    HeaviestAutoplay& operator=(const HeaviestAutoplay&) = delete;

    bool started() const { return started_; }
    app::HeadlessGame& game() { return *game_; }
    static bool Playing() {
        const Motor* motor = Motor::Instance();
        return motor && motor->IsGamePlaying();
    }
    // Into play, then past the level's spawn and first shots (as bench_steady_alloc).
    void NextLevel() {
        using Corvane::Framework::Storage::PlayerStatsManager;
        for (int i = 0; i < 20000 && !Playing() && !game_->done(); ++i) {
            engine::PlayerPrefs::SetInt(PlayerStatsManager::strKeyMaxFinishedLevel, level_ - 1);
            engine::PlayerPrefs::SetInt(PlayerStatsManager::strKeyLastFinishedLevel, level_ - 1);
            game_->StepFrame();
        }
        for (int i = 0; i < 60 && Playing(); ++i)
            game_->StepFrame();
    }

private:
    int level_;
    std::filesystem::path dir_;
    std::unique_ptr<app::HeadlessGame> game_;
    bool started_ = false;
};

void BM_AutoplayHeaviestLevelFrame(benchmark::State& state) {
    std::uint64_t allocs = 0;
    std::uint64_t levels = 0;
    HeaviestAutoplay run;
    if (!run.started()) {
        state.SkipWithError("the game did not start");
        return;
    }
    app::HeadlessGame& game = run.game();
    for (auto _ : state) {
        allocs += bench::CountAllocations([&] { game.StepFrame(); });
        if (!HeaviestAutoplay::Playing()) {
            state.PauseTiming();
            ++levels;
            run.NextLevel();
            state.ResumeTiming();
        }
        if (game.done() || !HeaviestAutoplay::Playing()) {
            state.SkipWithError("the bot stopped playing");
            break;
        }
    }
    state.counters["levels_finished"] = static_cast<double>(levels);
    state.counters["allocs/frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoplayHeaviestLevelFrame)->Unit(benchmark::kMicrosecond);

// A game frame against its floor, in the same run: every timed game frame is recorded (untimed)
// and, each `kFloorChunk` frames, the recorded ones are replayed through the floor, each timed
// alone. Both are timed in this thread's CPU time, so a machine shared with other work does not
// bill them for time spent waiting for a core. The benchmark's time is the game frame's; the
// counters give medians and means, `ratio` is median frame / median floor.
constexpr std::size_t kFloorChunk = 120;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The two measured pieces, out of line under fixed names so that an instruction count can be
// taken of each alone (callgrind --toggle-collect, as scripts/bench --compare does).
template <class Step>
[[gnu::noinline]] void TimedGameFrame(Step& step) {
    step();
}
[[gnu::noinline]] void TimedFloorFrame(bench::HeadlessFloor& floor,
                                       const bench::FloorRecording& rec, std::size_t i) {
    floor.Replay(rec, i);
}

class FloorRatio {
public:
    FloorRatio() {
        game_.reserve(1 << 16);
        floor_.reserve(1 << 16);
    }
    template <class Step>
    void Frame(benchmark::State& state, engine::Engine& eng, Step&& step) {
        const double fixedBefore = eng.time().fixedTime;
        const double t0 = ThreadSeconds();
        TimedGameFrame(step);
        const double s = ThreadSeconds() - t0;
        state.SetIterationTime(s);
        game_.push_back(s * 1e6);
        recording_.Record(eng, fixedBefore);
        if (recording_.frames() == kFloorChunk)
            Replay();
    }
    // Frames that are not play (between levels) leave the recording: its next frame starts anew.
    void Break() { recording_.Clear(); }
    void Report(benchmark::State& state) {
        Replay();
        if (game_.empty() || floor_.empty())
            return;
        auto mean = [](const std::vector<double>& v) {
            double sum = 0.0;
            for (double x : v)
                sum += x;
            return sum / static_cast<double>(v.size());
        };
        const double gameMean = mean(game_);
        const double floorMean = mean(floor_);
        state.counters["frame_median_us"] = Median(game_);
        state.counters["floor_median_us"] = Median(floor_);
        state.counters["frame_mean_us"] = gameMean;
        state.counters["floor_mean_us"] = floorMean;
        state.counters["ratio"] = Median(game_) / Median(floor_);
        state.counters["ratio_of_means"] = gameMean / floorMean;
        state.counters["floor_bodies"] = static_cast<double>(floor_world_.bodies());
        state.counters["frames"] = static_cast<double>(game_.size());
        state.counters["floor_frames"] = static_cast<double>(floor_.size());
        benchmark::DoNotOptimize(floor_world_.sink());
    }

private:
    static double Median(std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
    void Replay() {
        if (recording_.frames() == 0)
            return;
        // The first chunk builds the floor's bodies: run it once untimed.
        if (!warm_) {
            for (std::size_t i = 0; i < recording_.frames(); ++i)
                floor_world_.Replay(recording_, i);
            warm_ = true;
        }
        for (std::size_t i = 0; i < recording_.frames(); ++i) {
            const double t0 = ThreadSeconds();
            TimedFloorFrame(floor_world_, recording_, i);
            floor_.push_back((ThreadSeconds() - t0) * 1e6);
        }
        recording_.Clear();
    }
    bench::FloorRecording recording_;
    bench::HeadlessFloor floor_world_;
    std::vector<double> game_;
    std::vector<double> floor_;
    bool warm_ = false;
};

// PAINTLINE_BENCH_FRAMES=N runs each frame-against-floor benchmark for exactly N frames (an
// instruction count under callgrind wants a known frame count, not a time).
void FloorBench(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
    if (const char* frames = std::getenv("PAINTLINE_BENCH_FRAMES"))
        if (const long n = std::strtol(frames, nullptr, 10); n > 0)
            b->Iterations(n);
}

void BM_StressFrameVsFloor(benchmark::State& state) {
    GameRun run("stress/stress_level.json", 0);
    if (!run.error().empty()) {
        state.SkipWithError(run.error().c_str());
        return;
    }
    StressLoad load(run);
    FloorRatio ratio;
    for (auto _ : state) {
        load.TopUp();
        ratio.Frame(state, run.eng(), [&] { run.eng().Step(); });
        if (!run.Playing()) {
            state.SkipWithError("the stress level stopped playing");
            return;
        }
    }
    ratio.Report(state);
}
BENCHMARK(BM_StressFrameVsFloor)->Apply(FloorBench);

// A shipped level played by a held touch, against its floor; a level that ends starts again
// outside the recording.
void BM_HeldLevelVsFloor(benchmark::State& state) {
    GameRun run("", static_cast<int>(state.range(0)));
    if (!run.error().empty()) {
        state.SkipWithError(run.error().c_str());
        return;
    }
    run.Frames(600);  // past the level's spawn and first shots
    FloorRatio ratio;
    for (auto _ : state) {
        ratio.Frame(state, run.eng(), [&] { run.eng().Step(); });
        if (!run.Playing()) {
            ratio.Break();
            run.Restart();
        }
    }
    ratio.Report(state);
}
BENCHMARK(BM_HeldLevelVsFloor)->ArgName("level")->Arg(kHeaviestLevel)->Apply(FloorBench);

// A level played by the bot over and over (its stored progress set back before every launch).
void BM_AutoplayLevelVsFloor(benchmark::State& state) {
    HeaviestAutoplay run(static_cast<int>(state.range(0)));
    if (!run.started()) {
        state.SkipWithError("the game did not start");
        return;
    }
    app::HeadlessGame& game = run.game();
    FloorRatio ratio;
    for (auto _ : state) {
        ratio.Frame(state, game.engine(), [&] { game.StepFrame(); });
        if (!HeaviestAutoplay::Playing()) {
            ratio.Break();
            run.NextLevel();
        }
        if (game.done() || !HeaviestAutoplay::Playing()) {
            state.SkipWithError("the bot stopped playing");
            break;
        }
    }
    ratio.Report(state);
}
BENCHMARK(BM_AutoplayLevelVsFloor)
    ->ArgName("level")
    ->Arg(kHeaviestLevel)
    ->Arg(30)
    ->Apply(FloorBench);

}  // namespace
BENCHMARK_MAIN();
