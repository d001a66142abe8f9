#pragma once
// A picture the game saved (--screenshot), read back as RGB for pixel checks.
#include <stb_image.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
    bool operator==(const Rgb&) const = default;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    /// An empty picture (width 0) when the file is missing or not an image.
    static Picture load_png(const std::string& path) {
        Picture pic;
        int channels = 0;
        stbi_uc* data = stbi_load(path.c_str(), &pic.width, &pic.height, &channels, 3);
        if (!data) return {};
        pic.rgb.assign(data, data + static_cast<size_t>(pic.width) * pic.height * 3);
        stbi_image_free(data);
        return pic;
    }
    Rgb at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    /// Pixels in rows [y0, y1) that pass `pick`.
    int count(const std::function<bool(Rgb)>& pick, int y0, int y1) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = 0; x < width; ++x) n += pick(at(x, y)) ? 1 : 0;
        return n;
    }
    int count(const std::function<bool(Rgb)>& pick) const { return count(pick, 0, height); }
};
