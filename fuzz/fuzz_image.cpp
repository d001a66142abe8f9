// Pictures (PNG): the structure checks, then the decoder. Mutated files get their chunk
// checksums made right again, so that the decoder behind the checks is fuzzed too.
#include <array>

#include "FuzzSupport.h"
#include "platform/render/ImageData.h"

using namespace kv;

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {
// The table-driven CRC-32 that PNG uses, lowest bit first: the register starts with all bits set
// and is inverted at the end.
uint32_t crc32(const uint8_t* p, size_t n) {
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
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, max_size);
    if (seed % 8 == 0) return size;  // some inputs keep a wrong checksum
    // Chunks begin after the eight-byte PNG signature. Each has twelve bytes besides its data:
    // length, type and checksum, four each. With 13 data bytes, the first chunk spans 25 and the
    // next starts at 33.
    for (size_t at = 8; at + 12 <= size;) {
        const uint64_t length = be32(data + at);
        // The loop condition keeps this subtraction from wrapping. A length that runs past the
        // input ends the walk, since no later chunk can be located.
        if (length > size - at - 12) break;
        // The checksum covers the type and the data but not the length field.
        const uint32_t c = crc32(data + at + 4, size_t(length) + 4);
        uint8_t* out = data + at + 8 + length;
        out[0] = uint8_t(c >> 24);
        out[1] = uint8_t(c >> 16);
        out[2] = uint8_t(c >> 8);
        out[3] = uint8_t(c);
        at += 12 + size_t(length);
    }
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    auto image = ImageData::decode(fuzz::text(data, size), "fuzz.png");
    if (image && !image.value().empty()) (void)image.value().half_size();
    return 0;
}
