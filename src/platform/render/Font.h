#pragma once
// A TrueType font (stb_truetype) rendered through signed-distance glyphs, so one atlas serves
// every text size and outlines cost nothing extra. Glyphs are added to the atlas on first use.
// Sizes are pixel heights of the em square; positions are pixels with y down.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kv {

/// One glyph to draw: a screen rectangle and its atlas rectangle (texture coordinates 0..1).
struct GlyphQuad {
    Vec2 min, max;
    Vec2 uv_min, uv_max;
};

class Font {
public:
    /// Reads a .ttf file.
    static Result<Font> load(const std::string& path);
    /// Reads a font file already in memory; `name` is used in messages. A file whose tables the
    /// glyph code would read past their ends is refused with one line.
    static Result<Font> from_bytes(std::string bytes, const std::string& name);
    /// The game's font: DejaVu Sans Bold from fonts-dejavu-core.
    static const char* default_path();

    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;
    ~Font();

    /// Distance from one baseline to the next.
    float line_height(float size) const;
    /// Height of the tallest glyphs above the baseline.
    float ascent(float size) const;
    /// Width of one line of text (no line breaks).
    float line_width(std::string_view line, float size) const;
    /// Width of the widest line and the height of all lines ('\n' breaks lines).
    Vec2 measure(std::string_view text, float size) const;
    /// Splits text into lines no wider than max_width, breaking at spaces and at '\n'; a word
    /// wider than max_width keeps a line of its own.
    std::vector<std::string> wrap(std::string_view text, float size, float max_width) const;
    /// Appends quads for one line whose baseline starts at `baseline`.
    void layout_line(std::string_view line, float size, Vec2 baseline, std::vector<GlyphQuad>& out);

    /// Side of the square single-channel atlas.
    int atlas_size() const;
    /// Atlas texels, row after row from the top.
    const uint8_t* atlas_pixels() const;
    /// Grows by one whenever glyphs are added, so the GPU copy knows when to refresh.
    uint32_t atlas_version() const;
    /// Change of the stored distance (in 0..1 texture units) per screen pixel at `size`.
    float distance_per_pixel(float size) const;
    /// Screen pixels along each side of a glyph quad at `size` where the stored distance,
    /// filtered, stays at or below 0.5 - reach: text whose visible edge lies `reach` (stored
    /// units) outside the outline shows nothing there, so the quad may be cut by this much.
    float clear_margin(float size, float reach) const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv
