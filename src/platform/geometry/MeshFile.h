#pragma once
// Our mesh asset format (JSON, under assets/meshes/). A file holds either raw arrays:
//   {"positions": [x, y, z, ...], "normals": [...], "uvs": [u, v, ...], "indices": [...],
//    "submeshes": [[first_index, index_count], ...]}
// or a composite of primitives, each moved into place:
//   {"parts": [{"shape": "cylinder", "radius": 0.1, "height": 1, "position": [0, 0.5, 0],
//               "rotation": [0, 0, 90], "scale": [1, 1, 1], "new_submesh": false}, ...]}
// or one primitive with its shape fields: {"primitive": "capsule", "radius": 0.4}.
// Any form may add a blend shape: {"blend_shape": {"name": "mass", "deltas": [...]}} or a
// generated widening, {"blend_shape": {"name": "mass", "widen": 0.4}}. Normals are computed when
// a raw file leaves them out.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/Result.h"
#include "platform/geometry/Mesh.h"

namespace kv {

class MeshFile {
public:
    /// Builds a mesh from the JSON form; `file` names the asset in the error line.
    static Result<Mesh> parse(const nlohmann::json& json, const std::string& file);
    /// Reads a mesh asset file.
    static Result<Mesh> load(const std::string& path);
    /// The raw-array form of a mesh, readable by parse.
    static nlohmann::json to_json(const Mesh& mesh);
};

}  // namespace kv
