/*
 * Feeds signals of known content to FrequencyAnalyzer and checks where the spectrum peaks, how
 * high, and how little leaks elsewhere. A call for n bins is given at least 2n samples, and bin k
 * stands for k * rate / (2n) Hz. The analyzer is never told the rate, so the tests convert
 * frequencies to bins themselves. Analyzer and output vector are reused across sizes and windows,
 * so a result must not depend on the call before.
 */
#include "platform/audio/FrequencyAnalyzer.h"

#include <gtest/gtest.h>

#include "AudioTestUtil.h"

using namespace kv;

using namespace audio_test;

TEST(FrequencyAnalyzer, SinePeaksAtItsBinWithItsAmplitudeForEverySizeAndWindow) {
    struct Case {
        int size;
        int rate;
        double freq;
    } cases[] = {
        {64, 8000, 1000},  // bin 16
        {1024, 22050, 1000},  // bin 92.9: between bins
        {1024, 44100, 1033.59375},  // exactly bin 48
        {8192, 48000, 440},  // bin 150.2
    };
    FrequencyAnalyzer fft;
    std::vector<float> out;
    for (const Case& c : cases) {
        for (FftWindow w : {FftWindow::rectangular, FftWindow::hann, FftWindow::blackman_harris}) {
            SCOPED_TRACE(testing::Message()
                         << c.size << " bins, " << c.freq << " Hz, window " << int(w));
            // The extra 0.01 s keeps the signal from falling short of the 2 * size samples through
            // rounding.
            std::vector<float> s = sine(c.freq, double(2 * c.size) / c.rate + 0.01, c.rate, 0.5f);
            fft.analyze(s.data(), c.size, w, out);
            ASSERT_EQ(int(out.size()), c.size);
            double exact_bin = c.freq * 2 * c.size / c.rate;
            EXPECT_NEAR(peak_bin(out), exact_bin, 0.5);
            // The window's scalloping loses at most about 1.4 dB between bins (Hann), less
            // with Blackman-Harris; the rectangle loses up to 36%.
            float low = w == FftWindow::rectangular ? 0.3f : 0.42f;
            EXPECT_GT(out[size_t(peak_bin(out))], low);
            // The sine's amplitude is 0.5, so a window whose own gain was not divided out would
            // miss this range.
            EXPECT_LT(out[size_t(peak_bin(out))], 0.51f);
        }
    }
}

TEST(FrequencyAnalyzer, WindowsKeepFarBinsQuietAndSilenceReadsZero) {
    FrequencyAnalyzer fft;
    std::vector<float> out;
    // Between two bins, a rectangle leaks widely; Hann and Blackman-Harris must not.
    std::vector<float> s = sine(1000, 0.2, 22050, 1.0f);
    fft.analyze(s.data(), 1024, FftWindow::blackman_harris, out);
    for (int k = 0; k < 1024; ++k) {
        // The tone lies at bin 92.9; bins 87 to 99 are left out because the window spreads the
        // peak over its neighbours.
        if (std::abs(k - 93) > 6) {
            ASSERT_LT(out[size_t(k)], 1e-4f) << "bin " << k;
        }
    }
    fft.analyze(s.data(), 1024, FftWindow::hann, out);
    EXPECT_LT(out[300], 1e-3f);
    std::vector<float> silence(4096, 0.0f);
    fft.analyze(silence.data(), 2048, FftWindow::hann, out);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
}

TEST(FrequencyAnalyzer, ConstantOffsetReadsInBinZero) {
    FrequencyAnalyzer fft;
    std::vector<float> out;
    std::vector<float> dc(2048, 0.25f);
    fft.analyze(dc.data(), 1024, FftWindow::blackman_harris, out);
    // A sine's bin needs doubling to read its amplitude, as half lies at the negative frequency. A
    // constant has no such half: doubled, it would read 0.5 here.
    EXPECT_NEAR(out[0], 0.25f, 1e-4f);
    EXPECT_LT(out[10], 1e-5f);
}

TEST(FrequencyAnalyzer, ValidSizesArePowersOfTwoFrom64To8192) {
    for (int n : {64, 128, 1024, 8192}) EXPECT_TRUE(FrequencyAnalyzer::valid_size(n)) << n;
    // 32 and 16384 are powers of two just outside the range; 100 and 1000 lie within it but are
    // not powers of two.
    for (int n : {0, 32, 100, 1000, 16384, -64}) EXPECT_FALSE(FrequencyAnalyzer::valid_size(n)) << n;
}
