#pragma once
// Light: the scene's directional light (the sun). It shines along its transform's forward
// vector. One per scene; the first active, enabled one is used.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/LiveList.h"

namespace kv {

class Light : public Component {
public:
    Vec3 color{1.0f, 0.96f, 0.88f};  // scene-set
    float intensity = 1.0f;  // scene-set
    bool shadows = true;  // scene-set
    float shadow_strength = 0.6f;  // scene-set
    float shadow_distance = 40.0f;  // scene-set: shadows are drawn this far from the camera
    // Hemisphere ambient: what surfaces facing up and facing down get besides the sun.
    Vec3 ambient_sky{0.40f, 0.44f, 0.52f};  // scene-set
    Vec3 ambient_ground{0.26f, 0.24f, 0.22f};  // scene-set

    static void describe(TypeInfo<Light>& t);

    /// The light the scene is lit by (lowest instance id among active ones), or null.
    static Light* main();
    /// The way the light travels, unit length.
    Vec3 direction() const;

protected:
    void on_activation_changed(bool active) override;

private:
    int live_index_ = -1;
    static LiveList<Light>& live();
};

}  // namespace kv
