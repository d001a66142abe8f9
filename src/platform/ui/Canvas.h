#pragma once
// Canvas: the root of a tree of UI elements. A screen canvas covers the window: its reference
// resolution (540 x 960 by default) is scaled by the smaller of width / 540 and height / 960, so
// the whole reference area always fits and the canvas grows in units along the window's longer
// side; anchored elements follow the window's edges. A world canvas lies in its Transform's xy
// plane (one unit per world unit before the Transform's scale) and takes no pointer input.
// Canvases draw in sort_order, lowest first; a canvas below another canvas belongs to it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

enum class CanvasMode { screen = 0, world = 1 };

class Canvas : public Component {
public:
    int sort_order = 0;  // scene-set
    Vec2 reference_resolution{540.0f, 960.0f};  // scene-set
    CanvasMode mode = CanvasMode::screen;  // scene-set

    static void describe(TypeInfo<Canvas>& t);

    /// Pixels per canvas unit in a window of this size (1 for a world canvas).
    float scale_for(const Vec2& screen) const;
    /// The canvas's size in units in a window of this size (world canvas: its RectLayout's size).
    Vec2 size_for(const Vec2& screen) const;

    /// Every active, enabled canvas of the current world, in creation order (roots and nested
    /// ones).
    static std::vector<Canvas*> active_canvases();

protected:
    void on_activation_changed(bool active) override;
};

}  // namespace kv
