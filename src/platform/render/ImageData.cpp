/*
 * Loads, edits, shrinks and writes RGBA8 pixels held in one tightly packed vector. load() reads
 * the bytes and hands them to decode(), which walks the PNG chunks with png_problem() and only
 * then lets stb_image expand the picture to four channels. Pixel access, flipping and resizing all
 * rely on a row being exactly width * 4 bytes, with no padding.
 */
#include "platform/render/ImageData.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/core/Assets.h"

namespace kv {

ImageData::ImageData(int width, int height, std::array<uint8_t, 4> fill)
    : width_(width), height_(height), pixels_(size_t(width) * height * 4) {
    for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], fill.data(), 4);
}

namespace {
// Reads four bytes, highest first, as PNG stores its numbers. Each goes through uint8_t because a
// signed char would spread its sign bit over the higher bytes. The caller makes sure that at + 4
// stays within the string.
uint32_t be32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

// The CRC-32 that PNG chunks carry, taken a byte at a time through a table built on the first
// call.
uint32_t crc32(const char* p, size_t n) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ uint8_t(p[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// The decoder trusts much of what a PNG says about itself; a damaged file is refused here, by
// its structure, before it reaches it. Returns what is wrong, or an empty text.
std::string png_problem(const std::string& b) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (b.size() < 8 || b.compare(0, 8, kSignature, 8) != 0) return "not a PNG file";
    bool header = false, data = false;
    for (size_t at = 8;;) {
        // A chunk needs 12 bytes besides its data: length, type and checksum, 4 each. Testing this
        // first also keeps the subtraction below from wrapping: in a 100-byte file with a chunk at
        // 33, the data may take at most 100 - 33 - 12 = 55 bytes.
        if (at + 12 > b.size()) return "the file is cut short";
        const uint64_t length = be32(b, at);
        if (length > b.size() - at - 12) return "a chunk runs past the end of the file";
        const std::string type = b.substr(at + 4, 4);
        // The checksum covers type and data but not the length field, hence length + 4 bytes from
        // at + 4; the stored value follows the data.
        if (crc32(b.data() + at + 4, size_t(length) + 4) != be32(b, at + 8 + size_t(length)))
            return "a chunk's checksum is wrong (the file is damaged)";
        if (!header && type != "IHDR") return "the header chunk is not first";
        if (type == "IHDR") {
            // The length of 13 must be settled before width and height are read from the chunk's
            // data, which starts at at + 8.
            if (header || length != 13) return "bad header chunk";
            const uint32_t w = be32(b, at + 8), h = be32(b, at + 12);
            if (w == 0 || h == 0 || w > uint32_t(ImageData::kMaxSide) ||
                h > uint32_t(ImageData::kMaxSide))
                return fmt::format("{}x{} pixels is no image size we take (1 to {} a side)", w, h,
                                   ImageData::kMaxSide);
            header = true;
        }
        if (type == "IDAT") data = true;
        // The walk ends here, so bytes after the end chunk are not looked at.
        if (type == "IEND") return data ? "" : "no image data";
        // Each step moves at least 12 bytes forward, even for an empty chunk, so the loop ends.
        at += 12 + size_t(length);
    }
}
}  // namespace

Result<ImageData> ImageData::load(const std::string& path) {
    auto bytes = Assets::read_text(path);
    if (!bytes) return Error{fmt::format("cannot read image {}", bytes.error())};
    return decode(bytes.value(), path);
}

Result<ImageData> ImageData::decode(const std::string& bytes, const std::string& path) {
    if (std::string problem = png_problem(bytes); !problem.empty())
        return Error{fmt::format("{}: cannot read image ({})", path, problem)};
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the copy below can
    // count on w * h * 4 bytes.
    stbi_uc* data =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                              &w, &h, &channels, 4);
    if (!data) return Error{fmt::format("{}: cannot read image ({})", path, stbi_failure_reason())};
    ImageData image;
    image.width_ = w;
    image.height_ = h;
    image.pixels_.assign(data, data + size_t(w) * h * 4);
    // stb allocated this buffer, so it goes back to stb once the vector has its copy.
    stbi_image_free(data);
    return image;
}

ImageData ImageData::half_size() const {
    // Halving rounds down but stops at 1, so 5x1 becomes 2x1. An empty image gives a single clear
    // pixel.
    ImageData half(std::max(1, width_ / 2), std::max(1, height_ / 2));
    if (empty()) return half;
    // The 4, 3, 0 are four channels, alpha at index 3, and no flags, which tells stb the colours
    // are not premultiplied and makes it weight them by alpha.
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
    // Rows are packed, so in an image 10 wide pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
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
    // Going only halfway keeps rows from being swapped back: with 5 rows, 0 trades with 4 and 1
    // with 3, while row 2 stays.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(pixels_.begin() + y * row, pixels_.begin() + (y + 1) * row,
                         pixels_.begin() + (height_ - 1 - y) * row);
}

}  // namespace kv
