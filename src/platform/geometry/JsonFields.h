#pragma once
// Reads optional, typed fields of one JSON object and keeps the first error as a single line
// naming the file and the field. Absent fields leave the output untouched (the default).
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Math.h"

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

    void get(const char* key, bool& out);
    void get(const char* key, int& out);
    void get(const char* key, float& out);
    void get(const char* key, std::string& out);
    void get(const char* key, Vec2& out);
    void get(const char* key, Vec3& out);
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
