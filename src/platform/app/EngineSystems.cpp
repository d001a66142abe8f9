#include "platform/app/App.h"
#include "platform/app/FrameLoop.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderTypes.h"

// Each engine module registers its component types here and hooks its systems into the frame
// loop at the phase its work belongs to (the order itself is FrameLoop's).

void register_engine_types(Registry& r) {
    register_core_types(r);
    register_render_types(r);
}

void install_engine_systems(FrameLoop& loop) {
    (void)loop;
}
