/*
 * Paints the UI for one frame from a list of draw items. The list is built anew on each draw;
 * world-space items are first rewritten in place as screen items, so everything after that step
 * works in pixels. Each visible item then becomes calls on one shared batch, between its begin and
 * end, with the item's own clip pushed just before it and popped just after. init() must succeed
 * before the first draw, because it sets up the batch and hands it the font. Without a font the
 * pass still runs and leaves out text and carets.
 */
#include "platform/app/WindowUiPass.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/CameraView.h"
#include "platform/render/Font.h"
#include "platform/render/TextureCache.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/UiDrawItem.h"
#include "platform/ui/UiSystem.h"

namespace kv {

namespace {

const Vec4 kMissingSprite{1.0f, 0.0f, 1.0f, 1.0f};  // magenta, as for missing materials

// Sizes are plain differences, so a box with swapped corners gives a negative width or height.
// Item and clip boxes are normalized before they come here; uv boxes are passed as they stand.
BatchRect to_batch(const UiBox& r) {
    return {r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y};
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
    // Empty when the font could not be loaded. The batch is given a pointer to the value in here,
    // so it must not be replaced or moved while the batch draws.
    std::optional<Font> font;
    // A member so that its storage can serve frame after frame. draw() changes the entries in
    // place, so they are good for one draw.
    std::vector<UiDrawItem> items;
    std::unordered_set<uint32_t> examined;  // textures whose plain parts were looked for

    explicit Impl(TextureCache& t) : textures(t), batch(t) {}

    // World canvases are drawn as the screen rectangle their corners project to: bars and
    // labels over racers face the camera. Null when the rectangle is behind the camera.
    static std::optional<UiBox> project(const UiBox& units, const Mat4& to_world,
                                        const CameraView& cam, const Vec2& screen) {
        // Starts inside out, so the first corner sets both min and max. All four corners are
        // needed: on a turned canvas any of them may be the outermost.
        UiBox out{Vec2(1e30f), Vec2(-1e30f)};
        for (const Vec2& c : {units.min, Vec2(units.max.x, units.min.y), units.max,
                              Vec2(units.min.x, units.max.y)}) {
            const Vec3 s = cam.world_to_screen(Vec3(to_world * Vec4(c, 0.0f, 1.0f)), screen);
            // One corner at or before the near plane drops the whole box, as a perspective
            // position there is no use for a rectangle.
            if (s.z <= cam.near_plane) return std::nullopt;
            out.min = glm::min(out.min, Vec2(s));
            out.max = glm::max(out.max, Vec2(s));
        }
        return out;
    }

    // Turns a world-canvas item into a screen one; false when it cannot be seen.
    static bool to_screen(UiDrawItem& it, const CameraView& cam, const Vec2& screen) {
        auto r = project(it.rect, it.to_world, cam, screen);
        if (!r) return false;
        // Taken before it.rect is overwritten below. A box 2 units high that covers 50 pixels
        // gives k = 25, so a font of 0.4 units becomes 10 pixels. The lower bound avoids dividing
        // by zero for a flat box.
        const float k = r->size().y / std::max(it.rect.size().y, 1e-6f);  // pixels per unit
        if (it.clipped) {
            auto c = project(it.clip, it.to_world, cam, screen);
            // Nothing in the item has been changed yet, so a false return leaves it wholly in
            // canvas units.
            if (!c) return false;
            it.clip = *c;
        }
        it.rect = *r;
        it.corner_radius *= k;
        it.border_scale *= k;
        it.font_size *= k;
        it.outline_width *= k;
        // Every length is in pixels from here on; the flag must agree, or the item would count as
        // unprojected.
        it.world = false;
        return true;
    }

    TextureId texture_of(const UiDrawItem& it) {
        // White leaves the item's colour as it is, which is how a missing sprite comes out in
        // plain magenta.
        if (it.sprite.empty() || it.sprite_missing) return textures.white();
        const TextureId id = textures.load(it.sprite, {true, false, true});
        // On first sight, find where the picture is one colour (see PlainParts).
        if (it.kind == UiDrawItem::Kind::sprite && examined.insert(id.value).second)
            if (auto image = ImageData::load(it.sprite))
                batch.set_plain_parts(id, PlainParts::find(*image));
        return id;
    }

    // Text takes its colours from the item itself; the other kinds use the colour chosen here,
    // whose alpha is the item's even for a missing picture, so fades still work.
    void draw_item(const UiDrawItem& it) {
        const BatchRect r = to_batch(it.rect.normalized());
        // A picture that could not be read shows magenta (its error line was written on load).
        const Vec4 color =
            it.sprite_missing ? kMissingSprite * Vec4(1, 1, 1, it.color.a) : it.color;
        switch (it.kind) {
            case UiDrawItem::Kind::solid:
                batch.rect(r, color);
                break;
            case UiDrawItem::Kind::rounded:
                batch.rounded_rect(r, it.corner_radius, color);
                break;
            case UiDrawItem::Kind::sprite:
                batch.image(r, texture_of(it), color, to_batch(it.uv));
                break;
            case UiDrawItem::Kind::nine_slice:
                // Without a picture there are no borders to slice, so the whole box is filled.
                if (it.sprite_missing)
                    batch.rect(r, color);
                else
                    batch.nine_slice(r, texture_of(it), it.border, it.border_scale, color);
                break;
            case UiDrawItem::Kind::radial: {
                ImageFill fill;
                fill.method = ImageFillMethod::radial_360;
                fill.origin = it.fill_origin;
                fill.amount = it.fill_amount;
                fill.clockwise = it.fill_clockwise;
                batch.image_filled(r, texture_of(it), color, fill, to_batch(it.uv));
                break;
            }
            case UiDrawItem::Kind::text:
                draw_text(it, r);
                break;
        }
    }

    void draw_text(const UiDrawItem& it, const BatchRect& r) {
        // Leaves out the caret too, since placing it needs the font's measurements.
        if (!font) return;
        TextStyle style;
        style.size = it.font_size;
        style.color = it.color;
        style.outline_color = it.outline_color;
        style.outline_width = it.outline_width;
        style.horizontal = align_of(it.align_x);
        style.vertical = align_of(it.align_y);
        style.wrap = it.wrap;
        batch.text(it.text, r, style);
        if (it.caret) draw_caret(it.text, it.caret_at, r, style);
    }

    // The caret stands on the last line, after the text before it there. A line too wide for
    // its box is drawn shrunk to fit (UiBatch::text), so the caret is placed at that size too.
    void draw_caret(const std::string& text, size_t caret_at, const BatchRect& r, TextStyle style) {
        // Finds the widest line to repeat the shrinking: 200 pixels of text in a box of 100 turns
        // size 20 into 10. The style is a copy, so the caller's size stays.
        if (!style.wrap && r.width > 0) {
            float widest = 0.0f;
            size_t start = 0;
            // Runs one step past the last character so that the final line, which has no newline
            // after it, is measured as well.
            for (size_t i = 0; i <= text.size(); ++i)
                if (i == text.size() || text[i] == '\n') {
                    widest = std::max(
                        widest, font->line_width(std::string_view(text).substr(start, i - start),
                                                 style.size));
                    start = i + 1;
                }
            if (widest > r.width) style.size *= r.width / widest;
        }
        const Vec2 m = batch.measure_text(text, style, r.width);
        const float line = font->line_height(style.size);
        const size_t nl = text.rfind('\n');
        const size_t line_start = nl == std::string::npos ? 0 : nl + 1;
        const float last = font->line_width(std::string_view(text).substr(line_start), style.size);
        // caret_at counts bytes from the start of the text. In "ab\ncd" the last line starts at 3,
        // so 4 puts the caret after "c", and 3 or less puts it at the line's start.
        const float before =
            caret_at <= line_start
                ? 0.0f
                : font->line_width(std::string_view(text).substr(line_start, caret_at - line_start),
                                   style.size);
        float x = r.x + before;
        // The line's left edge plus the text before the caret: in a box 100 wide at x = 0, a line
        // of 40 with 10 before the caret gives 30 + 10 = 40.
        if (style.horizontal == BatchAlign::center) x = r.x + (r.width - last) * 0.5f + before;
        if (style.horizontal == BatchAlign::end) x = r.x + r.width - last + before;
        // y is the top of the last line, so one line height is taken off the bottom of the text
        // block. Centered, with a box of 100, text of 40 and lines of 20, the block spans 30 to 70
        // and y is 50.
        float y = r.y + m.y - line;
        if (style.vertical == BatchAlign::center) y = r.y + (r.height + m.y) * 0.5f - line;
        if (style.vertical == BatchAlign::end) y = r.y + r.height - line;
        // The bar leaves 12 % of the line free above and below. It is 2 pixels wide until the font
        // size passes about 33, then 6 % of the size.
        batch.rect({x + 1.0f, y + line * 0.12f, std::max(2.0f, style.size * 0.06f), line * 0.76f},
                   style.color);
    }
};

WindowUiPass::WindowUiPass(TextureCache& textures) : impl_(std::make_unique<Impl>(textures)) {}
WindowUiPass::~WindowUiPass() = default;

// A batch that fails to start is an error for the caller; a font that fails to load is logged and
// still returns Ok. The font is moved into its final place before the batch gets its address.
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

uint32_t WindowUiPass::draw_calls() const {
    return impl_->batch.draw_calls();
}

void WindowUiPass::draw(int width, int height, const CameraView& camera) {
    Impl& p = *impl_;
    const Vec2 screen{float(width), float(height)};
    UiSystem::build_draw_list(screen, p.items);
    if (p.items.empty()) return;
    p.batch.begin(width, height);
    for (UiDrawItem& it : p.items) {
        // Must come before the clip is read, since it also converts the clip to pixels. Skipping
        // here, before the push, keeps pushes and pops paired.
        if (it.world && !Impl::to_screen(it, camera, screen)) continue;
        if (it.clipped) p.batch.push_clip(to_batch(it.clip.normalized()));
        p.draw_item(it);
        if (it.clipped) p.batch.pop_clip();
    }
    p.batch.end();
}

}  // namespace kv
