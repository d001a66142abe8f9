#include "platform/render/PlainParts.h"

#include <algorithm>

namespace kv {

namespace {

// A mipmap level l texel averages 2^l x 2^l texels, and a bilinear sample mixes level texels
// up to one level texel away: levels 0 to 2 (down to a quarter size, kMaxTexelsPerPixel with
// room for the rasteriser's rounding of the level) reach 8 texels, plus one for the texel the
// sample point sits in.
constexpr int kMargin = 9;
// Enlarged, a bilinear sample mixes texels up to one away from the one it sits in; one more for
// the rasteriser's rounding of sample positions.
constexpr int kCloseMargin = 3;
constexpr int kCloseBandTexels = 8;
constexpr int kMinPart = 8;  // texels on a side; smaller parts are not worth their triangles

// Sums over rectangles of a 0/1 table in constant time.
class SumTable {
public:
    SumTable(int w, int h) : w_(w), sum_(size_t(w + 1) * size_t(h + 1), 0) {}
    void set(int x, int y, bool v) {
        at(x + 1, y + 1) = int(v) + at(x, y + 1) + at(x + 1, y) - at(x, y);
    }
    /// Ones in columns [x0, x1) of rows [y0, y1).
    int count(int x0, int y0, int x1, int y1) const {
        if (x1 <= x0 || y1 <= y0) return 0;
        return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
    }

private:
    int& at(int x, int y) { return sum_[size_t(y) * size_t(w_ + 1) + size_t(x)]; }
    int at(int x, int y) const { return sum_[size_t(y) * size_t(w_ + 1) + size_t(x)]; }
    int w_;
    std::vector<int> sum_;
};

// Runs of columns, in each of `bands` rows, whose texels within `margin` are all one colour.
std::vector<PlainParts::Part> find_parts(const ImageData& image, const SumTable& right,
                                         const SumTable& down, int margin, int bands) {
    std::vector<PlainParts::Part> out;
    const int w = image.width(), h = image.height();
    // Texels past the edge repeat the edge (clamped sampling), so windows stop at the edges.
    auto plain = [&](int x, int y0, int y1) {
        const int xa = std::max(0, x - margin), xb = std::min(w, x + margin + 1);
        const int ya = std::max(0, y0 - margin), yb = std::min(h, y1 + margin);
        return right.count(xa, ya, xb - 1, yb) == 0 && down.count(xa, ya, xb, yb - 1) == 0;
    };
    for (int band = 0; band < bands; ++band) {
        const int y0 = h * band / bands, y1 = h * (band + 1) / bands;
        if (y1 - y0 < kMinPart / 2) continue;
        // Runs of columns plain over the whole band, each in one colour.
        int start = -1;
        std::array<uint8_t, 4> color{};
        for (int x = 0; x <= w; ++x) {
            const bool on = x < w && plain(x, y0, y1);
            const auto c = on ? image.pixel(x, y0) : std::array<uint8_t, 4>{};
            if (start >= 0 && (!on || c != color)) {
                if (x - start >= kMinPart)
                    out.push_back({float(start) / float(w), float(y0) / float(h),
                                   float(x) / float(w), float(y1) / float(h), color});
                start = -1;
            }
            if (on && start < 0) start = x, color = c;
        }
    }
    return out;
}

}  // namespace

PlainParts PlainParts::find(const ImageData& image, int bands) {
    PlainParts out;
    const int w = image.width(), h = image.height();
    if (w < kMinPart || h < kMinPart || bands < 1) return out;
    // A window is one colour when no texel in it differs from its right or lower neighbour.
    SumTable right(w, h), down(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto p = image.pixel(x, y);
            right.set(x, y, x + 1 < w && image.pixel(x + 1, y) != p);
            down.set(x, y, y + 1 < h && image.pixel(x, y + 1) != p);
        }
    out.parts = find_parts(image, right, down, kMargin, bands);
    out.close = find_parts(image, right, down, kCloseMargin, std::max(bands, h / kCloseBandTexels));
    return out;
}

}  // namespace kv
