// The quick JSON reader against the library: it never reads a text the library refuses, and what
// it reads is the library's document, value types and doubles to the bit.
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/core/JsonFields.h"
#include "platform/core/JsonQuickReader.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    json quick;
    if (!quick_read_json(text, quick, json_check::kMaxDepth)) return 0;
    const json lib = json::parse(text.begin(), text.end(), nullptr, false);
    if (lib.is_discarded() || !same(quick, lib)) std::abort();
    return 0;
}
