/*
 * Walks the tables of a TrueType file and returns the first problem found as text, or an empty
 * string if there is none. The order of the checks matters: the table directory comes first, then
 * the header and metrics, which store the em size, glyph count and loca format that the later
 * steps rely on. The glyph walk comes last because it finds its bytes through loca. The Reader's
 * number accessors test no bounds, so a range has to be proved before it is read. The facts are
 * filled in only after every check has passed.
 */
#include "platform/render/FontCheck.h"

#include <fmt/format.h>

#include <map>
#include <string_view>

namespace kv {

namespace {

constexpr int kMaxGlyphPoints = 4000;  // per glyph, components included
constexpr int kMaxComponentDepth = 8;
constexpr int kMaxComponents = 64;  // composite glyphs visited per glyph, nested ones included
constexpr int kMaxBoxInEms = 4;  // glyph boxes beyond this many ems are no text glyphs

struct Table {
    uint32_t offset = 0, length = 0;
};

// Reads the big-endian numbers of a font file, so bytes 01 02 give 258. It keeps a reference, so
// the data must outlive it.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& d) : d_(d) {}
    // Comparing with the space left avoids a sum that could wrap. In 100 bytes, 4 bytes at 98 fail
    // because only 2 remain.
    bool has(uint64_t at, uint64_t n) const { return at <= d_.size() && n <= d_.size() - at; }
    uint16_t u16(uint64_t at) const { return uint16_t(d_[at] << 8 | d_[at + 1]); }
    int16_t s16(uint64_t at) const { return int16_t(u16(at)); }
    uint32_t u32(uint64_t at) const { return uint32_t(u16(at)) << 16 | u16(at + 2); }
    uint8_t u8(uint64_t at) const { return d_[at]; }

private:
    const std::vector<unsigned char>& d_;
};

// Meant for a single run: tables_ and the numbers read from the header stay in the object, and
// emplace would keep old tables on a second run.
class Checker {
public:
    Checker(const std::vector<unsigned char>& d) : r_(d) {}

    std::string run(FontFacts& facts) {
        if (!r_.has(0, 12)) return "too short for a font";
        const uint32_t tag = r_.u32(0);
        if (tag != 0x00010000u && tag != 0x74727565u /* true */)
            return "not a TrueType font (only TrueType outlines are read)";
        const uint32_t count = r_.u16(4);
        if (!r_.has(12, uint64_t(count) * 16)) return "the table directory is cut short";
        for (uint32_t t = 0; t < count; ++t) {
            // A directory entry takes 16 bytes, with the name at 0, the offset at 8 and the length
            // at 12.
            const uint64_t e = 12 + 16 * uint64_t(t);
            Table table{r_.u32(e + 8), r_.u32(e + 12)};
            // From here on a stored table is known to lie within the file, so later steps need to
            // compare only with its length.
            if (!r_.has(table.offset, table.length))
                return "a table lies outside the file";
            char tag_text[5] = {char(r_.u8(e)), char(r_.u8(e + 1)), char(r_.u8(e + 2)),
                                char(r_.u8(e + 3)), 0};
            tables_.emplace(tag_text, table);  // the first of a name counts, as for the reader
        }
        for (const char* needed : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"})
            if (!tables_.count(needed)) return fmt::format("no '{}' table", needed);
        if (std::string p = check_head_and_metrics(); !p.empty()) return p;
        if (std::string p = check_loca(); !p.empty()) return p;
        if (std::string p = check_cmap(); !p.empty()) return p;
        for (int g = 0; g < glyphs_; ++g) {
            // Both counters start afresh for each top-level glyph and are shared by all its nested
            // components, so a component used by many glyphs is counted again for each.
            int points = 0;
            visits_ = 0;
            if (std::string p = check_glyph(g, 0, points); !p.empty())
                return fmt::format("glyph {}: {}", g, p);
        }
        facts.glyph_count = glyphs_;
        facts.kern_usable = kern_usable();
        return {};
    }

private:
    std::string check_head_and_metrics() {
        const Table head = tables_["head"], hhea = tables_["hhea"], maxp = tables_["maxp"],
                    hmtx = tables_["hmtx"];
        if (head.length < 54) return "the 'head' table is cut short";
        units_ = r_.u16(head.offset + 18);
        if (units_ < 16 || units_ > 16384) return "units per em outside 16..16384";
        loca_format_ = r_.s16(head.offset + 50);
        if (loca_format_ != 0 && loca_format_ != 1) return "unknown 'loca' format";
        if (maxp.length < 6) return "the 'maxp' table is cut short";
        glyphs_ = r_.u16(maxp.offset + 4);
        if (glyphs_ < 1) return "no glyphs";
        if (hhea.length < 36) return "the 'hhea' table is cut short";
        const uint32_t long_metrics = r_.u16(hhea.offset + 34);
        // A count above glyphs_ would also make the unsigned subtraction below wrap.
        if (long_metrics < 1 || long_metrics > uint32_t(glyphs_))
            return "bad count of horizontal metrics";
        // Full entries take 4 bytes and the remaining glyphs 2 each: 100 glyphs with 90 full
        // entries need 360 + 20 = 380 bytes.
        if (hmtx.length < 4 * long_metrics + 2 * (uint32_t(glyphs_) - long_metrics))
            return "the 'hmtx' table is cut short";
        return {};
    }

    std::string check_loca() {
        const Table loca = tables_["loca"], glyf = tables_["glyf"];
        const uint64_t entry = loca_format_ == 0 ? 2 : 4;
        // There is one entry more than there are glyphs, because a glyph ends where the next one
        // starts.
        if (loca.length < entry * (uint64_t(glyphs_) + 1)) return "the 'loca' table is cut short";
        uint64_t last = 0;
        for (int g = 0; g <= glyphs_; ++g) {
            const uint64_t at = loca.offset + entry * uint64_t(g);
            // The short format stores half the offset, so 50 means byte 100.
            const uint64_t off = loca_format_ == 0 ? uint64_t(r_.u16(at)) * 2 : r_.u32(at);
            // Offsets may repeat, which marks an empty glyph, but may not fall. check_glyph relies
            // on this for a start that is never past its stop.
            if (off < last || off > glyf.length) return "glyph locations out of order or range";
            last = off;
        }
        return {};
    }

    // Needs check_loca to have passed; g may then equal glyphs_, which gives the end of the last
    // glyph.
    uint64_t glyph_start(int g) const {
        const Table loca = tables_.at("loca");
        const uint64_t at = loca.offset + (loca_format_ == 0 ? 2 : 4) * uint64_t(g);
        return loca_format_ == 0 ? uint64_t(r_.u16(at)) * 2 : r_.u32(at);
    }

    // The reader takes the last Unicode subtable of the list; that one must be whole and of a
    // format it knows.
    std::string check_cmap() {
        const Table cmap = tables_["cmap"];
        if (cmap.length < 4) return "the 'cmap' table is cut short";
        const uint32_t count = r_.u16(cmap.offset + 2);
        if (4 + 8 * uint64_t(count) > cmap.length) return "the 'cmap' list is cut short";
        uint64_t chosen = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t rec = cmap.offset + 4 + 8 * uint64_t(i);
            const uint16_t platform = r_.u16(rec), encoding = r_.u16(rec + 2);
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
                chosen = cmap.offset + uint64_t(r_.u32(rec + 4));
        }
        if (chosen == 0) return "no Unicode character map";
        const uint64_t end = uint64_t(cmap.offset) + cmap.length;
        // Measured against the end of the cmap table, not of the file.
        const auto inside = [&](uint64_t at, uint64_t n) { return at <= end && n <= end - at; };
        if (!inside(chosen, 4)) return "the character map lies outside its table";
        const uint16_t format = r_.u16(chosen);
        if (format == 0) {
            const uint32_t bytes = r_.u16(chosen + 2);
            if (bytes < 6 || !inside(chosen, bytes)) return "character map (format 0) cut short";
        } else if (format == 6) {
            // Ten header bytes are followed by 2 bytes per character, with the count at offset 8.
            // The first test must pass before that count is read.
            if (!inside(chosen, 10) || !inside(chosen, 10 + 2 * uint64_t(r_.u16(chosen + 8))))
                return "character map (format 6) cut short";
        } else if (format == 4) {
            if (!inside(chosen, 14)) return "character map (format 4) cut short";
            // The file stores twice the segment count; an odd value is refused below.
            const uint32_t segments = r_.u16(chosen + 6) >> 1;
            if (segments == 0) return "character map (format 4) without segments";
            // The reader's binary search trusts these three; they must be the ones the segment
            // count gives.
            uint32_t range = 1, selector = 0;
            // Finds the largest power of two not above the segment count. Five segments give range
            // 4 and selector 2, so the three fields must hold 8, 2 and 2.
            while (range * 2 <= segments) {
                range *= 2;
                ++selector;
            }
            if ((r_.u16(chosen + 6) & 1) || r_.u16(chosen + 8) != 2 * range ||
                r_.u16(chosen + 10) != selector || r_.u16(chosen + 12) != 2 * segments - 2 * range)
                return "character map (format 4) search fields do not match its segments";
            const uint64_t arrays = chosen + 14;
            // Four arrays of 2 bytes per segment, plus 2 bytes of padding after the first.
            if (!inside(arrays, 8 * uint64_t(segments) + 2))
                return "character map (format 4) segments cut short";
            for (uint32_t s = 0; s < segments; ++s) {
                const uint32_t last = r_.u16(arrays + 2 * s);
                const uint32_t first = r_.u16(arrays + 2 * segments + 2 + 2 * s);
                const uint64_t range_at = arrays + 6 * uint64_t(segments) + 2 + 2 * s;
                const uint32_t range_offset = r_.u16(range_at);
                // An offset of 0 means the glyph comes from the segment's delta alone, so there is
                // no list to check.
                if (range_offset == 0 || first > last) continue;
                // The offset counts from its own position in the file. A segment from 10 to 19
                // needs 10 entries, or 20 bytes.
                if (!inside(range_at + range_offset, 2 * (uint64_t(last - first) + 1)))
                    return "character map (format 4) glyph list outside its table";
            }
        } else if (format == 12 || format == 13) {
            // Sixteen header bytes are followed by groups of 12; the 64-bit product keeps a huge
            // group count from wrapping.
            if (!inside(chosen, 16) || !inside(chosen, 16 + 12 * uint64_t(r_.u32(chosen + 12))))
                return fmt::format("character map (format {}) cut short", format);
        } else {
            return fmt::format("character map format {} is not supported", format);
        }
        return {};
    }

    // Walks one glyph as the outline reader does, within the glyph's own bytes.
    std::string check_glyph(int g, int depth, int& points) {
        const uint64_t glyf = tables_.at("glyf").offset;
        const uint64_t start = glyph_start(g), stop = glyph_start(g + 1);
        if (start == stop) return {};  // an empty glyph
        const uint64_t at = glyf + start, end = glyf + stop;
        const auto inside = [&](uint64_t p, uint64_t n) { return p <= end && n <= end - p; };
        if (!inside(at, 10)) return "header cut short";
        // Signed on purpose: a negative count marks a composite glyph.
        const int contours = r_.s16(at);
        const int x0 = r_.s16(at + 2), y0 = r_.s16(at + 4), x1 = r_.s16(at + 6),
                  y1 = r_.s16(at + 8);
        // An em of 1000 units allows coordinates from -4000 to 4000.
        const int limit = kMaxBoxInEms * units_;
        if (x0 > x1 || y0 > y1 || x0 < -limit || y0 < -limit || x1 > limit || y1 > limit)
            return "bad bounding box";
        if (contours == 0) return {};
        if (contours > 0) return check_simple(at + 10, end, contours, points);
        return check_composite(at + 10, end, depth, points);
    }

    std::string check_simple(uint64_t at, uint64_t end, int contours, int& points) {
        const auto inside = [&](uint64_t p, uint64_t n) { return p <= end && n <= end - p; };
        if (!inside(at, 2 * uint64_t(contours) + 2)) return "contour ends cut short";
        // Starting at -1 lets the first contour end at point 0. Requiring each end to be larger
        // than the last gives every contour at least one point.
        int last = -1;
        for (int c = 0; c < contours; ++c) {
            const int e = r_.u16(at + 2 * uint64_t(c));
            if (e <= last) return "contour ends out of order";
            last = e;
        }
        const int n = last + 1;
        // The total covers all components of the outer glyph, and it is tested before the flags
        // are allocated.
        points += n;
        if (points > kMaxGlyphPoints) return "too many points";
        const uint64_t instructions = r_.u16(at + 2 * uint64_t(contours));
        // The instruction bytes are skipped without a test of their own. If they run past the end,
        // the first flag test fails, and it always runs because n is at least 1.
        uint64_t p = at + 2 * uint64_t(contours) + 2 + instructions;
        std::vector<uint8_t> flags(static_cast<size_t>(n));
        for (int i = 0; i < n;) {
            if (!inside(p, 1)) return "flags cut short";
            const uint8_t f = r_.u8(p++);
            int repeat = 0;
            if (f & 8) {
                if (!inside(p, 1)) return "flags cut short";
                repeat = r_.u8(p++);
            }
            // A repeat count that goes beyond the last point is cut off at n.
            for (int k = 0; k <= repeat && i < n; ++k) flags[size_t(i++)] = f;
        }
        // A contour's first point off the curve makes the reader look at the point after it.
        const int last_start = contours == 1 ? 0 : r_.u16(at + 2 * uint64_t(contours - 2)) + 1;
        // True only when the last contour is a single point, as with ends 3 and 4: it starts at 4
        // and n - 1 is 4. The point after it would lie beyond the outline.
        if (last_start == n - 1 && !(flags[size_t(n - 1)] & 1))
            return "a last one-point contour off the curve";
        // All x coordinates come before all y coordinates. A short one takes 1 byte, an unchanged
        // one none and any other 2. The short bit is tested first because the second bit then
        // gives the sign and not a repeat.
        for (int axis = 0; axis < 2; ++axis) {
            const uint8_t short_bit = axis == 0 ? 2 : 4, same_bit = axis == 0 ? 16 : 32;
            for (int i = 0; i < n; ++i) {
                const uint8_t f = flags[size_t(i)];
                const uint64_t size = (f & short_bit) ? 1 : (f & same_bit) ? 0 : 2;
                if (!inside(p, size)) return "coordinates cut short";
                p += size;
            }
        }
        return {};
    }

    std::string check_composite(uint64_t at, uint64_t end, int depth, int& points) {
        // The depth limit ends a glyph that contains itself, while the visit count limits wide
        // trees that stay shallow but multiply at each level.
        if (depth >= kMaxComponentDepth) return "composite glyphs nested too deep (or a loop)";
        if (++visits_ > kMaxComponents) return "too many components";
        const auto inside = [&](uint64_t p, uint64_t n) { return p <= end && n <= end - p; };
        for (bool more = true; more;) {
            if (!inside(at, 4)) return "component cut short";
            const uint16_t flags = r_.u16(at);
            const uint16_t glyph = r_.u16(at + 2);
            at += 4;
            if (!(flags & 2)) return "components placed by matching points are not supported";
            // The two placement values take 4 bytes as words or 2 as bytes. An optional scale
            // follows: 2 bytes for one factor, 4 for two and 8 for a full matrix.
            at += (flags & 1) ? 4 : 2;
            if (flags & 8)
                at += 2;
            else if (flags & 64)
                at += 4;
            else if (flags & 128)
                at += 8;
            // A zero-length test still fails if at has passed the end, which catches a last
            // component that is cut off.
            if (!inside(at, 0)) return "component cut short";
            // Must come before the recursion, which uses this number to index loca.
            if (glyph >= glyphs_) return "component names no glyph";
            if (std::string p = check_glyph(glyph, depth + 1, points); !p.empty()) return p;
            more = flags & 32;
        }
        return {};
    }

    // A missing or short table only turns kerning off and does not refuse the font. The first 18
    // bytes are headers and each pair takes 6, so 10 pairs need 78 bytes.
    bool kern_usable() {
        auto it = tables_.find("kern");
        if (it == tables_.end()) return false;
        const Table kern = it->second;
        if (kern.length < 18) return false;
        return 18 + 6 * uint64_t(r_.u16(kern.offset + 10)) <= kern.length;
    }

    Reader r_;
    std::map<std::string, Table> tables_;
    int units_ = 0, loca_format_ = 0, glyphs_ = 0, visits_ = 0;
};

}  // namespace

// Each call gets a fresh Checker, which refers to data only until the call returns.
std::string font_problem(const std::vector<unsigned char>& data, FontFacts& facts) {
    return Checker(data).run(facts);
}

}  // namespace kv
