#pragma once
// How a surface looks: colour, optional texture and tint, and a few switches. Materials are
// assets (JSON); the renderer takes them by id once registered.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kv {

class Material {
public:
    std::string name;
    Vec4 color{1.0f};  // base colour; alpha is opacity when transparent
    std::string texture;  // image path, relative to the asset root; empty for none
    Vec4 tint{1.0f};  // multiplies colour and texture (skins, flashes)
    Vec2 tiling{1.0f};  // texture coordinate scale
    Vec2 offset{0.0f};  // texture coordinate offset
    bool unlit = false;  // colour as is, no light or shadow
    bool transparent = false;  // alpha-blended, drawn back to front after opaque surfaces
    bool double_sided = false;
    bool cast_shadows = true;
    bool receive_shadows = true;

    /// Colour times tint: what the surface shows without its texture.
    Vec4 final_color() const { return color * tint; }

    /// Reads a material object; `file` names the asset in the error line. The name defaults to
    /// the file's stem.
    static Result<Material> from_json(const nlohmann::json& json, const std::string& file);
    /// Reads a material asset file.
    static Result<Material> load(const std::string& path);
    /// Asset loader (Assets::load<Material> by path, Assets::load_resource<Material> by name):
    /// never fails; a missing or broken file logs one error line and yields the fallback.
    static Result<std::shared_ptr<Material>> load_asset(const std::string& file);
    /// The material shown when one is missing or broken: plain, unlit magenta.
    static Material fallback();
    /// The asset form, readable by from_json.
    nlohmann::json to_json() const;
};

}  // namespace kv
