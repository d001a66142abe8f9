#pragma once
// The one checked way to read typed values out of data files (JSON).
//
// JsonFields reads optional, typed fields of one JSON object and keeps the first error as a
// single line naming the file, the field and the type it wanted. Absent fields leave the output
// untouched (the default). The free functions below are the typed checks it is built on; every
// other reader of JSON data (scene fields, settings) goes through them too, so that a value of the
// wrong type, or a whole number outside `int`, is refused the same way everywhere instead of
// throwing or wrapping.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kv {

namespace json_check {
/// Nesting deeper than this is refused before a file is parsed; our data needs a handful.
constexpr int kMaxDepth = 64;

/// Parses JSON text into `out`; returns why it was refused (invalid, or nested past kMaxDepth),
/// or an empty text.
std::string parse_into(const std::string& text, nlohmann::json& out);
/// Parses a data file's text; refuses invalid JSON and nesting past kMaxDepth with one line
/// naming the file.
Result<nlohmann::json> parse(const std::string& text, const std::string& file);

/// simdjson's reading of `text` as nlohmann's document. False (and `out` untouched) for a text
/// simdjson refuses, one nested past kMaxDepth, or one the two libraries could read differently
/// (an escaped surrogate, a whole-number minus zero); parse_into leaves those to nlohmann.
bool parse_with_simdjson(const std::string& text, nlohmann::json& out);

/// A parsed document shared by every reader of the same text; nobody may change it.
using SharedJson = std::shared_ptr<const nlohmann::json>;
/// Parses like `parse`, but a text seen before (the very same characters, whatever file it came
/// from) hands back the document parsed then: scenes and prefabs are read again on every load.
/// A changed text is always parsed anew. The documents kept for this are bounded
/// (kSharedBudget, least recently used dropped first); one in use stays alive with its users.
Result<SharedJson> parse_shared(const std::string& text, const std::string& file);
/// The bytes the kept documents may take, as estimated by document_bytes.
constexpr size_t kSharedBudget = size_t(4) << 20;
/// About how many heap bytes a document takes (its values, object members, strings).
size_t document_bytes(const nlohmann::json& doc);
/// How many documents are kept and the bytes they take, for tests and benchmarks.
struct SharedStats {
    size_t documents = 0, bytes = 0;
};
SharedStats shared_stats();

// Each check returns an empty text when `v` holds a value of the type, else what was wanted
// ("expected a string"). Whole numbers outside the target type are refused, never wrapped.
std::string read(const nlohmann::json& v, bool& out);
std::string read(const nlohmann::json& v, int& out);
std::string read(const nlohmann::json& v, int64_t& out);
std::string read(const nlohmann::json& v, float& out);
std::string read(const nlohmann::json& v, double& out);
std::string read(const nlohmann::json& v, std::string& out);
std::string read(const nlohmann::json& v, Vec2& out);
std::string read(const nlohmann::json& v, Vec3& out);
std::string read(const nlohmann::json& v, Vec4& out);
}  // namespace json_check

class JsonFields {
public:
    /// `where` prefixes field names in errors, e.g. "parts[2]."; the object must outlive this.
    JsonFields(const nlohmann::json& object, std::string file, std::string where = "");

    /// True while no field has failed.
    bool ok() const { return error_.empty(); }
    /// The first error line.
    const std::string& error() const { return error_; }
    /// True when the object has this field.
    bool has(const char* key) const;

    template <typename T>
    void get(const char* key, T& out) {
        if (!has(key)) return;
        T v = out;
        std::string why = json_check::read(object_[key], v);
        if (!why.empty()) return fail(key, why);
        out = v;
    }
    /// A colour: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    void get_color(const char* key, Vec4& out);
    /// A flat array of numbers.
    void get_numbers(const char* key, std::vector<double>& out);
    /// Records an error for the first field not in `known` (catches misspelt names).
    void reject_unknown(std::initializer_list<const char*> known);
    /// Records an error about a field.
    void fail(const std::string& key, const std::string& message);

private:
    const nlohmann::json& object_;
    std::string file_;
    std::string where_;
    std::string error_;
};

}  // namespace kv
