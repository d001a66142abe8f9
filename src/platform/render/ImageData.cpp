/*
 * Holds a picture as tightly packed four-byte pixels and moves it between files, memory and
 * smaller mip levels. Loading, resizing and PNG writing go through the stb libraries, and they all
 * rely on a row being exactly width * 4 bytes with no padding.
 */
#include "platform/render/ImageData.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cassert>
#include <cstring>

ImageData::ImageData(int width, int height, std::array<uint8_t, 4> fill)
    : width_(width), height_(height), pixels_(size_t(width) * height * 4) {
    for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], fill.data(), 4);
}

Result<ImageData> ImageData::load(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb expand every file to four channels, whatever channel count it
    // reports.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return Error{fmt::format("{}: cannot read image ({})", path, stbi_failure_reason())};
    ImageData image;
    image.width_ = w;
    image.height_ = h;
    // The pixels are copied into the vector because stb's buffer has to go back through its own
    // free function.
    image.pixels_.assign(data, data + size_t(w) * h * 4);
    stbi_image_free(data);
    return image;
}

ImageData ImageData::half_size() const {
    // Integer halving rounds down, so 5 x 3 becomes 2 x 1. An empty image yields a single pixel of
    // zeros.
    ImageData half(std::max(1, width_ / 2), std::max(1, height_ / 2));
    if (empty()) return half;
    // Channel 3 is named as alpha and the flags are 0, so stb weights colour by alpha while
    // averaging. The linear setting averages the stored bytes without sRGB conversion.
    stbir_resize_uint8_generic(pixels_.data(), width_, height_, width_ * 4, half.data(),
                               half.width_, half.height_, half.width_ * 4, 4, 3, 0,
                               STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR,
                               nullptr);
    return half;
}

Status ImageData::save_png(const std::string& path) const {
    if (empty()) return Error{fmt::format("{}: cannot save an empty image", path)};
    if (!stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4))
        return Error{fmt::format("{}: cannot write PNG", path)};
    return Ok{};
}

std::array<uint8_t, 4> ImageData::pixel(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width_ && y < height_ && "ImageData::pixel: clamp x, y first");
    std::array<uint8_t, 4> p;
    // The widening comes before the multiplication to keep large offsets out of int range. In an
    // image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    std::memcpy(p.data(), &pixels_[(size_t(y) * width_ + x) * 4], 4);
    return p;
}

void ImageData::set_pixel(int x, int y, std::array<uint8_t, 4> rgba) {
    assert(x >= 0 && y >= 0 && x < width_ && y < height_ &&
           "ImageData::set_pixel: clamp x, y first");
    std::memcpy(&pixels_[(size_t(y) * width_ + x) * 4], rgba.data(), 4);
}

void ImageData::flip_vertical() {
    const size_t row = size_t(width_) * 4;
    // Only the top half is walked, as each swap settles two rows. With height 5, rows 0 and 4 then
    // 1 and 3 trade places, and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(pixels_.begin() + y * row, pixels_.begin() + (y + 1) * row,
                         pixels_.begin() + (height_ - 1 - y) * row);
}
