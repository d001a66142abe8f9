/*
 * Fills a ScaleItem from a JSON object, passing each value to the reader for its field's type and
 * stopping at the first error.
 */
#include "shop/ScaleItem.h"

#include <nlohmann/json.hpp>

Status kv::FieldTraits<ScaleItem>::read(const nlohmann::json& j, ScaleItem& v, LoadContext& c) {
    if (!j.is_object())
        return Error{
            "a scale item is {\"enabled\": ..., \"scaleNormal\": ..., \"scaleTo\": ..., "
            "\"time\": ...}"};
    // Keys that are absent leave their fields alone: {"scaleTo": 1.5} read into a default item
    // keeps enabled false and time 0.3.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        Status s = Ok{};
        if (key == "enabled")
            s = FieldTraits<bool>::read(*it, v.enabled, c);
        else if (key == "scaleNormal")
            s = FieldTraits<float>::read(*it, v.scaleNormal, c);
        else if (key == "scaleTo")
            s = FieldTraits<float>::read(*it, v.scaleTo, c);
        else if (key == "time")
            s = FieldTraits<float>::read(*it, v.time, c);
        else
            s = Error{"unknown field (enabled, scaleNormal, scaleTo or time)"};
        // The key goes in front of the message, so a misspelt "scale" reports "scale: unknown
        // field (...)".
        if (!s) return Error{key + ": " + s.error()};
    }
    return Ok{};
}
