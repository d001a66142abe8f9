// simdjson's reading of a data file against nlohmann/json's: it never takes a text nlohmann
// refuses or nested past the limit, and what it reads is nlohmann's document, value types and
// doubles to the bit.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/JsonFields.h"

using namespace kv;
using nlohmann::json;

namespace {

bool same(const json& a, const json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !same(*ia, *ib)) return false;
        return true;
    }
    return a == b;
}

// How deep arrays and objects nest in a document (a scalar is 0).
int depth(const json& v) {
    if (!v.is_structured()) return 0;
    int deepest = 0;
    for (const json& item : v) deepest = std::max(deepest, depth(item));
    return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    json fast;
    if (!json_check::parse_with_simdjson(text, fast)) return 0;
    const json lib = json::parse(text, nullptr, false);
    if (lib.is_discarded() || !same(fast, lib)) std::abort();
    // It also keeps to the nesting limit, which the texts it takes are never counted against.
    if (depth(lib) > json_check::kMaxDepth) std::abort();
    return 0;
}
