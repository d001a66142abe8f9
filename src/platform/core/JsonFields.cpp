#include "platform/core/JsonFields.h"

#include <fmt/format.h>
#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <list>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace kv {

namespace json_check {

namespace {
// The deepest nesting of arrays and objects in a JSON text, counted without parsing it, so that
// a hostile file never reaches a recursive reader. Brackets inside strings do not count.
int nesting_depth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Texts simdjson could read otherwise than nlohmann: an escaped code point of the surrogate
// range (simdjson writes a lone one where nlohmann refuses it) and a minus zero without a point
// or exponent (nlohmann keeps it a signed integer, simdjson a plain 0). Either may sit in a
// string; such texts only take the slower way.
bool simdjson_may_differ(std::string_view text) {
    for (size_t i = text.find("\\u"); i != std::string_view::npos; i = text.find("\\u", i + 2))
        if (i + 2 < text.size() && (text[i + 2] == 'd' || text[i + 2] == 'D')) return true;
    for (size_t i = text.find("-0"); i != std::string_view::npos; i = text.find("-0", i + 2)) {
        const char next = i + 2 < text.size() ? text[i + 2] : ' ';
        if (next != '.' && next != 'e' && next != 'E') return true;
    }
    return false;
}

// simdjson's element as nlohmann's value, typed as nlohmann types a number: a whole number is
// unsigned unless negative, anything with a point or an exponent a double. Objects are
// nlohmann's sorted maps, a later duplicate key replacing an earlier one.
void to_nlohmann(simdjson::dom::element e, nlohmann::json& out) {
    using json = nlohmann::json;
    using simdjson::dom::element_type;
    switch (e.type()) {
        case element_type::ARRAY: {
            const simdjson::dom::array a = e.get_array().value_unsafe();
            out = json::array();
            auto& items = out.get_ref<json::array_t&>();
            items.reserve(a.size());
            for (simdjson::dom::element item : a) to_nlohmann(item, items.emplace_back());
            return;
        }
        case element_type::OBJECT: {
            const simdjson::dom::object o = e.get_object().value_unsafe();
            out = json::object();
            auto& members = out.get_ref<json::object_t&>();
            for (auto [key, value] : o) to_nlohmann(value, members[std::string(key)]);
            return;
        }
        case element_type::INT64: {
            const int64_t i = e.get_int64().value_unsafe();
            if (i < 0)
                out = json::number_integer_t(i);
            else
                out = json::number_unsigned_t(i);
            return;
        }
        case element_type::UINT64:
            out = json::number_unsigned_t(e.get_uint64().value_unsafe());
            return;
        case element_type::DOUBLE:
            out = json::number_float_t(e.get_double().value_unsafe());
            return;
        case element_type::STRING:
            out = std::string(e.get_string().value_unsafe());
            return;
        case element_type::BOOL:
            out = e.get_bool().value_unsafe();
            return;
        case element_type::NULL_VALUE:
            out = nullptr;
            return;
    }
}

bool floats(const nlohmann::json& v, size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!read(v[i], out[i]).empty()) return false;
    return true;
}
}  // namespace

std::string parse_into(const std::string& text, nlohmann::json& out) {
    // simdjson with the copy into nlohmann's document reads plain data about twice as fast as
    // nlohmann alone, and takes no text nested past kMaxDepth.
    // Whatever it leaves goes the old way: the nesting count, then nlohmann, whose answer
    // (document or refusal) is the one we keep.
    if (parse_with_simdjson(text, out)) return {};
    if (nesting_depth(text, kMaxDepth) > kMaxDepth)
        return fmt::format("nested deeper than {} levels", kMaxDepth);
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded()) return "not valid JSON";
    return {};
}

bool parse_with_simdjson(const std::string& text, nlohmann::json& out) {
    if (simdjson_may_differ(text)) return false;
    simdjson::dom::parser parser;
    // simdjson's depth counts the document as a level and an empty innermost array or object
    // as none: with kMaxDepth it takes no text nested deeper than kMaxDepth (and leaves some
    // of exactly kMaxDepth to the old way), so none deeper reaches the recursive to_nlohmann().
    if (parser.allocate(text.size(), kMaxDepth) != simdjson::SUCCESS) return false;
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) return false;
    nlohmann::json doc;
    to_nlohmann(root, doc);
    out = std::move(doc);
    return true;
}

Result<nlohmann::json> parse(const std::string& text, const std::string& file) {
    nlohmann::json j;
    if (std::string why = parse_into(text, j); !why.empty())
        return Error{fmt::format("{}: {}", file, why)};
    return j;
}

namespace {
// Documents already parsed, by their text. A document is a function of its text alone, so one
// kept for any world or thread is the right one for every other; the lock is for background
// loads, which parse on a worker thread.
struct Kept {
    std::string text;
    size_t hash;
    SharedJson doc;
    size_t bytes;  // the document's and the text's
};
struct SharedDocs {
    std::mutex mutex;
    std::list<Kept> recent;  // most recently used first
    std::unordered_multimap<size_t, std::list<Kept>::iterator> by_hash;
    size_t bytes = 0;
};
SharedDocs& shared_docs() {
    static SharedDocs docs;
    return docs;
}

size_t string_bytes(const std::string& s) {
    // libstdc++ keeps up to 15 characters inside the string itself.
    return s.capacity() > 15 ? s.capacity() + 1 : 0;
}
}  // namespace

size_t document_bytes(const nlohmann::json& doc) {
    using json = nlohmann::json;
    switch (doc.type()) {
        case json::value_t::string:
            return sizeof(std::string) + string_bytes(doc.get_ref<const std::string&>());
        case json::value_t::array: {
            const auto& a = doc.get_ref<const json::array_t&>();
            size_t n = sizeof(json::array_t) + (a.capacity() - a.size()) * sizeof(json);
            for (const json& v : a) n += sizeof(json) + document_bytes(v);
            return n;
        }
        case json::value_t::object: {
            // A std::map node: its links and colour, the key, the value.
            constexpr size_t kNode = 4 * sizeof(void*) + sizeof(std::string) + sizeof(json);
            size_t n = sizeof(json::object_t);
            for (const auto& [key, v] : doc.get_ref<const json::object_t&>())
                n += kNode + string_bytes(key) + document_bytes(v);
            return n;
        }
        case json::value_t::binary:
            return sizeof(json::binary_t) + doc.get_binary().capacity();
        default:
            return 0;  // held in the value itself
    }
}

Result<SharedJson> parse_shared(const std::string& text, const std::string& file) {
    SharedDocs& docs = shared_docs();
    const size_t hash = std::hash<std::string_view>{}(text);
    {
        std::lock_guard lock(docs.mutex);
        auto [first, last] = docs.by_hash.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            if (it->second->text != text) continue;
            docs.recent.splice(docs.recent.begin(), docs.recent, it->second);
            return it->second->doc;
        }
    }
    // Parsed outside the lock: another thread's load need not wait for this one.
    auto parsed = std::make_shared<nlohmann::json>();
    if (std::string why = parse_into(text, *parsed); !why.empty())
        return Error{fmt::format("{}: {}", file, why)};
    SharedJson doc = std::move(parsed);
    const size_t bytes = document_bytes(*doc) + text.size();
    if (bytes > kSharedBudget) return doc;  // used once and let go

    std::lock_guard lock(docs.mutex);
    auto [first, last] = docs.by_hash.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (it->second->text == text) return it->second->doc;  // another thread was first
    docs.recent.push_front({text, hash, doc, bytes});
    docs.by_hash.emplace(hash, docs.recent.begin());
    docs.bytes += bytes;
    while (docs.bytes > kSharedBudget) {
        auto oldest = std::prev(docs.recent.end());
        auto [f, l] = docs.by_hash.equal_range(oldest->hash);
        for (auto it = f; it != l; ++it)
            if (it->second == oldest) {
                docs.by_hash.erase(it);
                break;
            }
        docs.bytes -= oldest->bytes;
        docs.recent.erase(oldest);
    }
    return doc;
}

SharedStats shared_stats() {
    SharedDocs& docs = shared_docs();
    std::lock_guard lock(docs.mutex);
    return {docs.recent.size(), docs.bytes};
}

std::string read(const nlohmann::json& v, bool& out) {
    if (!v.is_boolean()) return "expected true or false";
    out = v.get<bool>();
    return {};
}

std::string read(const nlohmann::json& v, int64_t& out) {
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > uint64_t(INT64_MAX)) return "expected a whole number (an integer)";
        out = int64_t(v.get<uint64_t>());
        return {};
    }
    if (!v.is_number_integer()) return "expected a whole number (an integer)";
    out = v.get<int64_t>();
    return {};
}

std::string read(const nlohmann::json& v, int& out) {
    int64_t wide = 0;
    if (std::string why = read(v, wide); !why.empty()) return why;
    if (wide < INT_MIN || wide > INT_MAX)
        return fmt::format("expected a whole number (an integer) from {} to {}, not {}", INT_MIN,
                           INT_MAX, v.dump());
    out = int(wide);
    return {};
}

std::string read(const nlohmann::json& v, double& out) {
    if (!v.is_number()) return "expected a number";
    out = v.get<double>();
    return {};
}

std::string read(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return "expected a number";
    const float f = v.get<float>();
    if (!std::isfinite(f)) return fmt::format("expected a number, not {} (too large)", v.dump());
    out = f;
    return {};
}

std::string read(const nlohmann::json& v, std::string& out) {
    if (!v.is_string()) return "expected a string";
    out = v.get<std::string>();
    return {};
}

std::string read(const nlohmann::json& v, Vec2& out) {
    Vec2 r;
    if (!floats(v, 2, &r.x)) return "expected [x, y]";
    out = r;
    return {};
}
std::string read(const nlohmann::json& v, Vec3& out) {
    Vec3 r;
    if (!floats(v, 3, &r.x)) return "expected [x, y, z]";
    out = r;
    return {};
}
std::string read(const nlohmann::json& v, Vec4& out) {
    Vec4 r;
    if (!floats(v, 4, &r.x)) return "expected [x, y, z, w]";
    out = r;
    return {};
}

}  // namespace json_check

JsonFields::JsonFields(const nlohmann::json& object, std::string file, std::string where)
    : object_(object), file_(std::move(file)), where_(std::move(where)) {
    if (!object_.is_object()) error_ = fmt::format("{}: {}expected a JSON object", file_, where_);
}

bool JsonFields::has(const char* key) const {
    return object_.is_object() && object_.contains(key);
}

void JsonFields::fail(const std::string& key, const std::string& message) {
    if (error_.empty()) error_ = fmt::format("{}: field '{}{}': {}", file_, where_, key, message);
}

namespace {

bool read_floats(const nlohmann::json& v, size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!json_check::read(v[i], out[i]).empty()) return false;
    return true;
}

bool parse_hex_color(const std::string& s, Vec4& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i)
        c[i] = float(std::strtol(s.substr(1 + i * 2, 2).c_str(), nullptr, 16)) / 255.0f;
    out = Vec4(c[0], c[1], c[2], c[3]);
    return true;
}

}  // namespace

void JsonFields::get_color(const char* key, Vec4& out) {
    if (!has(key)) return;
    const auto& v = object_[key];
    constexpr const char* kExpected =
        "expected [r, g, b] or [r, g, b, a] with values in 0..1, or \"#rrggbb\"";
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
        if (!found) return fail(item.key(), "unknown field");
    }
}

}  // namespace kv
