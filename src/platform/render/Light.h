#pragma once
// Light: the scene's directional light (the sun). It shines along its transform's forward
// vector. One per scene; the first enabled one is used.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

class Light : public Component {
public:
    Vec3 color{1.0f, 0.96f, 0.88f};  // scene-set
    float intensity = 1.0f;          // scene-set
    bool shadows = true;             // scene-set
    float shadow_strength = 0.6f;    // scene-set

    static void describe(TypeInfo<Light>& t);
};
