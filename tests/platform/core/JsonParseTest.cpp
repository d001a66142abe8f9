// Data files are read by simdjson where it reads a text exactly as nlohmann/json does, and by
// nlohmann/json itself everywhere else: the accepted texts, the documents (value types, key
// order, doubles to the bit) and the error lines are nlohmann's.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/core/JsonFields.h"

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

// parse_into agrees with nlohmann/json on `text` (the same document, or both refuse), and so
// does simdjson's reading when it takes the text. True when simdjson took it.
bool agrees(const std::string& text) {
    json fast;
    const bool took = json_check::parse_with_simdjson(text, fast);
    const json lib = json::parse(text, nullptr, false);
    json ours;
    const std::string why = json_check::parse_into(text, ours);
    if (lib.is_discarded()) {
        EXPECT_FALSE(took) << "simdjson read what nlohmann refuses: " << text;
        EXPECT_EQ(why, "not valid JSON") << text;
        return false;
    }
    EXPECT_EQ(why, "") << text;
    EXPECT_TRUE(same(ours, lib)) << "in " << text;
    if (took) {
        EXPECT_TRUE(same(fast, lib)) << "in " << text;
    }
    EXPECT_EQ(ours.dump(), lib.dump()) << text;
    return took;
}

TEST(JsonParse, ReadsEveryDataFileOfTheGameAsNlohmannDoes) {
    int files = 0, fast = 0;
    for (const char* root : {"assets", "tests/fixtures"}) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(
                 std::string(KV_SOURCE_DIR) + "/" + root)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string text(std::istreambuf_iterator<char>(in), {});
            SCOPED_TRACE(e.path().string());
            ++files;
            fast += agrees(text);
        }
    }
    EXPECT_GT(files, 100);
    // The game's own files are plain JSON: nearly all of them take the fast way.
    EXPECT_GT(fast, files * 3 / 4) << fast << " of " << files;
}

TEST(JsonParse, AgreesWithNlohmannOnEveryEdgeOfTheGrammar) {
    struct Case {
        const char* text;
        bool fast;  // read by simdjson (else left to nlohmann)
    };
    const Case cases[] = {
        // numbers and their types: unsigned, signed, float as nlohmann types them
        {"0", true},
        {"-0", false},  // nlohmann keeps a signed zero integer
        {"[1, -0]", false},
        {"-0.0", true},
        {"-0e3", true},
        {"7", true},
        {"-7", true},
        {"1.0", true},
        {"1e5", true},
        {"1E+5", true},
        {"1e-5", true},
        {"-1.5e-3", true},
        {"0.1", true},
        {"123456789.123456789e-5", true},
        {"3.1415926535897932384626433832795028841971693993751", true},
        {"9223372036854775807", true},
        {"9223372036854775808", true},
        {"18446744073709551615", true},
        {"18446744073709551616", false},
        {"123456789012345678901234567890", false},
        {"-9223372036854775808", true},
        {"-9223372036854775809", false},
        {"1.7976931348623157e308", true},
        {"1e309", false},
        {"1e400", false},
        {"-1e400", false},
        {"4.9e-324", true},
        {"2.4703282292062328e-324", true},
        {"2.2250738585072014e-308", true},
        {"1e-400", true},
        {"0e99999", true},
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
        {R"("a\"b\\c\/d\b\f\n\r\t")", true},
        {R"("\u0041\u00e9\u266b")", true},
        {R"("\u0000")", true},
        {R"("\ud83d\ude00")", false},  // surrogates are left to nlohmann
        {R"("\ud800")", false},
        {R"("\udc00")", false},
        {R"("\ud800\u0041")", false},
        {R"("\u12")", false},
        {R"("\x41")", false},
        {"\"caf\xc3\xa9\"", true},
        {"\"\xf0\x9f\x98\x80\"", true},
        {"\"\xff\"", false},
        {"\"\xc3\"", false},
        {"\"\xed\xa0\x80\"", false},
        {"\"a\tb\"", false},
        {"\"a\nb\"", false},
        {"\"open", false},
        {"\"a\x7f\"", true},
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
        {R"({"a": [1], "b": 0, "a": {"x": 2}})", true},
        {R"({"b": 1, "a": {"a": [], "b": {}}})", true},
        {R"({"":0})", true},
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
        {"\v[]", false},
        {"\f[]", false},
        {"[1\v]", false},
        {"[\"a\":1]", false},
        {R"({"a":1 "b":2})", false},
        {"[01]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(agrees(c.text), c.fast);
    }
    // A byte-order mark and a NUL inside the text: nlohmann's answer either way.
    agrees("\xef\xbb\xbf{\"a\": 1}");
    agrees(std::string("[1]\0", 4));
    agrees(std::string("[\"a\0b\"]", 7));

    // Nesting up to the limit is read; one level more is refused with its own line, before
    // either library sees the text.
    const std::string deepest = std::string(kDepth, '[') + std::string(kDepth, ']');
    EXPECT_TRUE(agrees(deepest));
    json j;
    for (const std::string inner : {"", "1", "{}", "\"x\""}) {
        const std::string past = std::string(kDepth + 1, '[') + inner + std::string(kDepth + 1, ']');
        EXPECT_FALSE(json_check::parse_with_simdjson(past, j)) << inner;
        EXPECT_EQ(json_check::parse_into(past, j), "nested deeper than 64 levels") << inner;
        const std::string at = std::string(kDepth, '[') + inner + std::string(kDepth, ']');
        EXPECT_EQ(json_check::parse_into(at, j), inner == "{}" ? "nested deeper than 64 levels" : "");
    }
    EXPECT_FALSE(json_check::parse_with_simdjson("[" + deepest + "]", j));
    EXPECT_FALSE(json_check::parse_with_simdjson("{\"a\": [" + deepest + "]}", j));
    EXPECT_EQ(json_check::parse_into("[" + deepest + "]", j), "nested deeper than 64 levels");
    auto r = json_check::parse("{\"a\": [" + deepest + "]}", "deep.json");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "deep.json: nested deeper than 64 levels");
}

// Random texts from the pieces of JSON: the two readings never differ on one.
TEST(JsonParse, AgreesWithNlohmannOnRandomTexts) {
    const std::vector<std::string> pieces = {
        "{",     "}",       "[",    "]",        ",",  ":",  " ",
        "\n",    "\"k\"",   "\"\"", "\"a\\n\"", "0",  "-",  "1",
        "9",     ".",       "e",    "E",        "+",  "25", "true",
        "false", "null",    "\"x",  "\t",       "00", "-0", "18446744073709551616",
        "1e400", "\xc3\xa9", "\\u00e9", "\"\\ud800\""};
    std::mt19937 rng(16);
    int fast = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int count = 1 + int(rng() % 12);
        for (int i = 0; i < count; ++i) text += pieces[rng() % pieces.size()];
        fast += agrees(text);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(fast, 100) << "the random texts reach simdjson's own paths";
}

}  // namespace
