#pragma once
// Registration of the render module's component types.

namespace kv {

class Registry;

/// Registers MeshRenderer, SkinnedMeshRenderer, LineRenderer, Camera and Light.
void register_render_types(Registry& r);

}  // namespace kv
