/*
 * Measures and lays out text from a TrueType font, drawing glyphs on demand into one fixed-size
 * atlas of distance values. from_bytes has font_problem check the tables before stb_truetype
 * parses them, and keeps the glyph count it reports to bound later lookups. Measuring and layout
 * decode text alike, swap characters the font lacks for '?' and add up the same advances, so
 * widths agree with where the pen ends. Only layout_line adds glyphs, so the atlas pixels must be
 * read after it to hold what its quads refer to.
 */
#include "platform/render/Font.h"

#include <fmt/format.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/render/FontCheck.h"

namespace kv {

namespace {

constexpr float kBaseSize = 40.0f;  // glyph size in the atlas
constexpr int kPadding = 6;  // distance range around each glyph, atlas pixels
constexpr int kAtlasSize = 1024;
constexpr unsigned char kOnEdge = 128;
// Stored units per atlas pixel: 128 / 6 is about 21.3, so the value falls from 128 on the outline
// to 0 six pixels outside it.
constexpr float kDistScale = float(kOnEdge) / float(kPadding);

// Next code point of UTF-8 text; malformed bytes read as U+FFFD.
uint32_t next_codepoint(std::string_view s, size_t& i) {
    // The caller must make sure that i is below s.size(), as the first byte is read without a
    // test.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask drops the length bits of the lead byte. E2 82 AC has two extra bytes: E2 leaves 2,
    // 82 makes it 130, and AC makes it 8364, which is U+20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so the next call starts on it and a
        // valid character there is kept.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

}  // namespace

// info points into the buffer of data, so data must stay unchanged once the font is initialised.
// Holding both on the heap lets a Font move without disturbing that pointer.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float base_scale = 1;
    int ascent = 0, descent = 0, line_gap = 0;  // font units

    struct Glyph {
        bool in_atlas = false;
        int x = 0, y = 0, w = 0, h = 0;  // atlas rectangle
        float xoff = 0, yoff = 0;  // from the pen, base-size pixels
    };
    // References to map elements survive rehashing, so glyph() can hand one out while later glyphs
    // are added.
    std::unordered_map<uint32_t, Glyph> glyphs;
    std::vector<uint8_t> atlas = std::vector<uint8_t>(size_t(kAtlasSize) * kAtlasSize, 0);
    // Glyphs fill rows from left to right; shelf_h is the tallest in the current row. Starting at
    // 1 and stepping one extra texel keeps neighbours from bleeding into each other when filtered.
    int shelf_x = 1, shelf_y = 1, shelf_h = 0;
    uint32_t version = 1;
    bool full_reported = false;

    int glyph_count = 0;

    // The glyph of a code point; 0 (the font's "missing" glyph) for none, and for a character
    // map entry that names a glyph the font does not have.
    int glyph_index(uint32_t cp) const {
        const int g = stbtt_FindGlyphIndex(&info, int(cp));
        return g > 0 && g < glyph_count ? g : 0;
    }

    uint32_t drawable(uint32_t cp) const { return glyph_index(cp) != 0 ? cp : uint32_t('?'); }

    // Returns font units, with kerning towards next; a next of 0 means the end of the line.
    float advance(uint32_t cp, uint32_t next) const {
        int adv = 0, lsb = 0;
        const int g = glyph_index(cp);
        stbtt_GetGlyphHMetrics(&info, g, &adv, &lsb);
        float a = float(adv);
        if (next) a += float(stbtt_GetGlyphKernAdvance(&info, g, glyph_index(next)));
        return a;
    }

    const Glyph& glyph(uint32_t cp) {
        auto found = glyphs.find(cp);
        if (found != glyphs.end()) return found->second;
        Glyph g;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetGlyphSDF(&info, base_scale, glyph_index(cp), kPadding,
                                               kOnEdge, kDistScale, &w, &h, &xoff, &yoff);
        // Null means there is no shape to draw, as for a space. The entry is still cached, with
        // in_atlas false.
        if (sdf) {
            // With shelf_x at 1000, a glyph 30 wide would need 1031 of 1024 texels, so it opens a
            // new row below the tallest glyph of this one.
            if (shelf_x + w + 1 > kAtlasSize) {
                shelf_x = 1;
                shelf_y += shelf_h + 1;
                shelf_h = 0;
            }
            if (shelf_y + h + 1 <= kAtlasSize) {
                for (int row = 0; row < h; ++row)
                    std::copy(sdf + row * w, sdf + (row + 1) * w,
                              atlas.begin() + size_t(shelf_y + row) * kAtlasSize + shelf_x);
                g = Glyph{true, shelf_x, shelf_y, w, h, float(xoff), float(yoff)};
                shelf_x += w + 1;
                shelf_h = std::max(shelf_h, h);
                ++version;
            } else if (!full_reported) {
                full_reported = true;
                Log::errorf("font atlas is full; glyph U+{:04X} and later new glyphs are not drawn",
                            cp);
            }
            stbtt_FreeSDF(sdf, nullptr);
        }
        // A glyph that found no room is cached too, so its distance field is not computed again on
        // every use.
        return glyphs.emplace(cp, g).first->second;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// These are defined here because unique_ptr can destroy an Impl only where the type is complete.
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;
Font::~Font() = default;

const char* Font::default_path() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

Result<Font> Font::load(const std::string& path) {
    auto bytes = Assets::read_text(path);
    if (!bytes) return Error{fmt::format("{}: cannot open font file", path)};
    return from_bytes(std::move(bytes.value()), path);
}

Result<Font> Font::from_bytes(std::string bytes, const std::string& path) {
    auto impl = std::make_unique<Impl>();
    impl->data.assign(bytes.begin(), bytes.end());
    FontFacts facts;
    if (std::string problem = font_problem(impl->data, facts); !problem.empty())
        return Error{fmt::format("{}: not a TrueType font that can be drawn ({})", path, problem)};
    if (!stbtt_InitFont(&impl->info, impl->data.data(), 0))
        return Error{fmt::format("{}: not a TrueType font", path)};
    // Kerning comes from the checked 'kern' table only; the layout tables are not checked.
    impl->info.gpos = 0;
    // With both offsets at zero stb_truetype reports no kerning, and the font still loads.
    if (!facts.kern_usable) impl->info.kern = 0;
    impl->glyph_count = facts.glyph_count;
    impl->base_scale = stbtt_ScaleForMappingEmToPixels(&impl->info, kBaseSize);
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->line_gap);
    return Font(std::move(impl));
}

// Descent is negative in font units, so subtracting it adds height: 900, -200 and no gap in an em
// of 1000 give 22 pixels at size 20.
float Font::line_height(float size) const {
    const float k = stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
    return float(impl_->ascent - impl_->descent + impl_->line_gap) * k;
}

float Font::ascent(float size) const {
    return float(impl_->ascent) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

float Font::line_width(std::string_view line, float size) const {
    const float k = stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
    float width = 0;
    size_t i = 0;
    uint32_t cp = i < line.size() ? impl_->drawable(next_codepoint(line, i)) : 0;
    while (cp) {
        // Reading one character ahead gives each advance its kerning partner.
        const uint32_t next = i < line.size() ? impl_->drawable(next_codepoint(line, i)) : 0;
        width += impl_->advance(cp, next);
        cp = next;
    }
    return width * k;
}

Vec2 Font::measure(std::string_view text, float size) const {
    float width = 0;
    int lines = 1;
    size_t start = 0;
    // Running to text.size() inclusive closes the last line. Empty text therefore counts as one
    // line, and "a\n" as two.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            width = std::max(width, line_width(text.substr(start, i - start), size));
            if (i < text.size()) ++lines;
            start = i + 1;
        }
    }
    return Vec2(width, float(lines) * line_height(size));
}

std::vector<std::string> Font::wrap(std::string_view text, float size, float max_width) const {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = 0; end <= text.size(); ++end) {
        if (end < text.size() && text[end] != '\n') continue;
        const std::string_view para = text.substr(start, end - start);
        std::string line;
        size_t w = 0;
        // An empty paragraph still passes once, with an empty word, so blank lines are kept.
        while (w <= para.size()) {
            size_t space = para.find(' ', w);
            if (space == std::string_view::npos) space = para.size();
            const std::string_view word = para.substr(w, space - w);
            std::string candidate =
                line.empty() ? std::string(word) : line + " " + std::string(word);
            // A word is taken without a width test when the line is empty, which lets an overlong
            // word stand alone. Leading spaces vanish for the same reason: no separator is added
            // to an empty line.
            if (!line.empty() && line_width(candidate, size) > max_width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
            w = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void Font::layout_line(std::string_view line, float size, Vec2 baseline,
                       std::vector<GlyphQuad>& out) {
    // Two scales are needed: k turns atlas pixels into screen pixels, 0.5 at size 20, while units
    // turns font units into screen pixels for the advances.
    const float k = size / kBaseSize;
    const float units = stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
    const float inv = 1.0f / float(kAtlasSize);
    Vec2 pen = baseline;
    size_t i = 0;
    uint32_t cp = i < line.size() ? impl_->drawable(next_codepoint(line, i)) : 0;
    while (cp) {
        const uint32_t next = i < line.size() ? impl_->drawable(next_codepoint(line, i)) : 0;
        const Impl::Glyph& g = impl_->glyph(cp);
        if (g.in_atlas) {
            GlyphQuad q;
            q.min = pen + Vec2(g.xoff, g.yoff) * k;
            q.max = q.min + Vec2(float(g.w), float(g.h)) * k;
            q.uv_min = Vec2(float(g.x), float(g.y)) * inv;
            q.uv_max = Vec2(float(g.x + g.w), float(g.y + g.h)) * inv;
            out.push_back(q);
        }
        // The pen moves even when no quad was made, so spaces keep their width.
        pen.x += impl_->advance(cp, next) * units;
        cp = next;
    }
}

int Font::atlas_size() const {
    return kAtlasSize;
}

const uint8_t* Font::atlas_pixels() const {
    return impl_->atlas.data();
}

uint32_t Font::atlas_version() const {
    return impl_->version;
}

float Font::distance_per_pixel(float size) const {
    // One atlas pixel spans kDistScale of 255; a screen pixel is kBaseSize / size atlas pixels.
    return kDistScale / 255.0f * kBaseSize / size;
}

float Font::clear_margin(float size, float reach) const {
    // The quad is the ink box grown by kPadding atlas pixels, and the ink box holds the whole
    // outline, so D atlas pixels outside it the stored value is at most kOnEdge - D * kDistScale
    // (of 255). A bilinear sample mixes texels up to one texel further in each axis, hence the
    // 1.5 (a diagonal). Solve for the D where the filtered value cannot pass 0.5 - reach.
    const float limit = (float(kOnEdge) - 127.5f + 255.0f * reach) / kDistScale + 1.5f;
    // With reach 0 the limit is about 1.52, leaving 4.48 atlas pixels, or 2.24 on screen at size
    // 20. A reach above about 0.37 uses up the whole padding, and the result stays 0.
    return std::max(0.0f, float(kPadding) - limit) * size / kBaseSize;
}

}  // namespace kv
