#pragma once
// ConfigValue: one remote-configuration value as the game reads it, with where it came from.
// Values are JSON as fetched (text, number, true/false, or anything else a source served); a
// missing value reads as the type's zero.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace kv {

enum class ValueSource { remote, default_value, static_value };

class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(nlohmann::json value, ValueSource source)
        : value_(std::move(value)), source_(source) {}

    ValueSource source() const { return source_; }
    std::string string_value() const;
    /// The value as a 64-bit integer; 0 when it is no whole number within range.
    int64_t long_value() const;
    double double_value() const;
    bool bool_value() const;
    /// The value as a 64-bit integer when it is exactly one (a whole number within range, or
    /// text holding one); nothing otherwise. A missing value is 0.
    std::optional<int64_t> exact_long() const;

private:
    nlohmann::json value_;
    ValueSource source_ = ValueSource::static_value;
};

}  // namespace kv
