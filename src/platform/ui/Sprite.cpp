#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace kv {

namespace {
uint32_t big_endian(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
}  // namespace

Result<std::shared_ptr<Sprite>> Sprite::load_asset(const std::string& file) {
    auto s = std::make_shared<Sprite>();
    // Absolute, so the renderer's texture cache never joins the assets folder to it again.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(file, ec);
    s->file_ = ec ? file : full.lexically_normal().string();
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    if (!in || !in.read(reinterpret_cast<char*>(head), sizeof head)) {
        Log::errorf("sprite '{}' cannot be read; drawn in the fallback colour", file);
        s->missing_ = true;
        return s;
    }
    // PNG: signature, then the IHDR chunk with width and height. Other formats keep size 0 and
    // are left to the decoder.
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::equal(kPng, kPng + 8, head) && std::equal(head + 12, head + 16, "IHDR")) {
        s->width_ = int(big_endian(head + 16));
        s->height_ = int(big_endian(head + 20));
    }
    return s;
}

}  // namespace kv
