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
    /// The same for the `close` parts: the picture is enlarged there, so filtering reads the
    /// picture itself (no smaller mipmap level, even allowing a rasteriser's approximate level
    /// of detail, off by up to a factor of 1.42), one texel around each sample.
    static constexpr float kMaxTexelsPerPixelClose = 0.7f;

    struct Part {
        float u0, v0, u1, v1;  // texture coordinates, v down
        std::array<uint8_t, 4> color;
    };
    /// In horizontal bands from the top, left to right in a band; none overlapping.
    std::vector<Part> parts;
    /// The same for enlarged draws: narrower margins and thinner bands leave less of a large
    /// round sprite (the joystick, the buttons) to be sampled.
    std::vector<Part> close;

    /// The parts of `image`, cut into `bands` rows so that round shapes are followed (the close
    /// parts into rows of 8 texels, or `bands` if that is more).
    static PlainParts find(const ImageData& image, int bands = 8);
};

}  // namespace kv
