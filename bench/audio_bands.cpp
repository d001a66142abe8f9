// The music level's spectrum read: 1024 bins of our song's channel 0 under Blackman-Harris,
// once per frame, on the silent device that headless runs use. A frame's read should take a
// small part of the 1 ms frame budget. The counters p50_us / p99_us give the spread of single
// reads over the whole song. Also the one-off scan of a player's song: ours (stops at the first
// audible frame) and a minute with no deep bass (reads every frame to the end).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SongLibrary.h"
#include "platform/core/Assets.h"

using namespace kv;

namespace {

std::shared_ptr<AudioClip> our_song() {
    auto clip = AudioClip::load(std::string(KV_SOURCE_DIR) + "/assets/" + SongLibrary::our_song);
    return clip ? clip.value() : nullptr;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

}  // namespace

static void BM_SongSpectrumRead(benchmark::State& state) {
    AudioSystem::open(AudioMode::silent);
    auto clip = our_song();
    if (!clip) {
        state.SkipWithError("bonus_song.ogg did not load");
        return;
    }
    AudioSource song;
    song.set_clip(clip);
    song.play();
    std::vector<float> bins(1024);
    std::vector<double> us;
    us.reserve(8192);
    for (auto _ : state) {
        AudioSystem::current().update(1.0f / 60.0f);
        if (!song.is_playing()) song.play();
        auto t0 = std::chrono::steady_clock::now();
        song.get_spectrum_data(bins, 0, FftWindow::blackman_harris);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bins.data());
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.counters["p50_us"] = percentile(us, 0.50);
    state.counters["p99_us"] = percentile(us, 0.99);
    AudioSystem::close();
}
BENCHMARK(BM_SongSpectrumRead)->Iterations(4200);  // a song of 70 s at 60 frames per second

static void BM_SongScanOurs(benchmark::State& state) {
    auto clip = our_song();
    for (auto _ : state) benchmark::DoNotOptimize(SongLibrary::has_audible_bin0(clip));
}
BENCHMARK(BM_SongScanOurs)->Unit(benchmark::kMicrosecond);

static void BM_SongScanMinuteWithoutBass(benchmark::State& state) {
    const int rate = 44100;
    std::vector<float> s(size_t(60 * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * float(std::sin(2 * 3.14159265 * 440.0 * double(i) / rate));
    for (size_t i = 0; i < size_t(rate / 20); ++i) s[i] *= float(i) / float(rate / 20);
    auto clip = AudioClip::from_samples(std::move(s), 1, rate, "no bass");
    for (auto _ : state) benchmark::DoNotOptimize(SongLibrary::has_audible_bin0(clip));
}
BENCHMARK(BM_SongScanMinuteWithoutBass)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
