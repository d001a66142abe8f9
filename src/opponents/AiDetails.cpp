/*
 * Reads one opponent identity from JSON; either key may be absent, which leaves that member at its
 * default, and a failed member's error is prefixed with its key.
 */
#include "opponents/AiDetails.h"

#include <nlohmann/json.hpp>

#include "game/EngineNames.h"
#include "platform/core/Assets.h"

Status kv::FieldTraits<AiDetails>::read(const nlohmann::json& j, AiDetails& v, LoadContext& c) {
    if (!j.is_object()) return Error{"expected {\"name\": text, \"flag\": picture path}"};
    // Filled aside and moved over at the end, so a failed read leaves v untouched.
    AiDetails out;
    if (j.contains("name")) {
        Status s = FieldTraits<std::string>::read(j["name"], out.name, c);
        if (!s) return Error{"name: " + s.error()};
    }
    if (j.contains("flag")) {
        Status s = FieldTraits<std::shared_ptr<Sprite>>::read(j["flag"], out.flag, c);
        if (!s) return Error{"flag: " + s.error()};
    }
    v = std::move(out);
    return Ok{};
}
