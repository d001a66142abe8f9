#pragma once
// Checks a TrueType file before stb_truetype reads it. stb_truetype trusts its input: it follows
// every offset, count and glyph index in the file without bounds, asserts on formats it lacks, and
// recurses through composite glyphs without a limit. This check walks every table and glyph the
// glyph code reads, so that a file that passes is safe to hand it (module internal).
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct FontFacts {
    int glyph_count = 0;
    bool kern_usable = false;  // the 'kern' table is safe to read
};

/// What is wrong with the font, or an empty text; `facts` is filled for a font that passes.
std::string font_problem(const std::vector<unsigned char>& data, FontFacts& facts);

}  // namespace kv
