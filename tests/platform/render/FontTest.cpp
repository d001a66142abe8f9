// The UI font: loading (and refusing files that are not fonts), measuring, wrapping and the
// glyph atlas that fills on first use.
#include "platform/render/Font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

using namespace kv;

namespace {

// Returned by value, so each test owns its font and the atlas one test fills cannot change the
// counts another makes. EXPECT stands here because gtest's ASSERT macros return without a value
// and so need a void function.
Font game_font() {
    auto f = Font::load(Font::default_path());
    EXPECT_TRUE(f) << f.error();
    return std::move(f.value());
}

}  // namespace

TEST(Font, FilesThatAreNotFontsFailWithOneMessageNamingTheFile) {
    const auto dir = std::filesystem::temp_directory_path() / "kv_font_test";
    // An existing directory is accepted, so one left by a run whose ASSERT returned before the
    // clean-up does no harm; the output streams below truncate any old files.
    std::filesystem::create_directories(dir);
    const std::string empty = (dir / "empty.ttf").string();
    const std::string text = (dir / "notes.ttf").string();
    std::ofstream(empty).close();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // font loader reads it.
    std::ofstream(text) << "not a font at all, only some words long enough for a header";
    // The game's own font cut off after its table directory: the tables lie past the end.
    const std::string cut = (dir / "cut.ttf").string();
    {
        std::ifstream in(Font::default_path(), std::ios::binary);
        std::vector<char> head(4096);
        in.read(head.data(), std::streamsize(head.size()));
        // Writes gcount() bytes, not the buffer's 4096, so a shorter source would not gain a tail
        // of zeros.
        std::ofstream(cut, std::ios::binary).write(head.data(), in.gcount());
    }
    struct Case {
        std::string path, says;
    } cases[] = {
        {(dir / "missing.ttf").string(), "cannot open font file"},
        {empty, "not a TrueType font"},
        {text, "not a TrueType font"},
        {cut, "not a TrueType font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto f = Font::load(c.path);
        ASSERT_FALSE(f);
        EXPECT_NE(f.error().find(c.path), std::string::npos) << f.error();
        EXPECT_NE(f.error().find(c.says), std::string::npos) << f.error();
    }
    std::filesystem::remove_all(dir);
}

TEST(Font, SizesScaleEveryMeasureAndLinesStack) {
    const Font f = game_font();
    const float w20 = f.line_width("LEVEL 12", 20), w40 = f.line_width("LEVEL 12", 40);
    EXPECT_GT(w20, 0.0f);
    EXPECT_NEAR(w40, 2 * w20, 0.02f * w40);
    EXPECT_GT(f.line_width("WWW", 30), f.line_width("iii", 30));
    const Vec2 two = f.measure("YOU\nWIN!", 30);
    EXPECT_NEAR(two.y, 2 * f.line_height(30), 0.5f);
    // The box around several lines is as wide as the widest one, not their sum.
    EXPECT_NEAR(two.x, std::max(f.line_width("YOU", 30), f.line_width("WIN!", 30)), 0.5f);
}

TEST(Font, WrapBreaksAtSpacesAndLineBreaksAndKeepsLongWordsWhole) {
    const Font f = game_font();
    const float size = 30;
    // The limits are multiples of a measured word, so the cases do not depend on the font's exact
    // widths: 1.5 words hold one but not two, 3 hold two with their space, and 0.5 is too narrow
    // even for one, which must still come back unsplit.
    const float word = f.line_width("DUMBBELL", size);
    struct Case {
        const char* text;
        float max_width;
        std::vector<std::string> lines;
    } cases[] = {
        {"DUMBBELL DUMBBELL", word * 1.5f, {"DUMBBELL", "DUMBBELL"}},
        {"DUMBBELL DUMBBELL", word * 3.0f, {"DUMBBELL DUMBBELL"}},
        {"GO\nGO", word * 3.0f, {"GO", "GO"}},
        {"DUMBBELL", word * 0.5f, {"DUMBBELL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f.wrap(c.text, size, c.max_width), c.lines);
    }
}

TEST(Font, GlyphsJoinTheAtlasOnceOnFirstUse) {
    Font f = game_font();
    std::vector<GlyphQuad> quads;
    const uint32_t before = f.atlas_version();
    f.layout_line("AB A", 32.0f, Vec2(10, 50), quads);
    const uint32_t after = f.atlas_version();
    EXPECT_EQ(after - before, 2u) << "A and B are new; the space has no picture";
    // A, B and A give a quad each and the space none, so indices 0 and 2 below are the two A's.
    // ASSERT stops the test before they are read from a shorter list.
    ASSERT_EQ(quads.size(), 3u);
    for (const GlyphQuad& q : quads) {
        EXPECT_LT(q.min.x, q.max.x);
        // y grows downwards: with the baseline at 50, a glyph's top edge has a smaller y.
        EXPECT_LT(q.min.y, 50.0f) << "glyphs stand above the baseline";
        EXPECT_GE(q.uv_min.x, 0.0f);
        EXPECT_LE(q.uv_max.y, 1.0f);
    }
    EXPECT_LT(quads[0].max.x, quads[2].min.x + 1.0f) << "left to right";
    EXPECT_EQ(quads[0].uv_min, quads[2].uv_min) << "the second A reuses the first's texels";
    quads.clear();
    f.layout_line("BA", 64, Vec2(0, 80), quads);
    EXPECT_EQ(f.atlas_version(), after) << "known glyphs at another size add nothing";
}
