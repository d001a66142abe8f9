// Damaged and hostile data files: each gets one error line and a usable result, never an abort,
// a hang or a wrapped number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include "../audio/AudioTestUtil.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Assets.h"
#include "platform/core/JsonFields.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Trace.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Material.h"
#include "platform/geometry/Mesh.h"
#include "platform/geometry/MeshFile.h"
#include "platform/ui/InputField.h"
#include "support/ErrorLines.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace fs = std::filesystem;

namespace {
std::string nested(int depth) {
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}
fs::path temp_dir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("kv_damaged_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
}  // namespace

// A value of the wrong type where a loader read it with a default used to throw out of the game.
TEST(DamagedData, WrongTypesAreOneLineNotAnAbort) {
    struct Case {
        const char* what;
        std::function<std::string()> load;  // the error text, empty when it loaded
        const char* must_name;
    };
    const Case cases[] = {
        {"scene id", [] {
             SceneHarness h;
             h.load_text(R"({"objects": [{"id": 5, "name": 7}]})");
             return h.last_error();
         }, "id"},
        {"scene name", [] {
             SceneHarness h;
             h.load_text(R"({"objects": [{"id": "a", "name": ["x"]}]})");
             return h.last_error();
         }, "name"},
        {"input held", [] {
             auto s = ScriptedInput::parse(
                 R"({"events": [{"t": 0, "pointer": [1, 2], "held": "yes"}]})", "in.json");
             return s ? std::string() : s.error();
         }, "held"},
        {"animator parameter type", [] {
             auto c = AnimatorController::from_text(
                 R"({"parameters": [{"name": "p", "type": 3}], "states": [{"name": "s"}]})", "a");
             return c ? std::string() : c.error();
         }, "type"},
        {"animator transition from", [] {
             auto c = AnimatorController::from_text(
                 R"({"states": [{"name": "s", "clip": "anim/clips/pet_idle.json"}], "transitions": [{"from": 1, "to": "s", "exit_time": 1}]})",
                 "a");
             return c ? std::string() : c.error();
         }, "from"},
        {"mesh new_submesh", [] {
             auto m = MeshFile::parse(
                 nlohmann::json::parse(
                     R"({"parts": [{"shape": "box"}, {"shape": "box", "new_submesh": "yes"}]})"),
                 "m.json");
             return m ? std::string() : m.error();
         }, "new_submesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorLines errors;
        std::string e;
        ASSERT_NO_THROW(e = c.load());
        EXPECT_FALSE(e.empty());
        EXPECT_EQ(e.find('\n'), std::string::npos) << e;
        EXPECT_NE(e.find(c.must_name), std::string::npos) << e;
    }
}

// A whole number past int in a data file is refused, not wrapped (4294967299 used to become 3).
TEST(DamagedData, WholeNumbersOutsideIntAreRefusedNotWrapped) {
    SceneHarness h;
    ErrorLines errors;
    EXPECT_FALSE(h.load_text(
        R"({"objects": [{"id": "f", "components": [{"type": "InputField", "fields": {"character_limit": 4294967299}}]}]})"));
    EXPECT_NE(h.last_error().find("character_limit"), std::string::npos) << h.last_error();
    EXPECT_NE(h.last_error().find("4294967299"), std::string::npos) << h.last_error();
    int v = 7;
    EXPECT_FALSE(json_check::read(nlohmann::json(int64_t(1) << 31), v).empty());
    EXPECT_FALSE(json_check::read(nlohmann::json(uint64_t(-1)), v).empty());
    EXPECT_TRUE(json_check::read(nlohmann::json(-2147483648LL), v).empty());
    EXPECT_EQ(v, INT32_MIN);
}

// Nesting 100,000 deep overflowed the stack of the recursive readers; 10,000 deep scene children
// took minutes to activate. Every loader refuses past 64 levels with one line.
TEST(DamagedData, DeepNestingIsRefusedByEveryLoader) {
    ErrorLines errors;
    const std::string deep = nested(100000);
    EXPECT_FALSE(json_check::parse(deep, "x.json"));
    EXPECT_NE(json_check::parse(deep, "x.json").error().find("64"), std::string::npos);
    EXPECT_TRUE(json_check::parse(nested(64), "x.json"));
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(json_check::parse("{\"a\": \"" + std::string(1000, '[') + "\"}", "x.json"));

    SceneHarness h;
    std::string children = "{\"id\": \"c\"}";
    for (int i = 0; i < 10000; ++i) children = "{\"id\": \"c" + std::to_string(i) +
                                               "\", \"children\": [" + children + "]}";
    EXPECT_FALSE(h.load_text("{\"objects\": [" + children + "]}"));
    EXPECT_NE(h.last_error().find("nested deeper"), std::string::npos) << h.last_error();

    const fs::path dir = temp_dir("deep");
    std::ofstream(dir / "mesh.json") << "{\"primitive\": " << deep << "}";
    std::ofstream(dir / "settings.json") << "{\"a\": " << deep << "}";
    EXPECT_FALSE(MeshFile::load((dir / "mesh.json").string()));
    errors.lines.clear();
    Settings::load((dir / "settings.json").string());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("nested deeper"), std::string::npos) << errors.lines[0];
    Settings::set_json(nlohmann::json::object());
    fs::remove_all(dir);
}

// A folder where a file belongs used to abort the load ("Is a directory").
TEST(DamagedData, AFolderForAFileIsOneLineAndTheFallback) {
    const fs::path dir = temp_dir("folder");
    fs::create_directories(dir / "mesh.json");
    fs::create_directories(dir / "mat.json");
    ErrorLines errors;
    auto mesh = Mesh::load_asset((dir / "mesh.json").string());
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh.value()->missing);
    auto mat = Material::load_asset((dir / "mat.json").string());
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat.value()->name, "missing");
    ASSERT_EQ(errors.lines.size(), 2u);
    EXPECT_NE(errors.lines[0].find("not a regular file"), std::string::npos) << errors.lines[0];
    fs::remove_all(dir);
}

// A data file is read whole and unchanged whatever its size (empty, at and past the read
// buffer's size, binary); a missing file or a pipe is an error, and a pipe is never opened.
TEST(DamagedData, AFileIsReadWholeAndAMissingOneOrAPipeIsAnError) {
    const fs::path dir = temp_dir("read");
    for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097),
                        size_t(70001)}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 131 + 7) & 0xff);
        const fs::path file = dir / ("f" + std::to_string(size));
        std::ofstream(file, std::ios::binary) << bytes;
        auto text = Assets::read_text(file.string());
        ASSERT_TRUE(text) << text.error();
        EXPECT_EQ(text.value(), bytes);
    }
    auto missing = Assets::read_text((dir / "none.json").string());
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("cannot open"), std::string::npos) << missing.error();
    const fs::path pipe = dir / "pipe.json";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    auto piped = Assets::read_text(pipe.string());  // would block if it were opened
    ASSERT_FALSE(piped);
    EXPECT_NE(piped.error().find("not a regular file"), std::string::npos) << piped.error();
    fs::remove_all(dir);
}

// Every asset path, whatever kind of asset it names, stays inside the assets folder.
TEST(DamagedData, AssetPathsStayInsideTheAssetsFolder) {
    for (const char* bad : {"/etc/passwd", "../x.png", "sprites/../../x.png", "\\x.png"})
        EXPECT_FALSE(Assets::path_under("assets", bad)) << bad;
    EXPECT_TRUE(Assets::path_under("assets", "sprites/coin.png"));
    const std::string root = fs::absolute("assets").lexically_normal().string();
    EXPECT_TRUE(Assets::path_under("assets", root + "/sprites/coin.png"));
    EXPECT_FALSE(Assets::path_under("assets", root + "x/coin.png"));
    EXPECT_FALSE(Assets::path_under("assets", root + "/../coin.png"));
}

// Bytes that are not UTF-8 (a stored value, a PNG's chunk name) used to make the trace throw.
TEST(DamagedData, TheTraceAndTheLogReplaceBytesThatAreNotUtf8) {
    const fs::path dir = temp_dir("utf8");
    ASSERT_TRUE(Trace::open((dir / "t.jsonl").string()));
    ErrorLines errors;
    ASSERT_NO_THROW(Log::errorf("stored value {}", std::string("ab\xff\xfe" "c\xc3")));
    ASSERT_NO_THROW(Trace::event("x", {{"scene", std::string("\x80")}}));
    Trace::close();
    std::ifstream in(dir / "t.jsonl");
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        auto j = nlohmann::json::parse(line);
        EXPECT_TRUE(j.is_object());
    }
    EXPECT_EQ(lines, 2);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0], "stored value ab\xef\xbf\xbd\xef\xbf\xbd" "c\xef\xbf\xbd");
    EXPECT_EQ(Log::valid_utf8("h\xc3\xa9 \xe2\x82\xac"), "h\xc3\xa9 \xe2\x82\xac");
    fs::remove_all(dir);
}

// A million bad entries wrote a million lines; now a kind of line is shown a few times and then
// counted, values are cut, and the file is capped and rotated.
TEST(DamagedData, LogFloodsAreFoldedCutAndCapped) {
    const fs::path dir = temp_dir("flood");
    const std::string file = (dir / "kestrovan.log").string();
    ErrorLines errors;
    Log::open_file(file);
    for (int i = 0; i < 100000; ++i) Log::errorf("settings entry {} is bad", i);
    EXPECT_LE(errors.lines.size(), size_t(Log::kRepeatsShown + 5));
    EXPECT_NE(errors.lines.back().find("so far"), std::string::npos) << errors.lines.back();
    errors.lines.clear();
    Log::errorf("value {}", std::string(100000, 'v'));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_LT(errors.lines[0].size(), Log::kMaxValueChars + 60);
    for (int i = 0; i < 3000; ++i) Log::errorf("{} {}", i, std::string(190, 'x'));
    Log::open_file("");
    EXPECT_LE(int64_t(fs::file_size(file)), Log::kMaxFileBytes);
    for (int i = 0; i < 8000; ++i) Log::error(std::to_string(i) + std::string(190, 'y'));
    Log::open_file(file);
    for (int i = 0; i < 8000; ++i) Log::error(std::to_string(i) + std::string(190, 'z'));
    Log::open_file("");
    EXPECT_LE(int64_t(fs::file_size(file)), Log::kMaxFileBytes);
    EXPECT_TRUE(fs::exists(file + ".1"));
    EXPECT_LE(int64_t(fs::file_size(file + ".1")), Log::kMaxFileBytes);
    fs::remove_all(dir);
}

// A WAV cut short used to load silently and play shorter.
TEST(DamagedData, AWavCutShortSaysSoInOneLine) {
    const fs::path dir = temp_dir("wav");
    const std::string whole = (dir / "whole.wav").string(), cut = (dir / "cut.wav").string();
    std::vector<float> samples(44100, 0.25f);
    audio_test::write_wav(whole, samples, 1, 44100);
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    audio_test::write_bytes(cut, bytes.substr(0, bytes.size() / 2));
    ErrorLines errors;
    auto full_clip = AudioClip::load(whole);
    ASSERT_TRUE(full_clip);
    EXPECT_TRUE(errors.lines.empty());
    auto short_clip = AudioClip::load(cut);
    ASSERT_TRUE(short_clip);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("cut short"), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("cut.wav"), std::string::npos) << errors.lines[0];
    EXPECT_LT(short_clip.value()->frames(), full_clip.value()->frames());
    fs::remove_all(dir);
}
