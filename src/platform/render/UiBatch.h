#pragma once
// The 2D pass for the UI: coloured and textured quads, rounded panels, filled images and
// outlined text, gathered during a frame and drawn in order with as few calls as the textures
// and clip rectangles allow. Coordinates are pixels with the origin at the top-left.
// Use it while its GL context is current.
#include <memory>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/render/FillGeometry.h"
#include "platform/render/PlainParts.h"
#include "platform/render/TextureCache.h"

namespace kv {

class Font;

struct BatchRect {
    float x = 0, y = 0, width = 0, height = 0;
};

enum class BatchAlign { start, center, end };  // left/top, middle, right/bottom

struct TextStyle {
    float size = 32.0f;  // pixels
    Vec4 color{1.0f};
    Vec4 outline_color{0.0f, 0.0f, 0.0f, 1.0f};
    float outline_width = 0.0f;  // pixels, up to about size / 7
    BatchAlign horizontal = BatchAlign::start;
    BatchAlign vertical = BatchAlign::start;
    bool wrap = false;  // break lines at spaces to fit the box width
    float line_spacing = 1.0f;  // times the font's line height
};

class UiBatch {
public:
    /// Images are drawn from `textures`, which must outlive this.
    explicit UiBatch(TextureCache& textures);
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    /// Compiles the shader and makes the rounded-panel texture.
    Status init();
    /// The font for text() and measure_text(); not owned; null draws no text.
    void set_font(Font* font);
    /// Starts a frame on a width x height pixel target.
    void begin(int width, int height);
    /// Draws everything gathered since begin() into the bound framebuffer.
    void end();

    /// A solid rectangle.
    void rect(const BatchRect& r, const Vec4& color);
    /// Where `texture` is one colour all over (PlainParts::find of its picture): large
    /// image() draws of it paint those parts as plain colour, with the same result.
    void set_plain_parts(TextureId texture, PlainParts parts);
    /// A textured rectangle; `uv` selects part of the texture (0..1, v down).
    void image(const BatchRect& r, TextureId texture, const Vec4& color = Vec4(1.0f),
               const BatchRect& uv = {0, 0, 1, 1});
    /// The part of a textured rectangle that its fill amount shows.
    void image_filled(const BatchRect& r, TextureId texture, const Vec4& color,
                      const ImageFill& fill, const BatchRect& uv = {0, 0, 1, 1});
    /// A nine-slice image: `border` is left, top, right, bottom in texels, drawn `border_scale`
    /// screen pixels per texel; the corners keep their shape as the rectangle stretches.
    void nine_slice(const BatchRect& r, TextureId texture, const Vec4& border, float border_scale,
                    const Vec4& color);
    /// A rectangle with rounded corners of `radius` pixels (clamped to half the shorter side).
    void rounded_rect(const BatchRect& r, float radius, const Vec4& color);
    /// Any four-cornered shape (rotated images): corners and uvs in order around it.
    void quad(const Vec2 corners[4], const Vec2 uvs[4], TextureId texture, const Vec4& color);
    /// Text laid out in a box by the style's alignment.
    void text(std::string_view text, const BatchRect& box, const TextStyle& style);
    /// Size of the text as text() would lay it out; `max_width` applies when the style wraps.
    Vec2 measure_text(std::string_view text, const TextStyle& style, float max_width = 0) const;
    /// Limits later drawing to a rectangle inside the current one (scroll views).
    void push_clip(const BatchRect& r);
    /// Restores the clip rectangle before the last push_clip().
    void pop_clip();
    /// The texture behind rounded_rect(): a white disc, good for round sprites too.
    TextureId round_texture() const;
    /// Draw calls made by the last end().
    uint32_t draw_calls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv
