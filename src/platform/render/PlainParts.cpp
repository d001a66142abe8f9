#include "platform/render/PlainParts.h"

#include <cstring>

namespace {

// A mipmap level l texel averages 2^l x 2^l texels, and a bilinear sample mixes level texels
// up to one level texel away: levels 0 to 2 (down to a quarter size, kMaxTexelsPerPixel with
// room for the rasteriser's rounding of the level) reach 8 texels, plus one for the texel the
// sample point sits in.
constexpr int kMargin = 9;
constexpr int kMinPart = 8;  // texels on a side; smaller parts are not worth their triangles

}  // namespace

PlainParts PlainParts::find(const ImageData& image, int bands) {
    PlainParts out;
    const int w = image.width(), h = image.height();
    if (w < 2 * kMargin + kMinPart || h < 2 * kMargin + kMinPart || bands < 1) return out;
    out.color = image.pixel(w / 2, h / 2);
    // sum[y][x]: texels of the colour above and left of (x, y), to count any window at once.
    std::vector<int> sum(size_t(w + 1) * size_t(h + 1), 0);
    auto at = [&](int x, int y) -> int& { return sum[size_t(y) * size_t(w + 1) + size_t(x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool same = std::memcmp(image.pixel(x, y).data(), out.color.data(), 4) == 0;
            at(x + 1, y + 1) = int(same) + at(x, y + 1) + at(x + 1, y) - at(x, y);
        }
    // A texel is plain when every texel within kMargin of it has the colour.
    auto plain_run = [&](int y0, int y1, int x) {
        const int xa = x - kMargin, xb = x + kMargin + 1, ya = y0 - kMargin, yb = y1 + kMargin;
        if (xa < 0 || ya < 0 || xb > w || yb > h) return false;
        return at(xb, yb) - at(xa, yb) - at(xb, ya) + at(xa, ya) == (xb - xa) * (yb - ya);
    };
    for (int band = 0; band < bands; ++band) {
        const int y0 = h * band / bands, y1 = h * (band + 1) / bands;
        if (y1 - y0 < 1) continue;
        // The longest run of columns plain over the whole band.
        int best = 0, best_x = 0, run = 0;
        for (int x = 0; x < w; ++x) {
            run = plain_run(y0, y1, x) ? run + 1 : 0;
            if (run > best) best = run, best_x = x - run + 1;
        }
        if (best < kMinPart || y1 - y0 < kMinPart / 2) continue;
        out.parts.push_back({float(best_x) / float(w), float(y0) / float(h),
                             float(best_x + best) / float(w), float(y1) / float(h)});
    }
    return out;
}
