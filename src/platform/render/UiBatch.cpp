#include "platform/render/UiBatch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Shaders.h"

namespace {

struct UiVertex {
    Vec2 pos;
    Vec2 uv;
    Vec4 color;
    Vec4 outline;
    Vec4 params;  // x: 0 image, 1 text; y: outline width; z: edge softness (distance units)
};

// A run of vertices drawn with one texture inside one clip rectangle.
struct Command {
    TextureId texture;
    BatchRect clip;
    bool clipped = false;
    uint32_t first = 0;
    uint32_t count = 0;
};

constexpr int kDiscSize = 64;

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
    GlProgram program;
    GLuint vao = 0, buffer = 0, font_texture = 0;
    size_t buffer_capacity = 0;
    uint32_t font_version = 0;
    const Font* font_uploaded = nullptr;
    TextureId disc;
    int width = 0, height = 0;
    std::vector<UiVertex> vertices;
    std::vector<Command> commands;
    std::vector<BatchRect> clips;
    std::vector<GlyphQuad> glyphs;
    uint32_t draw_calls = 0;
    bool ready = false;

    explicit Impl(TextureCache& t) : textures(t) {}
    ~Impl() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (buffer) glDeleteBuffers(1, &buffer);
        if (font_texture) glDeleteTextures(1, &font_texture);
    }

    // The command new vertices go to; `texture` invalid means "any" (text needs none).
    Command& command_for(TextureId texture) {
        const bool clipped = !clips.empty();
        const BatchRect clip = clipped ? clips.back() : BatchRect{};
        if (!commands.empty()) {
            Command& last = commands.back();
            const bool same_clip =
                last.clipped == clipped &&
                (!clipped || (last.clip.x == clip.x && last.clip.y == clip.y &&
                              last.clip.width == clip.width && last.clip.height == clip.height));
            if (same_clip && (!texture.valid() || last.texture == texture)) return last;
        }
        Command c;
        c.texture = texture.valid() ? texture : textures.white();
        c.clip = clip;
        c.clipped = clipped;
        c.first = uint32_t(vertices.size());
        commands.push_back(c);
        return commands.back();
    }

    void add_quad(const Vec2 p[4], const Vec2 uv[4], const Vec4& color, TextureId texture,
                  const Vec4& outline = Vec4(0.0f), const Vec4& params = Vec4(0.0f)) {
        Command& c = command_for(texture);
        for (int k : {0, 1, 2, 0, 2, 3}) vertices.push_back({p[k], uv[k], color, outline, params});
        c.count += 6;
    }

    void add_rect(const BatchRect& r, const BatchRect& uv, const Vec4& color, TextureId texture) {
        if (r.width <= 0 || r.height <= 0) return;
        const Vec2 p[4] = {{r.x, r.y},
                           {r.x + r.width, r.y},
                           {r.x + r.width, r.y + r.height},
                           {r.x, r.y + r.height}};
        const Vec2 t[4] = {{uv.x, uv.y},
                           {uv.x + uv.width, uv.y},
                           {uv.x + uv.width, uv.y + uv.height},
                           {uv.x, uv.y + uv.height}};
        add_quad(p, t, color, texture);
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
    Status s = b.program.build("ui", shaders::ui_vertex, shaders::ui_fragment);
    if (!s) return s;
    b.program.use();
    glUniform1i(b.program.uniform("u_image"), 0);
    glUniform1i(b.program.uniform("u_font"), 1);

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
    b.commands.clear();
    b.clips.clear();
}

void UiBatch::end() {
    Impl& b = *impl_;
    b.draw_calls = 0;
    if (!b.ready || b.vertices.empty() || b.width <= 0 || b.height <= 0) return;
    b.upload_font();
    glBindBuffer(GL_ARRAY_BUFFER, b.buffer);
    const size_t bytes = b.vertices.size() * sizeof(UiVertex);
    if (bytes > b.buffer_capacity) b.buffer_capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.buffer_capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), b.vertices.data());

    glViewport(0, 0, b.width, b.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    b.program.use();
    glUniform2f(b.program.uniform("u_screen"), float(b.width), float(b.height));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, b.font_texture);
    glBindVertexArray(b.vao);
    for (const Command& c : b.commands) {
        if (c.count == 0) continue;
        if (c.clipped) {
            if (c.clip.width <= 0 || c.clip.height <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            // GL counts scissor rows from the bottom.
            const int x = int(std::floor(c.clip.x));
            const int y = int(std::floor(float(b.height) - (c.clip.y + c.clip.height)));
            glScissor(x, y, int(std::ceil(c.clip.width)), int(std::ceil(c.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, b.textures.gl_name(c.texture));
        glDrawArrays(GL_TRIANGLES, GLint(c.first), GLsizei(c.count));
        ++b.draw_calls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

void UiBatch::rect(const BatchRect& r, const Vec4& color) {
    impl_->add_rect(r, {0, 0, 1, 1}, color, impl_->textures.white());
}

void UiBatch::image(const BatchRect& r, TextureId texture, const Vec4& color, const BatchRect& uv) {
    impl_->add_rect(r, uv, color, texture);
}

void UiBatch::image_filled(const BatchRect& r, TextureId texture, const Vec4& color,
                           const ImageFill& fill, const BatchRect& uv) {
    std::vector<Vec2> tri;
    FillGeometry::triangles(fill, tri);
    if (tri.empty()) return;
    Impl& b = *impl_;
    Command& c = b.command_for(texture.valid() ? texture : b.textures.white());
    for (const Vec2& u : tri) {
        const Vec2 p(r.x + u.x * r.width, r.y + u.y * r.height);
        const Vec2 t(uv.x + u.x * uv.width, uv.y + u.y * uv.height);
        b.vertices.push_back({p, t, color, Vec4(0.0f), Vec4(0.0f)});
    }
    c.count += uint32_t(tri.size());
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
    const float half = kDiscSize * 0.5f;
    nine_slice(r, impl_->disc, Vec4(half), radius / half, color);
}

void UiBatch::quad(const Vec2 corners[4], const Vec2 uvs[4], TextureId texture, const Vec4& color) {
    impl_->add_quad(corners, uvs, color, texture.valid() ? texture : impl_->textures.white());
}

void UiBatch::text(std::string_view text, const BatchRect& box, const TextStyle& style) {
    Impl& b = *impl_;
    if (!b.font || text.empty() || style.size <= 0) return;
    Font& font = *b.font;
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
    const Vec4 params(1.0f, outline, 0.5f * dpp, 0.0f);
    for (size_t i = 0; i < lines.size(); ++i) {
        const float x =
            place(style.horizontal, box.x, box.width, font.line_width(lines[i], style.size));
        const float baseline = y0 + float(i) * line_h + font.ascent(style.size);
        b.glyphs.clear();
        font.layout_line(lines[i], style.size, Vec2(x, baseline), b.glyphs);
        // Glyph boxes carry the distance-field padding, so the outline fits inside them.
        for (const GlyphQuad& g : b.glyphs) {
            const Vec2 p[4] = {g.min, {g.max.x, g.min.y}, g.max, {g.min.x, g.max.y}};
            const Vec2 t[4] = {
                g.uv_min, {g.uv_max.x, g.uv_min.y}, g.uv_max, {g.uv_min.x, g.uv_max.y}};
            b.add_quad(p, t, style.color, TextureId{}, outline_color, params);
        }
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
