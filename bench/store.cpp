// Throughput of the persistent key-value store: durable writes (each one synced) and reads.
// The file lives in the system temporary folder; write speed is mostly that disk's sync time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

using namespace kv;

namespace {

constexpr int key_count = 1000;

// A fresh store in a folder of its own, removed when the benchmark ends.
class ScratchStore {
public:
    explicit ScratchStore(const char* name)
        : dir_(std::filesystem::temp_directory_path() /
               (std::string("kv_bench_") + name + "_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dir_);
        auto opened = KeyValueStore::open((dir_ / "bench.db").string());
        if (opened.ok())
            store_ = std::move(opened.value());
        else
            Log::error(opened.error());
    }
    ~ScratchStore() {
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    KeyValueStore* get() { return store_.get(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<KeyValueStore> store_;
};

std::vector<std::string> make_keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < key_count; ++i) keys.push_back("key" + std::to_string(i));
    return keys;
}

void BM_SetInt(benchmark::State& state) {
    ScratchStore scratch("set_int");
    KeyValueStore* store = scratch.get();
    if (!store) return state.SkipWithError("cannot open the store");
    const auto keys = make_keys();
    int i = 0;
    for (auto _ : state) {
        store->set_int(keys[i % key_count], i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
// Real time: a durable write mostly waits for the disk, which CPU time does not see.
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
    ScratchStore scratch("get_int");
    KeyValueStore* store = scratch.get();
    if (!store) return state.SkipWithError("cannot open the store");
    const auto keys = make_keys();
    for (int i = 0; i < key_count; ++i) store->set_int(keys[i], i);
    int i = 0;
    long sum = 0;
    for (auto _ : state) {
        sum += store->get_int(keys[i % key_count], 0);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
