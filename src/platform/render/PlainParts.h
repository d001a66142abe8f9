#pragma once
// PlainParts: where a picture is one colour all over, so that the UI batch can draw those parts
// as plain colour, or not at all where they are clear, instead of sampling the texture (on a
// software rasteriser a filtered, mipmapped fetch costs several times a plain pixel; the
// joystick's ring is a flat translucent disc in a clear square). Each part is a rectangle of
// texture coordinates whose every texel within `margin` texels has the part's colour, so
// bilinear samples of the picture and of its mipmaps, drawn down to 1 / kMaxTexelsPerPixel of
// its size, give exactly that colour there. For textures clamped at their edges (UI sprites).
#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/ImageData.h"

namespace kv {

struct PlainParts {
    /// Texels per screen pixel (either axis) up to which the parts may be drawn plain.
    static constexpr float kMaxTexelsPerPixel = 3.0f;

    struct Part {
        float u0, v0, u1, v1;  // texture coordinates, v down
        std::array<uint8_t, 4> color;
    };
    /// In horizontal bands from the top, left to right in a band; none overlapping.
    std::vector<Part> parts;

    /// The parts of `image`, cut into `bands` rows so that round shapes are followed.
    static PlainParts find(const ImageData& image, int bands = 8);
};

}  // namespace kv
