/*
 * Turns a block of 2 * size real samples into size magnitudes: analyze() has prepare() ready the
 * plan and window, multiplies the samples by the window, runs the FFT and scales each bin. The
 * plan and the window are cached separately, so changing only the window kind keeps the plan. Both
 * live in Impl and are overwritten by later calls, so one analyzer must not be used by two threads
 * at once.
 */
#include "platform/audio/FrequencyAnalyzer.h"

#include <kiss_fftr.h>

#include <cassert>
#include <cmath>

namespace kv {

namespace {

constexpr double two_pi = 6.283185307179586;

double window_at(FftWindow w, int i, int n) {
    double x = two_pi * double(i) / double(n);  // periodic form: exact for spectral analysis
    switch (w) {
        case FftWindow::rectangular:
            return 1.0;
        case FftWindow::hann:
            return 0.5 - 0.5 * std::cos(x);
        case FftWindow::blackman_harris:
            return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) -
                   0.01168 * std::cos(3 * x);
    }
    return 1.0;
}

}  // namespace

struct FrequencyAnalyzer::Impl {
    int n = 0;  // FFT length (2 * size)
    kiss_fftr_cfg cfg = nullptr;
    FftWindow window_kind = FftWindow::rectangular;
    int window_n = 0;
    std::vector<float> window;
    float window_gain = 1.0f;  // 2 / sum of the window: full-scale sine reads 1
    std::vector<kiss_fft_scalar> in;
    std::vector<kiss_fft_cpx> out;

    // cfg is still null if analyze() never ran; freeing null does nothing.
    ~Impl() { kiss_fftr_free(cfg); }

    void prepare(int fft_n, FftWindow w) {
        if (fft_n != n) {
            kiss_fftr_free(cfg);
            cfg = kiss_fftr_alloc(fft_n, 0, nullptr, nullptr);
            n = fft_n;
            in.assign(size_t(n), 0.0f);
            // A real FFT of n samples yields n / 2 + 1 bins, 1025 for 2048, and kiss_fftr writes
            // them all.
            out.assign(size_t(n / 2 + 1), kiss_fft_cpx{0, 0});
        }
        // window_n starts at 0, so the first call builds the window whatever its kind.
        if (window_n != fft_n || window_kind != w) {
            window.resize(size_t(fft_n));
            double sum = 0;
            for (int i = 0; i < fft_n; ++i) {
                window[size_t(i)] = float(window_at(w, i, fft_n));
                sum += window[size_t(i)];
            }
            // A rectangular window of 128 sums to 128, giving a gain of 1/64; a full-scale sine
            // centred on a bin has magnitude 64 there and so reads 1.
            window_gain = float(2.0 / sum);
            window_n = fft_n;
            window_kind = w;
        }
    }
};

FrequencyAnalyzer::FrequencyAnalyzer() : impl_(std::make_unique<Impl>()) {}
FrequencyAnalyzer::~FrequencyAnalyzer() = default;
FrequencyAnalyzer::FrequencyAnalyzer(FrequencyAnalyzer&&) noexcept = default;
FrequencyAnalyzer& FrequencyAnalyzer::operator=(FrequencyAnalyzer&&) noexcept = default;

bool FrequencyAnalyzer::valid_size(int size) {
    // A power of two shares no bits with the number below it: 64 & 63 is 0, but 96 & 95 is 64.
    return size >= min_size && size <= max_size && (size & (size - 1)) == 0;
}

void FrequencyAnalyzer::analyze(const float* in, int size, FftWindow window,
                               std::vector<float>& out) {
    assert(valid_size(size) && "spectrum size must be a power of two in 64..8192");
    out.resize(size_t(size));
    Impl& m = *impl_;
    m.prepare(2 * size, window);
    for (int i = 0; i < m.n; ++i) m.in[size_t(i)] = in[i] * m.window[size_t(i)];
    kiss_fftr(m.cfg, m.in.data(), m.out.data());
    // Stops before the last FFT bin, the one at half the sample rate.
    for (int k = 0; k < size; ++k) {
        const kiss_fft_cpx& c = m.out[size_t(k)];
        // Bin 0 has no mirror image, so it takes half the gain of the others.
        float gain = k == 0 ? 0.5f * m.window_gain : m.window_gain;
        out[size_t(k)] = gain * std::sqrt(c.r * c.r + c.i * c.i);
    }
}

}  // namespace kv
