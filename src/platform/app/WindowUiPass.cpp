#include "platform/app/WindowUiPass.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/CameraView.h"
#include "platform/render/Font.h"
#include "platform/render/TextureCache.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

const Vec4 kMissingSprite{1.0f, 0.0f, 1.0f, 1.0f};  // magenta, as for missing materials

BatchRect to_batch(const UiRect& r) {
    return {r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y};
}

ImageFillMethod fill_method_of(FillMethod m) {
    if (m == FillMethod::vertical) return ImageFillMethod::vertical;
    if (m == FillMethod::radial360) return ImageFillMethod::radial_360;
    return ImageFillMethod::horizontal;
}

BatchAlign align_of(float placement) {
    return placement < 0.25f   ? BatchAlign::start
           : placement > 0.75f ? BatchAlign::end
                               : BatchAlign::center;
}

}  // namespace

struct WindowUiPass::Impl {
    TextureCache& textures;
    UiBatch batch;
    std::optional<Font> font;
    std::vector<UiDrawItem> items;

    explicit Impl(TextureCache& t) : textures(t), batch(t) {}

    // World canvases are drawn as the screen rectangle their corners project to: bars and
    // labels over racers face the camera. Null when the rectangle is behind the camera.
    std::optional<UiRect> project(const UiRect& units, const Canvas& canvas, const CameraView& cam,
                                  const Vec2& screen) const {
        const Mat4 m = canvas.transform()->local_to_world();
        UiRect out{Vec2(1e30f), Vec2(-1e30f)};
        for (const Vec2& c : {units.min, Vec2(units.max.x, units.min.y), units.max,
                              Vec2(units.min.x, units.max.y)}) {
            const Vec3 s = cam.world_to_screen(Vec3(m * Vec4(c, 0.0f, 1.0f)), screen);
            if (s.z <= cam.near_plane) return std::nullopt;
            out.min = glm::min(out.min, Vec2(s));
            out.max = glm::max(out.max, Vec2(s));
        }
        return out;
    }

    void draw_image(const UiDrawItem& item, const BatchRect& r) {
        const Image& img = *item.image;
        Vec4 color = item.color;
        TextureId texture = textures.white();
        if (img.sprite) {
            if (img.sprite->missing())
                color = kMissingSprite * Vec4(1, 1, 1, item.color.a);
            else
                texture = textures.load(img.sprite->file(), {true, false, true});
        }
        BatchRect rect = r;
        if (img.preserve_aspect && img.sprite && !img.sprite->missing()) {
            const Vec2 size = textures.size(texture);
            if (size.x > 0 && size.y > 0) {
                const float k = std::min(r.width / size.x, r.height / size.y);
                rect = {r.x + (r.width - size.x * k) * 0.5f, r.y + (r.height - size.y * k) * 0.5f,
                        size.x * k, size.y * k};
            }
        }
        const float radius = img.corner_radius * item.units_to_pixels;
        if (img.fill_method == FillMethod::none) {
            if (img.rounded)
                batch.rounded_rect(rect, radius, color);
            else
                batch.image(rect, texture, color);
            return;
        }
        ImageFill fill;
        fill.method = fill_method_of(img.fill_method);
        fill.origin = img.fill_origin;
        fill.amount = img.fill_amount();
        fill.clockwise = img.fill_clockwise;
        if (img.rounded && fill.method != ImageFillMethod::radial_360) {
            // A rounded bar: the filled part keeps its own rounded ends.
            UiRect part = img.linear_fill(
                UiRect{{rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}}, nullptr);
            if (!part.empty()) batch.rounded_rect(to_batch(part), radius, color);
            return;
        }
        batch.image_filled(rect, texture, color, fill);
    }

    void draw_text(const UiDrawItem& item, const BatchRect& r) {
        if (!font) return;
        const Text& t = *item.text;
        TextStyle style;
        // font_size is the line height in canvas units; the font takes the em size in pixels.
        style.size = t.font_size * item.units_to_pixels / std::max(font->line_height(1.0f), 1e-3f);
        style.color = item.color;
        style.outline_color = t.outline_color;
        style.outline_width = t.outline_width * item.units_to_pixels;
        style.horizontal = align_of(t.align_x());
        style.vertical = align_of(t.align_y());
        style.wrap = t.wrap;
        batch.text(t.text, r, style);
        if (item.caret) draw_caret(t.text, r, style);
    }

    void draw_caret(const std::string& text, const BatchRect& r, const TextStyle& style) {
        const Vec2 m = batch.measure_text(text, style, r.width);
        const float line = font->line_height(style.size);
        const size_t nl = text.rfind('\n');
        const float last =
            font->line_width(nl == std::string::npos ? text : text.substr(nl + 1), style.size);
        float x = r.x + last;
        if (style.horizontal == BatchAlign::center) x = r.x + (r.width + last) * 0.5f;
        if (style.horizontal == BatchAlign::end) x = r.x + r.width;
        float y = r.y + m.y - line;
        if (style.vertical == BatchAlign::center) y = r.y + (r.height + m.y) * 0.5f - line;
        if (style.vertical == BatchAlign::end) y = r.y + r.height - line;
        batch.rect({x + 1.0f, y + line * 0.12f, std::max(2.0f, style.size * 0.06f), line * 0.76f},
                   style.color);
    }
};

WindowUiPass::WindowUiPass(TextureCache& textures) : impl_(std::make_unique<Impl>(textures)) {}
WindowUiPass::~WindowUiPass() = default;

Status WindowUiPass::init() {
    Status s = impl_->batch.init();
    if (!s) return s;
    auto font = Font::load(Font::default_path());
    if (font) {
        impl_->font.emplace(std::move(font.value()));
        impl_->batch.set_font(&*impl_->font);
    } else {
        Log::errorf("{}; the UI is drawn without text", font.error());
    }
    return Ok{};
}

void WindowUiPass::draw(int width, int height, const CameraView& camera) {
    Impl& p = *impl_;
    const Vec2 screen{float(width), float(height)};
    UiSystem::build_draw_list(screen, p.items);
    if (p.items.empty()) return;
    p.batch.begin(width, height);
    for (const UiDrawItem& item : p.items) {
        UiDrawItem it = item;
        if (item.canvas && item.canvas->mode == CanvasMode::world) {
            auto r = p.project(item.rect, *item.canvas, camera, screen);
            if (!r) continue;
            const float units = std::max(item.rect.size().y, 1e-6f);
            it.units_to_pixels = item.units_to_pixels * r->size().y / units;
            it.rect = *r;
            if (item.clipped) {
                auto c = p.project(item.clip, *item.canvas, camera, screen);
                if (!c) continue;
                it.clip = *c;
            }
        }
        if (it.clipped) p.batch.push_clip(to_batch(it.clip));
        const BatchRect r = to_batch(it.rect.normalized());
        if (it.kind == UiDrawItem::Kind::image && it.image)
            p.draw_image(it, r);
        else if (it.kind == UiDrawItem::Kind::text && it.text)
            p.draw_text(it, r);
        if (it.clipped) p.batch.pop_clip();
    }
    p.batch.end();
}
