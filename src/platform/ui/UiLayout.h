#pragma once
// UiLayout: computes where UI elements lie, from their RectLayouts, Transforms and canvases.
// Pure queries over the current scene; nothing is cached between calls.
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiBox.h"

namespace kv {

class Canvas;
class GameObject;

/// One laid-out element. Valid until the scene changes; do not store.
struct UiNode {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;  // the root canvas the element belongs to
    UiBox rect;  // canvas units, y up (corners ordered)
    Vec2 corner{0.0f};  // canvas position of the rect's local bottom-left corner
    Vec2 extent{0.0f};  // signed size in canvas units (negative under a mirroring scale)
    Vec2 unscaled_size{0.0f};  // size in the element's own units, before any scale
    Vec2 scale{1.0f};  // accumulated Transform scale, the element's own included
    Vec2 parent_scale{1.0f};  // accumulated scale of the parent
    bool clipped = false;  // a RectMask above limits it to `clip`
    UiBox clip;  // canvas units
    Vec2 screen{0.0f};  // the window size the layout is for, in pixels
};

class UiLayout {
public:
    /// Active root canvases in draw order: by sort_order, then creation.
    static std::vector<Canvas*> root_canvases();
    /// The topmost canvas above or at `go`, or null.
    static Canvas* root_canvas_of(const GameObject* go);
    /// Visits every active element of every root canvas in draw order: parents before children,
    /// earlier siblings before later ones (so the last visited element is on top).
    static void walk(const Vec2& screen, const std::function<void(const UiNode&)>& visit);
    /// Lays out one element (active or not); false when it is under no canvas.
    static bool node_of(const GameObject* go, const Vec2& screen, UiNode& out);

    /// Canvas units to screen pixels (y down) for a screen canvas.
    static UiBox to_screen(const UiBox& units, const Canvas& canvas, const Vec2& screen);
    /// Screen pixels to canvas units for a screen canvas.
    static Vec2 to_canvas(const Vec2& pixels, const Canvas& canvas, const Vec2& screen);

private:
    static UiNode root_node(Canvas* canvas, const Vec2& screen);
    static UiNode child_node(const UiNode& parent, GameObject* child);
    static void walk_children(const UiNode& parent,
                              const std::function<void(const UiNode&)>& visit);
};

}  // namespace kv
