#pragma once
// FrequencyAnalyzer: the magnitude spectrum of a block of samples (kissfft real FFT). It keeps its
// FFT plan, window and scratch buffers between calls, so a call per frame allocates nothing.
#include <memory>
#include <vector>

namespace kv {

enum class FftWindow { rectangular, hann, blackman_harris };

class FrequencyAnalyzer {
public:
    static constexpr int min_size = 64;
    static constexpr int max_size = 8192;

    FrequencyAnalyzer();
    ~FrequencyAnalyzer();
    FrequencyAnalyzer(FrequencyAnalyzer&&) noexcept;
    FrequencyAnalyzer& operator=(FrequencyAnalyzer&&) noexcept;

    /// True for a power of two in min_size..max_size.
    static bool valid_size(int size);
    /// Writes `size` magnitudes of the 2 * size samples in `in` (under `window`) into `out`.
    /// A sinusoid of amplitude a centred on bin k reads about a at bin k; bin k is
    /// k * sample_rate / (2 * size) Hz.
    void analyze(const float* in, int size, FftWindow window, std::vector<float>& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv
