// The quick JSON reader builds the library's document from every text it reads, and refuses
// (leaving the text to the library) whatever the library would refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/core/JsonFields.h"
#include "platform/core/JsonQuickReader.h"

using namespace kv;
using nlohmann::json;

namespace {

constexpr int kDepth = json_check::kMaxDepth;

// The same document: the same value types all the way down, and doubles to the bit.
::testing::AssertionResult same(const json& a, const json& b, const std::string& at = "$") {
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " " << a.dump()
                                             << " against " << b.type_name() << " " << b.dump();
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return ::testing::AssertionFailure()
                   << at << ": " << a.dump() << " against " << b.dump();
    } else if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": array sizes";
        for (size_t i = 0; i < a.size(); ++i)
            if (auto r = same(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
    } else if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": member counts";
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key())
                return ::testing::AssertionFailure()
                       << at << ": key " << ia.key() << " against " << ib.key();
            if (auto r = same(*ia, *ib, at + "." + ia.key()); !r) return r;
        }
    } else if (a != b) {
        return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
    }
    return ::testing::AssertionSuccess();
}

// What the quick reader makes of `text` agrees with the library: it refuses what the library
// refuses, and what it reads is the library's document. True when it read the text itself.
bool agrees(const std::string& text) {
    json quick;
    const bool read = quick_read_json(text, quick, kDepth);
    const json lib = json::parse(text, nullptr, false);
    if (lib.is_discarded()) {
        EXPECT_FALSE(read) << "read what the library refuses: " << text;
        return false;
    }
    if (read) EXPECT_TRUE(same(quick, lib)) << "in " << text;
    return read;
}

TEST(JsonQuickReader, ReadsEveryDataFileOfTheGameAsTheLibraryDoes) {
    int files = 0, read = 0;
    for (const char* root : {"assets", "tests/fixtures"}) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(
                 std::string(KV_SOURCE_DIR) + "/" + root)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string text(std::istreambuf_iterator<char>(in), {});
            SCOPED_TRACE(e.path().string());
            ++files;
            read += agrees(text);
        }
    }
    EXPECT_GT(files, 100);
    // The game's own files are plain JSON: nearly all of them take the quick way.
    EXPECT_GT(read, files * 3 / 4) << read << " of " << files;
}

TEST(JsonQuickReader, AgreesWithTheLibraryOnEveryEdgeOfTheGrammar) {
    struct Case {
        const char* text;
        bool quick;  // read by the quick reader (else left to the library)
    };
    const Case cases[] = {
        // numbers and their types
        {"0", true},
        {"-0", true},
        {"-0.0", true},
        {"7", true},
        {"-7", true},
        {"1.0", true},
        {"1e5", true},
        {"1E+5", true},
        {"1e-5", true},
        {"-1.5e-3", true},
        {"0.1", true},
        {"123456789.123456789e-5", true},
        {"18446744073709551615", true},
        {"18446744073709551616", false},
        {"-9223372036854775808", true},
        {"-9223372036854775809", false},
        {"1.7976931348623157e308", true},
        {"1e309", false},
        {"4.9e-324", true},
        {"2.2250738585072014e-308", true},
        {"1e-400", false},
        {"0.30000000000000004", true},
        {"01", false},
        {"-01", false},
        {"00", false},
        {"1.", false},
        {".5", false},
        {"-", false},
        {"+1", false},
        {"1e", false},
        {"1e+", false},
        {"1.5.2", false},
        {"0x10", false},
        {"1,", false},
        {"- 1", false},
        {"Infinity", false},
        {"NaN", false},
        // strings
        {R"("")", true},
        {R"("a b ~")", true},
        {R"("a\"b")", false},
        {R"("\u0041")", false},
        {"\"caf\xc3\xa9\"", false},
        {"\"\xff\"", false},
        {"\"a\tb\"", false},
        {"\"open", false},
        {"\"a\x7f\"", false},
        // literals
        {"true", true},
        {"false", true},
        {"null", true},
        {"tru", false},
        {"True", false},
        {"nulls", false},
        {"[true false]", false},
        // structure and white space
        {"{}", true},
        {"[]", true},
        {"[ ]", true},
        {"{ }", true},
        {" \t\r\n[1, 2] \n", true},
        {R"({"a": 1, "b": [1, 2.5, "x", {"c": null}]})", true},
        {R"({"a": 1, "a": 2})", true},
        {R"({"b": 1, "a": {"a": [], "b": {}}})", true},
        {"[1,]", false},
        {R"({"a":1,})", false},
        {R"({"a" 1})", false},
        {R"({a: 1})", false},
        {"{}{}", false},
        {"[1] 2", false},
        {"[", false},
        {"]", false},
        {"", false},
        {"   ", false},
        {"\xef\xbb\xbf{}", false},
        {"\v[]", false},
        {"\f[]", false},
        {"[1\v]", false},
        {"[\"a\":1]", false},
        {R"({"a":1 "b":2})", false},
        {"[01]", false},
        {R"({"":0})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(agrees(c.text), c.quick);
    }

    // Nesting up to the limit is read; past it the quick reader leaves the text alone.
    const std::string deepest = std::string(kDepth, '[') + std::string(kDepth, ']');
    EXPECT_TRUE(agrees(deepest));
    const std::string too_deep = "[" + deepest + "]";
    json j;
    EXPECT_FALSE(quick_read_json(too_deep, j, kDepth));
    EXPECT_NE(json_check::parse_into(too_deep, j).find("nested deeper"), std::string::npos);
}

// Random texts from the characters of JSON: the two never disagree on one.
TEST(JsonQuickReader, AgreesWithTheLibraryOnRandomTexts) {
    const std::vector<std::string> pieces = {
        "{",     "}",       "[",    "]",        ",",  ":",  " ",
        "\n",    "\"k\"",   "\"\"", "\"a\\n\"", "0",  "-",  "1",
        "9",     ".",       "e",    "E",        "+",  "25", "true",
        "false", "null",    "\"x",  "\t",       "00", "-0", "18446744073709551616",
        "1e400", "\xc3\xa9"};
    std::mt19937 rng(16);
    int read = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int count = 1 + int(rng() % 12);
        for (int i = 0; i < count; ++i) text += pieces[rng() % pieces.size()];
        read += agrees(text);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(read, 100) << "the random texts reach the quick reader's own paths";
}

}  // namespace
