#pragma once
// LineRenderer: a thick polyline drawn as a ribbon facing the camera. Points are in world space,
// or in the object's local space when use_world_space is off (they then follow the object).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/LiveList.h"

namespace kv {

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;  // scene-set
    float width = 0.1f;  // scene-set
    Vec4 color{1.0f};  // scene-set
    bool loop = false;  // scene-set
    bool use_world_space = true;  // scene-set

    static void describe(TypeInfo<LineRenderer>& t);

    int position_count() const { return int(positions.size()); }
    void set_position_count(int n) { positions.resize(n < 0 ? 0 : size_t(n)); }
    /// Sets point i; an index outside 0..position_count()-1 is ignored.
    void set_position(int i, const Vec3& p);
    /// Point i in world space (0 for an index outside the list).
    Vec3 world_position(int i) const;

    /// Every active, enabled line renderer of the current world, for the render system.
    static LiveList<LineRenderer>& live();

protected:
    void on_activation_changed(bool active) override;

private:
    int live_index_ = -1;
};

}  // namespace kv
