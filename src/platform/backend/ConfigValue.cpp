/*
 * Converts a stored JSON value to the type the caller asks for. A number or flag that cannot be
 * converted reads as zero or false, and exact_long is the one getter that tells such a failure
 * apart from a real 0.
 */
#include "platform/backend/ConfigValue.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace kv {

namespace {
// Accepts text only when strtoll consumes all of it: "42" gives 42, "42x" stops at the x and gives
// nothing.
std::optional<int64_t> parse_long(const std::string& s) {
    if (s.empty()) return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno == ERANGE || end != s.c_str() + s.size()) return std::nullopt;
    return int64_t(v);
}
}  // namespace

std::string ConfigValue::string_value() const {
    if (value_.is_string()) return value_.get<std::string>();
    if (source_ == ValueSource::static_value) return "";
    // Anything but text comes back as its JSON form, so the number 5 reads as "5".
    return value_.dump();
}

std::optional<int64_t> ConfigValue::exact_long() const {
    if (source_ == ValueSource::static_value) return 0;
    if (value_.is_number_integer()) {
        // An unsigned value above INT64_MAX does not fit the signed result.
        if (value_.is_number_unsigned() && value_.get<uint64_t>() > uint64_t(INT64_MAX))
            return std::nullopt;
        return value_.get<int64_t>();
    }
    if (value_.is_number_float()) {
        const double d = value_.get<double>();
        // 2^63 is exactly representable; anything at or past it is out of range.
        if (!std::isfinite(d) || d != std::floor(d) || d >= 9223372036854775808.0 ||
            d < -9223372036854775808.0)
            return std::nullopt;
        return int64_t(d);
    }
    if (value_.is_string()) return parse_long(value_.get<std::string>());
    if (value_.is_boolean()) return value_.get<bool>() ? 1 : 0;
    return std::nullopt;
}

int64_t ConfigValue::long_value() const {
    return exact_long().value_or(0);
}

double ConfigValue::double_value() const {
    if (value_.is_number()) return value_.get<double>();
    if (value_.is_boolean()) return value_.get<bool>() ? 1.0 : 0.0;
    if (value_.is_string()) {
        const std::string s = value_.get<std::string>();
        char* end = nullptr;
        const double d = std::strtod(s.c_str(), &end);
        if (!s.empty() && end == s.c_str() + s.size()) return d;
    }
    return 0.0;
}

bool ConfigValue::bool_value() const {
    if (value_.is_boolean()) return value_.get<bool>();
    if (value_.is_number()) return value_.get<double>() != 0.0;
    if (value_.is_string()) {
        const std::string s = value_.get<std::string>();
        // Only these exact spellings are true: the text "2" gives false, although the number 2
        // gives true.
        return s == "true" || s == "1" || s == "yes" || s == "on";
    }
    return false;
}

}  // namespace kv
