#pragma once
// An RGBA8 image on the CPU, rows from the top: textures, screenshots, test pictures.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace kv {

class ImageData {
public:
    ImageData() = default;
    /// A width x height image filled with one colour.
    ImageData(int width, int height, std::array<uint8_t, 4> fill = {0, 0, 0, 0});

    /// Decodes a PNG, JPEG, TGA or BMP file into RGBA.
    static Result<ImageData> load(const std::string& path);
    /// Decodes a PNG file already in memory; `name` is used in messages. The file's structure
    /// (chunk lengths and checksums, header, size up to kMaxSide) is checked before the decoder
    /// sees it.
    static Result<ImageData> decode(const std::string& bytes, const std::string& name);
    static constexpr int kMaxSide = 8192;
    /// Writes the image as PNG.
    Status save_png(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    /// Raw RGBA bytes, row after row from the top.
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    /// One pixel; x and y must be inside the image.
    std::array<uint8_t, 4> pixel(int x, int y) const;
    /// Sets one pixel; x and y must be inside the image.
    void set_pixel(int x, int y, std::array<uint8_t, 4> rgba);
    /// Reverses the row order (GL reads rows from the bottom).
    void flip_vertical();
    /// The next mipmap level: half the size on each side (at least 1), each texel the
    /// alpha-weighted average of the texels it covers, so clear texels add no dark fringe.
    ImageData half_size() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace kv
