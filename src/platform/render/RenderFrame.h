#pragma once
// What one 3D frame shows: filled in by the scene walk each frame, drawn by Renderer::render.
#include <cstdint>
#include <vector>

#include "platform/render/CameraView.h"

namespace kv {

/// A mesh registered with the renderer; 0 is none.
struct MeshId {
    uint32_t value = 0;
    bool valid() const { return value != 0; }
    bool operator==(const MeshId& o) const { return value == o.value; }
    bool operator!=(const MeshId& o) const { return value != o.value; }
};

/// A material registered with the renderer; 0 is none (drawn with the fallback material).
struct MaterialId {
    uint32_t value = 0;
    bool valid() const { return value != 0; }
    bool operator==(const MaterialId& o) const { return value == o.value; }
    bool operator!=(const MaterialId& o) const { return value != o.value; }
};

struct DirectionalLight {
    Vec3 direction{-0.35f, -0.8f, 0.5f};  // the way the light travels; need not be unit length
    Vec3 color{1.0f, 0.96f, 0.88f};  // warm sunlight
    float intensity = 1.0f;
    bool shadows = true;
    float shadow_strength = 0.6f;  // 0: shadows invisible, 1: no direct light in shadow
    float shadow_distance = 40.0f;  // shadows are drawn this far from the camera
};

struct SkyGradient {
    Vec3 top{0.33f, 0.62f, 0.95f};
    Vec3 horizon{0.80f, 0.90f, 0.98f};
    Vec3 ground{0.58f, 0.76f, 0.93f};  // below the horizon
};

struct Fog {
    bool enabled = true;
    Vec3 color{0.80f, 0.90f, 0.98f};  // match the sky's horizon so far objects melt into it
    float start = 40.0f;  // distance from the camera
    float end = 160.0f;
};

/// Hemisphere ambient: surfaces facing up get `sky`, facing down get `ground`.
struct Ambient {
    Vec3 sky{0.40f, 0.44f, 0.52f};
    Vec3 ground{0.26f, 0.24f, 0.22f};
};

struct DrawItem {
    MeshId mesh;
    MaterialId material;
    uint32_t submesh = 0;
    Mat4 model{1.0f};
    float blend_weight = 0.0f;  // 0..100, the mesh's blend shape
    Vec4 color{1.0f};  // multiplies the material's colour for this item only
    bool cast_shadows = true;  // and the material casts too
};

/// A polyline drawn as a flat ribbon facing the camera.
struct LineStrip {
    std::vector<Vec3> points;
    float width = 0.1f;  // world units
    Vec4 color{1.0f};
    bool loop = false;  // join the last point back to the first
};

struct RenderFrame {
    CameraView camera;
    DirectionalLight light;
    SkyGradient sky;
    Fog fog;
    Ambient ambient;
    std::vector<DrawItem> items;
    std::vector<LineStrip> lines;

    /// Empties the item and line lists, keeping their storage for the next frame.
    void clear_lists() {
        items.clear();
        lines.clear();
    }
};

}  // namespace kv
