// Parsed documents are shared by text: the same characters give the very document parsed before,
// any change gives a new one, and what is kept stays within its budget.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/JsonFields.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace fs = std::filesystem;

TEST(SharedJson, TheSameTextGivesTheSameDocumentAndAChangedTextANewOne) {
    const std::string text = R"({"objects": [{"id": "a", "position": [1, 2, 3]}]})";
    auto first = json_check::parse_shared(text, "one.json");
    ASSERT_TRUE(first) << first.error();
    // The same characters, from another file and another string: one document, not a copy.
    auto again = json_check::parse_shared(std::string(text), "two.json");
    ASSERT_TRUE(again);
    EXPECT_EQ(first.value().get(), again.value().get());

    // One character changed, or a text that only starts the same: each is parsed anew.
    std::string changed = text;
    changed[changed.find('3')] = '4';
    auto other = json_check::parse_shared(changed, "one.json");
    ASSERT_TRUE(other);
    EXPECT_NE(other.value().get(), first.value().get());
    EXPECT_EQ((*other.value())["objects"][0]["position"][2], 4);
    EXPECT_EQ((*first.value())["objects"][0]["position"][2], 3);
    auto longer = json_check::parse_shared(text + " ", "one.json");
    ASSERT_TRUE(longer);
    EXPECT_NE(longer.value().get(), first.value().get());
}

TEST(SharedJson, ARefusedTextIsNamedByEachFileThatHoldsIt) {
    for (const char* file : {"a.json", "b.json"}) {
        auto r = json_check::parse_shared("{\"x\": [1,", file);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), std::string(file) + ": not valid JSON");
    }
    auto deep = json_check::parse_shared(std::string(100, '[') + std::string(100, ']'), "d.json");
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error(), "d.json: nested deeper than 64 levels");
}

// Many different texts: the kept documents stay within the budget, the oldest go first, and a
// document still in use outlives being dropped.
TEST(SharedJson, KeptDocumentsStayWithinTheirBudget) {
    const std::string filler(200 * 1024, 'x');
    auto held = json_check::parse_shared("[\"held\", \"" + filler + "\"]", "h.json");
    ASSERT_TRUE(held);
    const json_check::SharedJson doc = held.value();
    for (int i = 0; i < 100; ++i) {
        auto r = json_check::parse_shared("[" + std::to_string(i) + ", \"" + filler + "\"]", "f.json");
        ASSERT_TRUE(r);
        EXPECT_LE(json_check::shared_stats().bytes, json_check::kSharedBudget);
    }
    EXPECT_GT(json_check::shared_stats().bytes, json_check::kSharedBudget / 2);
    EXPECT_EQ((*doc)[0], "held");  // dropped from the kept set, alive with its user
    auto reparsed = json_check::parse_shared("[\"held\", \"" + filler + "\"]", "h.json");
    ASSERT_TRUE(reparsed);
    EXPECT_NE(reparsed.value().get(), doc.get());
    EXPECT_EQ(*reparsed.value(), *doc);

    // A document larger than the whole budget is handed out and not kept.
    const std::string huge = "[\"" + std::string(json_check::kSharedBudget, 'y') + "\"]";
    const auto before = json_check::shared_stats();
    auto big = json_check::parse_shared(huge, "big.json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big.value()->at(0).get_ref<const std::string&>().size(), json_check::kSharedBudget);
    EXPECT_EQ(json_check::shared_stats().documents, before.documents);
}

// The estimate counts what a document holds on the heap: a member, an element and a long string
// each add to it.
TEST(SharedJson, DocumentBytesGrowWithWhatTheDocumentHolds) {
    using nlohmann::json;
    const size_t empty = json_check::document_bytes(json::parse("{}"));
    const size_t one = json_check::document_bytes(json::parse(R"({"a": 1})"));
    const size_t two = json_check::document_bytes(json::parse(R"({"a": 1, "b": [1, 2, 3]})"));
    const size_t text = json_check::document_bytes(json::parse(R"({"a": ")" + std::string(1000, 'z') + "\"}"));
    EXPECT_LT(empty, one);
    EXPECT_LT(one + 3 * sizeof(json), two);
    EXPECT_GT(text, one + 1000);
}

// A scene file written again between two loads loads its new objects: documents are found by
// their text, never by the file's path.
TEST(SharedJson, ASceneFileChangedOnDiskLoadsItsNewContents) {
    SceneHarness h;
    const fs::path file = fs::path(h.data_dir()) / "changing.json";
    auto write = [&](const std::string& id) {
        std::ofstream(file) << R"({"objects": [{"id": ")" << id << R"(", "name": ")" << id
                            << R"("}]})";
    };
    write("first");
    ASSERT_TRUE(h.load_file(file.string())) << h.last_error();
    EXPECT_NE(h.object("first"), nullptr);
    write("second");
    ASSERT_TRUE(h.load_file(file.string())) << h.last_error();
    EXPECT_NE(h.object("second"), nullptr);
}
