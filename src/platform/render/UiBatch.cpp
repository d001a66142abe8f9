#include "platform/render/UiBatch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/GlProgram.h"
#include "platform/render/UiDrawRuns.h"
#include "platform/render/UiShaders.h"

namespace kv {

namespace {

struct UiVertex {
    Vec2 pos;
    Vec2 uv;
    Vec4 color;
    Vec4 outline;
    Vec4 params;  // text: x outline width, y edge softness (distance units)
};

// How a piece's pixels are coloured; each has its own shader program.
enum class Shade { solid, image, text };

constexpr int kDiscSize = 64;
// Texels from the disc's edge, along one axis, within which bilinear samples of a rounded
// panel's border strip can be below full alpha (the edge is soft over one texel), and the
// same for the inner square of a corner that is fully inside the disc (checked against
// make_disc: 21 texels from the centre the farthest neighbour texel is still 1 from the rim).
// Beyond these the disc samples exactly white, so those parts are drawn as plain colour.
constexpr float kSoftEdgeTexels = 2.0f;
constexpr float kSoftCornerTexels = 11.0f;
// Corners of at least this radius get their inner square drawn as plain colour.
constexpr float kSplitCornerPixels = 28.0f;

ImageData make_disc() {
    // A white disc with a one-texel soft edge, centred in the texture.
    ImageData img(kDiscSize, kDiscSize, {255, 255, 255, 0});
    const float r = kDiscSize * 0.5f;
    for (int y = 0; y < kDiscSize; ++y)
        for (int x = 0; x < kDiscSize; ++x) {
            const float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r);
            const float a = std::clamp(r - d, 0.0f, 1.0f);
            img.set_pixel(x, y, {255, 255, 255, uint8_t(a * 255.0f + 0.5f)});
        }
    return img;
}

BatchRect intersect(const BatchRect& a, const BatchRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

struct UiBatch::Impl {
    TextureCache& textures;
    Font* font = nullptr;
    GlProgram programs[3];  // by Shade
    GLuint vao = 0, buffer = 0, font_texture = 0;
    size_t buffer_capacity = 0;
    uint32_t font_version = 0;
    const Font* font_uploaded = nullptr;
    TextureId disc;
    int width = 0, height = 0;
    std::vector<UiVertex> vertices;  // in the order pieces were given
    std::vector<UiVertex> ordered;  // run after run, as uploaded
    UiDrawRuns runs;
    std::vector<BatchRect> clips;
    std::vector<GlyphQuad> glyphs;
    std::unordered_map<uint32_t, PlainParts> plain_parts;  // by texture
    uint32_t draw_calls = 0;
    bool ready = false;

    explicit Impl(TextureCache& t) : textures(t) {}
    ~Impl() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (buffer) glDeleteBuffers(1, &buffer);
        if (font_texture) glDeleteTextures(1, &font_texture);
    }

    // Starts a shape (one drawing call) covering these pixels; see UiDrawRuns.
    void begin_shape(const BatchRect& r) {
        runs.begin_shape(r.x, r.y, r.x + r.width, r.y + r.height);
    }

    // The run new vertices go to. An image of the white texture is a solid piece; solid
    // colour at full alpha needs no blending.
    // `level0`: the piece is drawn at one texel per pixel or fewer, so its texture's full-size
    // level is read without mipmap filtering (which software GL only fills in bulk without).
    uint32_t run_for(Shade shade, TextureId texture, const Vec4& color, bool level0 = false) {
        if (shade == Shade::image && (!texture.valid() || texture == textures.white()))
            shade = Shade::solid;
        UiRunKey key;
        key.shade = int(shade);
        key.texture = shade == Shade::image ? texture.value : 0;
        key.sampler = shade == Shade::image && level0 ? textures.level0_sampler(texture) : 0;
        key.blend = shade != Shade::solid || color.a < 1.0f;
        key.clipped = !clips.empty();
        if (key.clipped) {
            const BatchRect& c = clips.back();
            key.clip[0] = c.x, key.clip[1] = c.y, key.clip[2] = c.width, key.clip[3] = c.height;
        }
        return runs.run_for(key);
    }

    void add_quad(const Vec2 p[4], const Vec2 uv[4], const Vec4& color, Shade shade,
                  TextureId texture, const Vec4& outline = Vec4(0.0f),
                  const Vec4& params = Vec4(0.0f), bool level0 = false) {
        if (color.a <= 0.0f && (shade != Shade::text || outline.a <= 0.0f)) return;
        const uint32_t run = run_for(shade, texture, color, level0);
        const uint32_t first = uint32_t(vertices.size());
        for (int k : {0, 1, 2, 0, 2, 3}) vertices.push_back({p[k], uv[k], color, outline, params});
        runs.add(run, first, 6);
    }

    void add_rect(const BatchRect& r, const BatchRect& uv, const Vec4& color, TextureId texture) {
        if (r.width <= 0 || r.height <= 0) return;
        if (!on_target(r)) return;
        const Vec2 p[4] = {{r.x, r.y},
                           {r.x + r.width, r.y},
                           {r.x + r.width, r.y + r.height},
                           {r.x, r.y + r.height}};
        const Vec2 t[4] = {{uv.x, uv.y},
                           {uv.x + uv.width, uv.y},
                           {uv.x + uv.width, uv.y + uv.height},
                           {uv.x, uv.y + uv.height}};
        add_quad(p, t, color, Shade::image, texture, Vec4(0.0f), Vec4(0.0f),
                 enlarged(r, uv, texture));
    }

    // At most one texel per pixel along both axes: the draw samples only the full-size level.
    bool enlarged(const BatchRect& r, const BatchRect& uv, TextureId texture) const {
        const Vec2 size = textures.size(texture);
        return size.x * std::abs(uv.width) <= r.width && size.y * std::abs(uv.height) <= r.height;
    }

    // False when the rectangle lies wholly outside the target or the clip rectangle.
    bool on_target(const BatchRect& r) const {
        BatchRect view{0, 0, float(width), float(height)};
        if (!clips.empty()) view = intersect(view, clips.back());
        return r.x < view.x + view.width && r.x + r.width > view.x && r.y < view.y + view.height &&
               r.y + r.height > view.y;
    }

    void upload_font() {
        if (!font) return;
        if (font == font_uploaded && font->atlas_version() == font_version) return;
        const int n = font->atlas_size();
        glBindTexture(GL_TEXTURE_2D, font_texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, n, n, 0, GL_RED, GL_UNSIGNED_BYTE,
                     font->atlas_pixels());
        font_uploaded = font;
        font_version = font->atlas_version();
    }
};

UiBatch::UiBatch(TextureCache& textures) : impl_(std::make_unique<Impl>(textures)) {}
UiBatch::~UiBatch() = default;

Status UiBatch::init() {
    Impl& b = *impl_;
    const std::pair<const char*, const char*> sources[3] = {
        {"ui solid", shaders::ui_solid_fragment},
        {"ui image", shaders::ui_image_fragment},
        {"ui text", shaders::ui_text_fragment}};
    for (int i = 0; i < 3; ++i) {
        Status s = b.programs[i].build(sources[i].first, shaders::ui_vertex, sources[i].second);
        if (!s) return s;
    }
    b.programs[int(Shade::image)].use();
    glUniform1i(b.programs[int(Shade::image)].uniform("u_image"), 0);
    b.programs[int(Shade::text)].use();
    glUniform1i(b.programs[int(Shade::text)].uniform("u_font"), 1);

    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.buffer);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.buffer);
    const GLsizei stride = sizeof(UiVertex);
    auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, outline)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, params)));
    glBindVertexArray(0);

    glGenTextures(1, &b.font_texture);
    glBindTexture(GL_TEXTURE_2D, b.font_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const uint8_t zero = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &zero);

    b.disc = b.textures.create(make_disc(), {false, false, true});
    b.ready = true;
    return Ok{};
}

void UiBatch::set_font(Font* font) {
    impl_->font = font;
}

void UiBatch::begin(int width, int height) {
    Impl& b = *impl_;
    b.width = width;
    b.height = height;
    b.vertices.clear();
    b.runs.clear();
    b.clips.clear();
}

void UiBatch::end() {
    Impl& b = *impl_;
    b.draw_calls = 0;
    if (!b.ready || b.vertices.empty() || b.width <= 0 || b.height <= 0) return;
    b.upload_font();
    b.runs.gather(b.vertices, b.ordered);
    glBindBuffer(GL_ARRAY_BUFFER, b.buffer);
    const size_t bytes = b.ordered.size() * sizeof(UiVertex);
    if (bytes > b.buffer_capacity) b.buffer_capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.buffer_capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), b.ordered.data());

    glViewport(0, 0, b.width, b.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (GlProgram& p : b.programs) {
        p.use();
        glUniform2f(p.uniform("u_screen"), float(b.width), float(b.height));
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, b.font_texture);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(b.vao);
    // State is set only where it changes from one command to the next.
    int shade = -1, blend = -1, scissor = -1;
    uint32_t bound = 0, sampler = 0;
    for (const UiDrawRuns::Run& run : b.runs.runs()) {
        const UiRunKey& c = run.key;
        if (run.count == 0) continue;
        if (c.clipped && (c.clip[2] <= 0 || c.clip[3] <= 0)) continue;
        if (int(c.clipped) != scissor) {
            scissor = int(c.clipped);
            if (c.clipped)
                glEnable(GL_SCISSOR_TEST);
            else
                glDisable(GL_SCISSOR_TEST);
        }
        if (c.clipped) {
            // GL counts scissor rows from the bottom.
            const int x = int(std::floor(c.clip[0]));
            const int y = int(std::floor(float(b.height) - (c.clip[1] + c.clip[3])));
            glScissor(x, y, int(std::ceil(c.clip[2])), int(std::ceil(c.clip[3])));
        }
        if (c.shade != shade) {
            shade = c.shade;
            b.programs[shade].use();
        }
        if (int(c.blend) != blend) {
            blend = int(c.blend);
            if (c.blend)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (c.shade == int(Shade::image) && c.texture != bound) {
            bound = c.texture;
            glBindTexture(GL_TEXTURE_2D, b.textures.gl_name(TextureId{c.texture}));
        }
        if (c.shade == int(Shade::image) && c.sampler != sampler) {
            sampler = c.sampler;
            glBindSampler(0, sampler);
        }
        glDrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
        ++b.draw_calls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    if (sampler) glBindSampler(0, 0);  // the 3D pass reads its textures with their own state
    glBindVertexArray(0);
}

void UiBatch::rect(const BatchRect& r, const Vec4& color) {
    impl_->begin_shape(r);
    impl_->add_rect(r, {0, 0, 1, 1}, color, impl_->textures.white());
}

void UiBatch::set_plain_parts(TextureId texture, PlainParts parts) {
    if (parts.parts.empty() && parts.close.empty())
        impl_->plain_parts.erase(texture.value);
    else
        impl_->plain_parts[texture.value] = std::move(parts);
}

void UiBatch::image(const BatchRect& r, TextureId texture, const Vec4& color, const BatchRect& uv) {
    Impl& b = *impl_;
    b.begin_shape(r);
    const auto found = b.plain_parts.find(texture.value);
    const Vec2 size = b.textures.size(texture);
    // Cutting costs triangles: only for large draws, and ones not shrunk so far that the
    // parts' margins no longer cover the mipmap levels sampled.
    constexpr float kMinArea = 2500.0f;
    if (found == b.plain_parts.end() || r.width * r.height < kMinArea || uv.width <= 0 ||
        uv.height <= 0 || size.x * uv.width > r.width * PlainParts::kMaxTexelsPerPixel ||
        size.y * uv.height > r.height * PlainParts::kMaxTexelsPerPixel) {
        b.add_rect(r, uv, color, texture);
        return;
    }
    // Enlarged, the close parts leave less to sample.
    const bool enlarged = size.x * uv.width <= r.width * PlainParts::kMaxTexelsPerPixelClose &&
                          size.y * uv.height <= r.height * PlainParts::kMaxTexelsPerPixelClose &&
                          !found->second.close.empty();
    // Screen and texture coordinates map to each other as in the uncut rectangle.
    auto x_of = [&](float u) { return r.x + (u - uv.x) / uv.width * r.width; };
    auto y_of = [&](float v) { return r.y + (v - uv.y) / uv.height * r.height; };
    auto textured = [&](float x0, float y0, float x1, float y1) {
        const float u0 = uv.x + (x0 - r.x) / r.width * uv.width;
        const float u1 = uv.x + (x1 - r.x) / r.width * uv.width;
        const float v0 = uv.y + (y0 - r.y) / r.height * uv.height;
        const float v1 = uv.y + (y1 - r.y) / r.height * uv.height;
        b.add_rect({x0, y0, x1 - x0, y1 - y0}, {u0, v0, u1 - u0, v1 - v0}, color, texture);
    };
    const float right = r.x + r.width, bottom = r.y + r.height;
    const std::vector<PlainParts::Part>& parts =
        enlarged ? found->second.close : found->second.parts;
    float y = r.y;  // rows above this are drawn
    for (size_t i = 0; i < parts.size();) {
        // One band: its parts share their rows.
        size_t end = i;
        while (end < parts.size() && parts[end].v0 == parts[i].v0) ++end;
        const float y0 = std::max(y_of(parts[i].v0), y), y1 = std::min(y_of(parts[i].v1), bottom);
        if (y1 <= y0) {
            i = end;
            continue;
        }
        textured(r.x, y, right, y0);
        float x = r.x;  // columns left of this are drawn
        for (; i < end; ++i) {
            const PlainParts::Part& p = parts[i];
            const float x0 = std::max(x_of(p.u0), x), x1 = std::min(x_of(p.u1), right);
            if (x1 <= x0) continue;
            textured(x, y0, x0, y1);
            // A clear part is skipped altogether (add_rect drops zero alpha).
            const Vec4 plain =
                Vec4(float(p.color[0]), float(p.color[1]), float(p.color[2]), float(p.color[3])) /
                255.0f * color;
            b.add_rect({x0, y0, x1 - x0, y1 - y0}, {0.5f, 0.5f, 0, 0}, plain, b.textures.white());
            x = x1;
        }
        textured(x, y0, right, y1);
        y = y1;
    }
    textured(r.x, y, right, bottom);
}

void UiBatch::image_filled(const BatchRect& r, TextureId texture, const Vec4& color,
                           const ImageFill& fill, const BatchRect& uv) {
    std::vector<Vec2> tri;
    FillGeometry::triangles(fill, tri);
    if (tri.empty()) return;
    Impl& b = *impl_;
    if (color.a <= 0.0f || !b.on_target(r)) return;
    b.begin_shape(r);
    const uint32_t run = b.run_for(Shade::image, texture, color);
    const uint32_t first = uint32_t(b.vertices.size());
    for (const Vec2& u : tri) {
        const Vec2 p(r.x + u.x * r.width, r.y + u.y * r.height);
        const Vec2 t(uv.x + u.x * uv.width, uv.y + u.y * uv.height);
        b.vertices.push_back({p, t, color, Vec4(0.0f), Vec4(0.0f)});
    }
    b.runs.add(run, first, uint32_t(tri.size()));
}

void UiBatch::nine_slice(const BatchRect& r, TextureId texture, const Vec4& border,
                         float border_scale, const Vec4& color) {
    const Vec2 size = impl_->textures.size(texture);
    if (size.x <= 0 || size.y <= 0) {
        rect(r, color);
        return;
    }
    // Screen borders shrink together when the rectangle is smaller than both corners.
    float left = border.x * border_scale, top = border.y * border_scale;
    float right = border.z * border_scale, bottom = border.w * border_scale;
    const float fit = std::min(
        {1.0f, r.width / std::max(left + right, 1e-6f), r.height / std::max(top + bottom, 1e-6f)});
    left *= fit, right *= fit, top *= fit, bottom *= fit;
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + top, r.y + r.height - bottom, r.y + r.height};
    impl_->begin_shape(r);
    const float us[4] = {0, border.x / size.x, 1 - border.z / size.x, 1};
    const float vs[4] = {0, border.y / size.y, 1 - border.w / size.y, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            impl_->add_rect({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                            {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, color, texture);
}

void UiBatch::rounded_rect(const BatchRect& r, float radius, const Vec4& color) {
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    if (radius < 0.5f) {
        rect(r, color);
        return;
    }
    // The cells nine_slice() would make of the disc with half-disc borders, cut so that only
    // a band along the rim is drawn from the disc; the rest samples the disc's solid white, so
    // it is drawn as plain colour (opaque colour then needs no blending). A corner of a large
    // radius also has its inner square drawn plain; a small one stays whole, as every extra
    // triangle costs about as much as a few hundred pixels on a software rasteriser.
    Impl& b = *impl_;
    if (color.a <= 0.0f || !b.on_target(r)) return;
    const float half = kDiscSize * 0.5f;
    float border = half * (radius / half);
    border *= std::min({1.0f, r.width / std::max(border + border, 1e-6f),
                        r.height / std::max(border + border, 1e-6f)});
    const float x0 = r.x, x1 = r.x + border, x2 = r.x + r.width - border, x3 = r.x + r.width;
    const float y0 = r.y, y1 = r.y + border, y2 = r.y + r.height - border, y3 = r.y + r.height;
    const float e = border * kSoftEdgeTexels / half;
    const bool split = border >= kSplitCornerPixels;
    const float c = split ? border * kSoftCornerTexels / half : border;
    // Disc coordinates of a point, as the nine cells map them (the middle cell is one texel).
    auto cell_uv = [&](float p, float p0, float p1, float p2) {
        if (p <= p1) return (p - p0) / border * 0.5f;
        if (p >= p2) return 0.5f + (p - p2) / border * 0.5f;
        return 0.5f;
    };
    auto rim = [&](float ax, float ay, float bx, float by) {
        const float u0 = cell_uv(ax, x0, x1, x2), u1 = cell_uv(bx, x0, x1, x2);
        const float v0 = cell_uv(ay, y0, y1, y2), v1 = cell_uv(by, y0, y1, y2);
        b.add_rect({ax, ay, bx - ax, by - ay}, {u0, v0, u1 - u0, v1 - v0}, color, b.disc);
    };
    auto plain = [&](float ax, float ay, float bx, float by) {
        b.add_rect({ax, ay, bx - ax, by - ay}, {0.5f, 0.5f, 0, 0}, color, b.textures.white());
    };
    b.begin_shape(r);
    // Rim pieces first, then the plain ones: they do not overlap, and each set is one run.
    rim(x1, y0, x2, y0 + e);  // edges
    rim(x1, y3 - e, x2, y3);
    rim(x0, y1, x0 + e, y2);
    rim(x3 - e, y1, x3, y2);
    rim(x0, y0, x1, y0 + c);  // corners: the band along the outer side...
    rim(x2, y0, x3, y0 + c);
    rim(x0, y3 - c, x1, y3);
    rim(x2, y3 - c, x3, y3);
    // A corner that is not split is whole already (c is the border): the pieces below that
    // are only there for split corners come out empty, and add_rect() drops them.
    rim(x0, y0 + c, x0 + c, y1);  // ...and along the other side
    rim(x3 - c, y0 + c, x3, y1);
    rim(x0, y2, x0 + c, y3 - c);
    rim(x3 - c, y2, x3, y3 - c);
    plain(x1, y0 + e, x2, y3 - e);  // the middle column
    plain(x0 + c, y0 + c, x1, y3 - c);  // the side columns with the inner corner squares
    plain(x2, y0 + c, x3 - c, y3 - c);
    plain(x0 + e, y1, x0 + c, y2);  // the side edges between their band and the column
    plain(x3 - c, y1, x3 - e, y2);
}

void UiBatch::quad(const Vec2 corners[4], const Vec2 uvs[4], TextureId texture, const Vec4& color) {
    Vec2 lo = corners[0], hi = corners[0];
    for (int k = 1; k < 4; ++k) lo = glm::min(lo, corners[k]), hi = glm::max(hi, corners[k]);
    impl_->begin_shape({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
    impl_->add_quad(corners, uvs, color, Shade::image, texture);
}

void UiBatch::text(std::string_view text, const BatchRect& box, const TextStyle& given) {
    Impl& b = *impl_;
    if (!b.font || text.empty() || given.size <= 0) return;
    Font& font = *b.font;
    TextStyle style = given;
    std::vector<std::string> lines;
    if (style.wrap) {
        lines = font.wrap(text, style.size, box.width);
    } else {
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == '\n') {
                lines.emplace_back(text.substr(start, i - start));
                start = i + 1;
            }
        // A line wider than its box ("LEVEL 100000") shrinks until it fits, never runs over.
        float widest = 0.0f;
        for (const auto& l : lines) widest = std::max(widest, font.line_width(l, style.size));
        if (box.width > 0 && widest > box.width) style.size *= box.width / widest;
    }
    const float line_h = font.line_height(style.size) * style.line_spacing;
    const float total = line_h * float(lines.size());
    auto place = [](BatchAlign a, float start, float room, float used) {
        if (a == BatchAlign::center) return start + (room - used) * 0.5f;
        if (a == BatchAlign::end) return start + room - used;
        return start;
    };
    const float y0 = place(style.vertical, box.y, box.height, total);
    const float dpp = font.distance_per_pixel(style.size);
    const float outline = std::clamp(style.outline_width * dpp, 0.0f, 0.45f);
    const Vec4 outline_color = style.outline_width > 0 ? style.outline_color : style.color;
    const Vec4 params(outline, 0.5f * dpp, 0.0f, 0.0f);
    b.glyphs.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        const float x =
            place(style.horizontal, box.x, box.width, font.line_width(lines[i], style.size));
        const float baseline = y0 + float(i) * line_h + font.ascent(style.size);
        font.layout_line(lines[i], style.size, Vec2(x, baseline), b.glyphs);
    }
    if (b.glyphs.empty()) return;
    Vec2 lo = b.glyphs[0].min, hi = b.glyphs[0].max;
    for (const GlyphQuad& g : b.glyphs) lo = glm::min(lo, g.min), hi = glm::max(hi, g.max);
    const BatchRect bounds{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    if (!b.on_target(bounds)) return;
    b.begin_shape(bounds);
    // Glyph boxes carry the distance-field padding, so the outline fits inside them; the
    // padding beyond the outline and the edge's softness shows nothing, so it is cut off (each
    // pixel costs a texture fetch).
    const float margin = font.clear_margin(style.size, outline + params.y);
    for (GlyphQuad g : b.glyphs) {
        const Vec2 size = g.max - g.min;
        if (margin > 0 && size.x > 2 * margin && size.y > 2 * margin) {
            const Vec2 cut = Vec2(margin) / size * (g.uv_max - g.uv_min);
            g.min += Vec2(margin), g.max -= Vec2(margin);
            g.uv_min += cut, g.uv_max -= cut;
        }
        const Vec2 p[4] = {g.min, {g.max.x, g.min.y}, g.max, {g.min.x, g.max.y}};
        const Vec2 t[4] = {g.uv_min, {g.uv_max.x, g.uv_min.y}, g.uv_max, {g.uv_min.x, g.uv_max.y}};
        b.add_quad(p, t, style.color, Shade::text, TextureId{}, outline_color, params);
    }
}

Vec2 UiBatch::measure_text(std::string_view text, const TextStyle& style, float max_width) const {
    const Font* font = impl_->font;
    if (!font) return Vec2(0.0f);
    if (!style.wrap || max_width <= 0) {
        Vec2 m = font->measure(text, style.size);
        const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
        m.y = font->line_height(style.size) * style.line_spacing * float(lines);
        return m;
    }
    const auto lines = font->wrap(text, style.size, max_width);
    float width = 0;
    for (const auto& l : lines) width = std::max(width, font->line_width(l, style.size));
    return Vec2(width, font->line_height(style.size) * style.line_spacing * float(lines.size()));
}

void UiBatch::push_clip(const BatchRect& r) {
    auto& clips = impl_->clips;
    clips.push_back(clips.empty() ? r : intersect(clips.back(), r));
}

void UiBatch::pop_clip() {
    if (!impl_->clips.empty()) impl_->clips.pop_back();
}

TextureId UiBatch::round_texture() const {
    return impl_->disc;
}

uint32_t UiBatch::draw_calls() const {
    return impl_->draw_calls;
}

}  // namespace kv
