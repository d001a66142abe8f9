/*
 * Copies optional fields of one JSON object into the caller's variables, checking each type before
 * writing. A getter returns at once when its key is absent, sends a wrong value to fail(), and
 * assigns the output only after the whole value has passed. An error does not stop later calls, so
 * a caller can read all its fields and test ok() once at the end.
 */
#include "platform/geometry/JsonFields.h"

#include <fmt/format.h>

#include <cctype>
#include <cstdlib>

JsonFields::JsonFields(const nlohmann::json& object, std::string file, std::string where)
    : object_(object), file_(std::move(file)), where_(std::move(where)) {
    // Built from the members, as both parameters have been moved from. With a non-object, has() is
    // always false, so the getters do nothing and this error stays.
    if (!object_.is_object()) error_ = fmt::format("{}: {}expected a JSON object", file_, where_);
}

bool JsonFields::has(const char* key) const {
    return object_.is_object() && object_.contains(key);
}

void JsonFields::fail(const std::string& key, const std::string& message) {
    // Later errors are dropped. With where_ "parts[2]." and key "size", the line names
    // 'parts[2].size'.
    if (error_.empty()) error_ = fmt::format("{}: field '{}{}': {}", file_, where_, key, message);
}

void JsonFields::get(const char* key, bool& out) {
    if (!has(key)) return;
    const auto& v = object_[key];
    if (!v.is_boolean()) return fail(key, "expected true or false");
    out = v.get<bool>();
}

void JsonFields::get(const char* key, int& out) {
    if (!has(key)) return;
    const auto& v = object_[key];
    // A value written as 3.0 is parsed as floating point and refused.
    if (!v.is_number_integer()) return fail(key, "expected a whole number");
    out = v.get<int>();
}

void JsonFields::get(const char* key, float& out) {
    if (!has(key)) return;
    const auto& v = object_[key];
    if (!v.is_number()) return fail(key, "expected a number");
    out = v.get<float>();
}

void JsonFields::get(const char* key, std::string& out) {
    if (!has(key)) return;
    const auto& v = object_[key];
    if (!v.is_string()) return fail(key, "expected a string");
    out = v.get<std::string>();
}

namespace {

// A wrong size writes nothing, but a bad element leaves the earlier ones in `out`, so callers pass
// a temporary.
bool read_floats(const nlohmann::json& v, size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

bool parse_hex_color(const std::string& s, Vec4& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    float c[4] = {0, 0, 0, 1};
    // Takes two digits per channel: "#ff8000" gives 1, 128/255 and 0, then stops at i = 3 (7 < 7
    // fails), so alpha keeps its 1.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i)
        c[i] = float(std::strtol(s.substr(1 + i * 2, 2).c_str(), nullptr, 16)) / 255.0f;
    out = Vec4(c[0], c[1], c[2], c[3]);
    return true;
}

}  // namespace

void JsonFields::get(const char* key, Vec2& out) {
    if (!has(key)) return;
    Vec2 v;
    if (!read_floats(object_[key], 2, &v.x)) return fail(key, "expected [x, y]");
    out = v;
}

void JsonFields::get(const char* key, Vec3& out) {
    if (!has(key)) return;
    Vec3 v;
    if (!read_floats(object_[key], 3, &v.x)) return fail(key, "expected [x, y, z]");
    out = v;
}

void JsonFields::get_color(const char* key, Vec4& out) {
    if (!has(key)) return;
    const auto& v = object_[key];
    constexpr const char* kExpected =
        "expected [r, g, b] or [r, g, b, a] with values in 0..1, or \"#rrggbb\"";
    // Ones give a three-element array an alpha of 1. A four-element array fails the first read on
    // size alone, leaving c untouched for the second.
    Vec4 c(1.0f);
    if (v.is_string()) {
        if (!parse_hex_color(v.get<std::string>(), c)) return fail(key, kExpected);
    } else if (!(v.is_array() && (read_floats(v, 3, &c.x) || read_floats(v, 4, &c.x)))) {
        return fail(key, kExpected);
    }
    for (int i = 0; i < 4; ++i)
        if (c[i] < 0.0f || c[i] > 1.0f) return fail(key, kExpected);
    out = c;
}

void JsonFields::get_numbers(const char* key, std::vector<double>& out) {
    if (!has(key)) return;
    const auto& v = object_[key];
    if (!v.is_array()) return fail(key, "expected an array of numbers");
    std::vector<double> values;
    values.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number())
            return fail(key, fmt::format("element {} is not a number", i));
        values.push_back(v[i].get<double>());
    }
    out = std::move(values);
}

void JsonFields::reject_unknown(std::initializer_list<const char*> known) {
    if (!object_.is_object()) return;
    for (const auto& item : object_.items()) {
        bool found = false;
        for (const char* k : known) found = found || item.key() == k;
        // Stops at the first unknown key; an error already recorded by a getter still wins.
        if (!found) return fail(item.key(), "unknown field");
    }
}
