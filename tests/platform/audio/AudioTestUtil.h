#pragma once
// Helpers for the audio tests: tones, WAV files written by hand (so decoding is checked against
// an independent writer), and measurements of rendered output.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace audio_test {

constexpr double pi = 3.14159265358979323846;

/// A sine of `freq` Hz, `seconds` long, mono.
inline std::vector<float> sine(double freq, double seconds, int rate, float amplitude = 0.8f) {
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = amplitude * float(std::sin(2.0 * pi * freq * double(i) / rate));
    }
    return s;
}

/// Interleaves two equally long channels into stereo frames.
inline std::vector<float> stereo(const std::vector<float>& left, const std::vector<float>& right) {
    std::vector<float> s;
    for (size_t i = 0; i < left.size(); ++i) s.insert(s.end(), {left[i], right[i]});
    return s;
}

/// A fresh folder under the system's temp folder, removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("kv_audio_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

inline void put_u32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void put_u16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

/// Writes interleaved samples as a RIFF WAV: 16-bit integer PCM, or 32-bit float.
inline void write_wav(const std::string& path, const std::vector<float>& samples, int channels,
                      int rate, bool as_float = false) {
    int bytes_per_sample = as_float ? 4 : 2;
    uint32_t data_bytes = uint32_t(samples.size()) * uint32_t(bytes_per_sample);
    std::vector<uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put_u32(b, 36 + data_bytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_u32(b, 16);
    put_u16(b, as_float ? 3 : 1);  // IEEE float or integer PCM
    put_u16(b, uint16_t(channels));
    put_u32(b, uint32_t(rate));
    put_u32(b, uint32_t(rate * channels * bytes_per_sample));
    put_u16(b, uint16_t(channels * bytes_per_sample));
    put_u16(b, uint16_t(8 * bytes_per_sample));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put_u32(b, data_bytes);
    for (float s : samples) {
        if (as_float) {
            uint32_t bits;
            std::memcpy(&bits, &s, 4);
            put_u32(b, bits);
        } else {
            float c = std::fmax(-1.0f, std::fmin(1.0f, s));
            put_u16(b, uint16_t(int16_t(std::lround(c * 32767.0f))));
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

/// Writes raw bytes to a file.
inline void write_bytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

/// One channel of interleaved samples, from frame `from` to frame `to` (exclusive).
inline std::vector<float> channel_of(const std::vector<float>& interleaved, int channels,
                                     int channel, size_t from = 0, size_t to = SIZE_MAX) {
    size_t frames = interleaved.size() / size_t(channels);
    to = std::min(to, frames);
    std::vector<float> out;
    for (size_t i = from; i < to; ++i) out.push_back(interleaved[i * size_t(channels) + channel]);
    return out;
}

/// Root mean square level.
inline double rms(const std::vector<float>& s) {
    if (s.empty()) return 0.0;
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return std::sqrt(sum / double(s.size()));
}

/// Frequency of a pure tone from its rising zero crossings (interpolated); 0 if fewer than two.
inline double tone_frequency(const std::vector<float>& s, int rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            double t = double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return double(crossings - 1) * rate / (last - first);
}

struct PitchMatch {
    double pitch = 0;
    double correlation = 0;
};

/// The playback rate in lo..hi (steps of 0.0005) at which a mono `clip` best matches 0.2 s of
/// the left channel of stereo output from frame `onset` on: the clip is resampled at each
/// candidate rate and correlated with what came out.
template <typename Clip>
PitchMatch heard_pitch(const std::vector<float>& rendered, int mix_rate, size_t onset,
                       const Clip& clip, double lo, double hi) {
    std::vector<float> out = channel_of(rendered, 2, 0, onset, onset + size_t(0.2 * mix_rate));
    PitchMatch best;
    for (double p = lo; p <= hi + 1e-9; p += 0.0005) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            double pos = double(i) * p * clip.sample_rate() / mix_rate;
            int k = int(pos);
            double f = pos - k;
            double y = clip.sample(k, 0) * (1 - f) + clip.sample(k + 1, 0) * f;
            xy += out[i] * y;
            xx += double(out[i]) * out[i];
            yy += y * y;
        }
        double c = xy / std::sqrt(xx * yy + 1e-12);
        if (c > best.correlation) best = {p, c};
    }
    return best;
}

/// Index of the largest value.
inline int peak_bin(const std::vector<float>& v) {
    return int(std::max_element(v.begin(), v.end()) - v.begin());
}

}  // namespace audio_test
