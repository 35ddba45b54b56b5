// The preference store: a committed write (file-backed, WAL) and typed reads. Besides operator
// new (allocs/op) it counts SQLite's own allocations (sqlite_allocs/op), since a read in play must
// not reach the heap through either.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace {

// SQLite's allocator is wrapped by counting versions of its allocate and reallocate hooks, and a
// scope object around a timed loop turns the growth of this running total into an average per
// iteration. main installs the wrappers first, then runs the benchmarks and finally removes the
// directory their file stores share. Each benchmark opens its own store, does any filling before
// the counted scope begins, and times one store call per iteration.
std::atomic<std::uint64_t> g_sqliteAllocations{0};
sqlite3_mem_methods g_defaultMethods;

void* CountingMalloc(int size) {
    g_sqliteAllocations.fetch_add(1, std::memory_order_relaxed);
    return g_defaultMethods.xMalloc(size);
}

// Counts as one allocation even if the block shrinks or stays in place. Frees are not counted, so
// the total is a number of calls, not memory in use.
void* CountingRealloc(void* old, int size) {
    g_sqliteAllocations.fetch_add(1, std::memory_order_relaxed);
    return g_defaultMethods.xRealloc(old, size);
}

// Must run before SQLite initialises, that is before any store is opened.
bool CountSqliteAllocations() {
    if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_defaultMethods) != SQLITE_OK)
        return false;
    // Starts as a full copy so that freeing, sizing and rounding stay with the default allocator,
    // which really owns the blocks.
    sqlite3_mem_methods counting = g_defaultMethods;
    counting.xMalloc = CountingMalloc;
    counting.xRealloc = CountingRealloc;
    // SQLite copies the struct, so a local is enough. Once SQLite is initialised the call is
    // refused, and the false result makes main mark the counts as missing.
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &counting) == SQLITE_OK;
}

class SqliteAllocScope {
public:
    explicit SqliteAllocScope(benchmark::State& state)
        : state_(state), start_(g_sqliteAllocations.load()) {}
    ~SqliteAllocScope() {
        state_.counters["sqlite_allocs/op"] =
            benchmark::Counter(static_cast<double>(g_sqliteAllocations.load() - start_),
                               benchmark::Counter::kAvgIterations);
    }
    SqliteAllocScope(const SqliteAllocScope&) = delete;
    SqliteAllocScope& operator=(const SqliteAllocScope&) = delete;

private:
    benchmark::State& state_;
    std::uint64_t start_;
};

std::filesystem::path BenchDir() {
    return std::filesystem::temp_directory_path() /
           ("paintline_bench_prefs_" + std::to_string(getpid()));
}

std::unique_ptr<engine::Prefs> OpenStore(bool file) {
    if (!file)
        return engine::Prefs::InMemory();
    // The library may call a benchmark function several times while it picks an iteration count,
    // so files of an earlier call are removed and each store starts empty.
    std::filesystem::remove_all(BenchDir());
    return engine::Prefs::Open(BenchDir());
}

void BM_SetInt(benchmark::State& state) {
    auto prefs = OpenStore(state.range(0) != 0);
    // Without this check a store that fell back to memory would be reported under the file label.
    if (state.range(0) != 0 && !prefs->IsPersistent()) {
        state.SkipWithError("no file store");
        return;
    }
    int value = 0;
    {
        SqliteAllocScope sqliteAllocs(state);
        bench::AllocScope allocs(state);  // ends first, so the other's counter is not counted
        for (auto _ : state) {
            // The value grows with each pass, so no write repeats the number already stored.
            bool stored = prefs->SetInt("CoinsCount", ++value);
            benchmark::DoNotOptimize(stored);
        }
    }
    state.SetLabel(state.range(0) != 0 ? "file, WAL" : "memory");
}
BENCHMARK(BM_SetInt)->Arg(1)->Arg(0);

void BM_GetInt(benchmark::State& state) {
    auto prefs = OpenStore(state.range(0) != 0);
    // Gives the lookup 100 other keys to search among instead of a store with a single entry.
    for (int i = 0; i < 100; ++i)
        prefs->SetInt("Key" + std::to_string(i), i);
    prefs->SetInt("CoinsCount", 23410);
    prefs->GetInt("CoinsCount");  // warm the page cache
    {
        SqliteAllocScope sqliteAllocs(state);
        bench::AllocScope allocs(state);
        for (auto _ : state) {
            int coins = prefs->GetInt("CoinsCount");
            benchmark::DoNotOptimize(coins);
        }
    }
    state.SetLabel(state.range(0) != 0 ? "file, WAL" : "memory");
}
BENCHMARK(BM_GetInt)->Arg(1)->Arg(0);

// Strings are built per read, so some allocation is expected here.
void BM_GetString(benchmark::State& state) {
    auto prefs = OpenStore(true);
    // 64 characters exceed the small-string buffer of the common standard libraries, so each
    // returned string needs a heap block.
    prefs->SetString("Level1_save", std::string(64, 's'));
    prefs->GetString("Level1_save");
    {
        SqliteAllocScope sqliteAllocs(state);
        bench::AllocScope allocs(state);
        for (auto _ : state) {
            std::string save = prefs->GetString("Level1_save");
            benchmark::DoNotOptimize(save);
        }
    }
    state.SetLabel("file, WAL");
}
BENCHMARK(BM_GetString);

}  // namespace

int main(int argc, char** argv) {
    const bool counting = CountSqliteAllocations();
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!counting)
        benchmark::AddCustomContext("sqlite_allocs", "not counted (SQLite was already set up)");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after the benchmarks have closed their stores. A directory that was never created is
    // not an error here.
    std::filesystem::remove_all(BenchDir());
    return 0;
}
