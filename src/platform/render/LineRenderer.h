#pragma once
// LineRenderer: a thick polyline through world-space points, drawn as a ribbon facing the camera.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;  // scene-set
    float width = 0.1f;           // scene-set
    Vec4 color{1.0f};             // scene-set
    bool loop = false;            // scene-set

    static void describe(TypeInfo<LineRenderer>& t);

    int position_count() const { return int(positions.size()); }
    void set_position_count(int n) { positions.resize(n < 0 ? 0 : size_t(n)); }
    void set_position(int i, const Vec3& p);
};
