#pragma once
// The light's orthographic view for the shadow map: it covers the part of the camera's view
// within the shadow distance, and moves in whole texels so shadow edges do not shimmer.
#include "platform/render/RenderFrame.h"

namespace kv {

struct ShadowCamera {
    Mat4 view_projection{1.0f};
    float texel_size = 0.0f;  // world units per shadow-map texel

    /// Fits the light's view to the camera; `aspect` is width / height of the screen.
    static ShadowCamera fit(const CameraView& camera, float aspect, const DirectionalLight& light,
                            int resolution);
};

}  // namespace kv
