#pragma once
// PlainParts: where a picture is one colour all over, so that the UI batch can draw those parts
// as plain colour instead of sampling the texture (on a software rasteriser a filtered,
// mipmapped fetch costs several times a plain pixel; the joystick's ring is mostly a flat
// translucent disc). Each part is a rectangle of texture coordinates whose every texel within
// `margin` texels is the colour, so bilinear samples of the picture and of its mipmaps, drawn
// down to 1 / kMaxTexelsPerPixel of its size, give exactly that colour there.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/ImageData.h"

struct PlainParts {
    /// Texels per screen pixel (either axis) up to which the parts may be drawn plain.
    static constexpr float kMaxTexelsPerPixel = 3.0f;

    struct Part {
        float u0, v0, u1, v1;  // texture coordinates, v down, in the order of their rows
    };
    std::array<uint8_t, 4> color{};
    std::vector<Part> parts;  // in horizontal bands, top to bottom, none overlapping

    /// The parts of `image` in the colour of its middle texel; none when that colour covers
    /// little. `bands` rows of parts follow round shapes.
    static PlainParts find(const ImageData& image, int bands = 8);
};
