/*
 * Adds the render module's component types to a registry, each under its class name as a string; a
 * further type needs its own line here and its header included above.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace kv {

void register_render_types(Registry& r) {
    r.add<MeshRenderer>("MeshRenderer");
    r.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    r.add<LineRenderer>("LineRenderer");
    r.add<Camera>("Camera");
    r.add<Light>("Light");
}

}  // namespace kv
