/*
 * Converts materials between JSON and memory. load() reads and parses a file, then from_json()
 * fills a default material field by field; both return errors to the caller. load_asset() wraps
 * them for callers that need something to draw, logging the error and giving the fallback instead.
 */
#include "platform/render/Material.h"

#include <fmt/format.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/JsonFields.h"

namespace kv {

Result<Material> Material::from_json(const nlohmann::json& json, const std::string& file) {
    Material m;
    // Set before the fields are read, so that the file's stem stands when the JSON gives no name.
    m.name = std::filesystem::path(file).stem().string();
    JsonFields f(json, file);
    // A new field needs its key in this list, a read below and a line in to_json(), or saved
    // materials will not load back whole.
    f.reject_unknown({"name", "color", "texture", "tint", "tiling", "offset", "unlit",
                      "transparent", "double_sided", "cast_shadows", "receive_shadows"});
    f.get("name", m.name);
    f.get_color("color", m.color);
    f.get("texture", m.texture);
    f.get_color("tint", m.tint);
    f.get("tiling", m.tiling);
    f.get("offset", m.offset);
    f.get("unlit", m.unlit);
    f.get("transparent", m.transparent);
    f.get("double_sided", m.double_sided);
    f.get("cast_shadows", m.cast_shadows);
    f.get("receive_shadows", m.receive_shadows);
    // One test after all the reads covers them together, so a partly filled material is not
    // returned.
    if (!f.ok()) return Error{f.error()};
    return m;
}

Result<Material> Material::load(const std::string& path) {
    auto text = Assets::read_text(path);
    if (!text) return Error{text.error()};
    auto json = json_check::parse(text.value(), path);
    if (!json) return Error{json.error()};
    return from_json(json.value(), path);
}

Result<std::shared_ptr<Material>> Material::load_asset(const std::string& file) {
    Result<Material> m = load(file);
    if (m) return std::make_shared<Material>(std::move(m.value()));
    Log::error(m.error());
    return std::make_shared<Material>(fallback());
}

Material Material::fallback() {
    Material m;
    m.name = "missing";
    m.color = Vec4(1.0f, 0.0f, 1.0f, 1.0f);
    // Unlit, so the magenta shows at full strength in any lighting.
    m.unlit = true;
    return m;
}

nlohmann::json Material::to_json() const {
    // Works for both Vec2 and Vec4, since length() is the number of components and not the
    // magnitude.
    auto vec = [](const auto& v) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < v.length(); ++i) a.push_back(v[i]);
        return a;
    };
    nlohmann::json j;
    j["name"] = name;
    j["color"] = vec(color);
    // Left out when empty; reading back then keeps the default, which is also empty.
    if (!texture.empty()) j["texture"] = texture;
    j["tint"] = vec(tint);
    j["tiling"] = vec(tiling);
    j["offset"] = vec(offset);
    j["unlit"] = unlit;
    j["transparent"] = transparent;
    j["double_sided"] = double_sided;
    j["cast_shadows"] = cast_shadows;
    j["receive_shadows"] = receive_shadows;
    return j;
}

}  // namespace kv
