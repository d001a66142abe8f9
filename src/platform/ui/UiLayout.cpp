/*
 * Computes the rect, scale and clip of UI elements from the top down: root_node makes the canvas's
 * own node, and child_node derives each further node from its parent's alone. walk visits whole
 * trees in drawing order, while node_of follows just one element's ancestors through the same two
 * steps, so both agree on where an element sits. Results are in canvas units with y up; to_screen
 * and to_canvas convert to and from pixels with y down.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScreenFollow.h"

namespace kv {

std::vector<Canvas*> UiLayout::root_canvases() {
    std::vector<Canvas*> roots;
    // A canvas nested in another is left out here, since the walk reaches it as an ordinary
    // element of the outer one.
    for (Canvas* c : Canvas::active_canvases())
        if (root_canvas_of(c->game_object()) == c) roots.push_back(c);
    // Stable, so canvases with equal sort_order keep their order in the active list.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sort_order < b->sort_order;
    });
    return roots;
}

Canvas* UiLayout::root_canvas_of(const GameObject* go) {
    Canvas* found = nullptr;
    // Climbs all the way and overwrites earlier finds, so the outermost canvas wins. A null object
    // gives null.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (Canvas* c = t->game_object()->get_component<Canvas>()) found = c;
    return found;
}

UiNode UiLayout::root_node(Canvas* canvas, const Vec2& screen) {
    UiNode n;
    n.object = canvas->game_object();
    n.canvas = canvas;
    n.screen = screen;
    const Vec2 size = canvas->size_for(screen);
    n.unscaled_size = size;
    if (canvas->mode == CanvasMode::world) {
        // Centred on the Transform at the pivot; the Transform places it in the world.
        const RectLayout* r = canvas->get_component<RectLayout>();
        const Vec2 pivot = r ? r->pivot : Vec2(0.5f);
        // The Transform's origin lies at the pivot: a 200 wide canvas with pivot 0.5 runs from
        // -100 to 100. Screen canvases keep their corner at zero.
        n.corner = -pivot * size;
    }
    n.extent = size;
    n.rect = UiBox{n.corner, n.corner + n.extent}.normalized();
    return n;
}

namespace {

// The canvas point a following element's pivot goes to, when it follows one now.
std::optional<Vec2> followed_point(const ScreenFollow* follow, const UiNode& parent) {
    if (!follow || !follow->enabled() || parent.canvas->mode != CanvasMode::screen) return {};
    const std::optional<Vec2> p = follow->screen_point(parent.screen);
    if (!p) return {};
    return UiLayout::to_canvas(*p, *parent.canvas, parent.screen);
}

// Slides the element back inside its canvas (as far as it fits).
void keep_inside_canvas(UiNode& n) {
    // Negative room means the element is larger than the canvas; it is then treated as zero, which
    // aligns the low edges.
    const Vec2 room = n.canvas->size_for(n.screen) - glm::abs(n.extent);
    const Vec2 low = glm::min(n.corner, n.corner + n.extent);  // a mirrored rect's low corner
    // Shifts by the difference only, so a mirrored extent keeps its sign. In an 800 wide canvas, a
    // 100 wide element at -30 moves by 30, and one at 750 moves back by 50.
    n.corner += glm::clamp(low, Vec2(0.0f), glm::max(room, Vec2(0.0f))) - low;
}

}  // namespace

UiNode UiLayout::child_node(const UiNode& parent, GameObject* child) {
    // Without a RectLayout these defaults stretch the element over its parent.
    Vec2 amin(0.0f), amax(1.0f), pivot(0.5f), size_delta(0.0f);
    if (const RectLayout* r = child->get_component<RectLayout>()) {
        amin = r->anchor_min;
        amax = r->anchor_max;
        pivot = r->pivot;
        size_delta = r->size_delta;
    }
    const Transform* t = child->transform();
    const Vec2 local_pos(t->local_position().x, t->local_position().y);
    const Vec2 local_scale(t->local_scale().x, t->local_scale().y);

    UiNode n;
    n.object = child;
    n.canvas = parent.canvas;
    n.screen = parent.screen;
    n.parent_scale = parent.scale;
    n.scale = parent.scale * local_scale;
    // Sizes are worked out before scaling: anchors 0 to 1 in a 200 wide parent with size_delta -20
    // give 180. The accumulated scale is applied once, below, in extent.
    n.unscaled_size = (amax - amin) * parent.unscaled_size + size_delta;
    const ScreenFollow* follow = child->get_component<ScreenFollow>();
    const std::optional<Vec2> followed = followed_point(follow, parent);
    // A followed point replaces only the anchor point; the local offset, scaled by the parent, is
    // added in both cases.
    const Vec2 pivot_at =
        followed.value_or(parent.corner + glm::mix(amin, amax, pivot) * parent.extent) +
        local_pos * parent.scale;
    n.extent = n.unscaled_size * n.scale;
    // Stepping back from the pivot by its share of the scaled extent makes scaling grow or shrink
    // the element about its pivot.
    n.corner = pivot_at - pivot * n.extent;
    // Must come before rect is built, as it moves the corner.
    if (followed && follow->keep_on_screen) keep_inside_canvas(n);
    n.rect = UiBox{n.corner, n.corner + n.extent}.normalized();
    n.clipped = parent.clipped;
    n.clip = parent.clip;
    // The mask is looked up on the parent, so it clips what lies below it but not its own element.
    // Nested masks narrow the clip by intersection.
    if (const RectMask* m = parent.object->get_component<RectMask>(); m && m->enabled()) {
        n.clip = parent.clipped ? parent.clip.intersect(parent.rect) : parent.rect;
        n.clipped = true;
    }
    return n;
}

void UiLayout::walk_children(const UiNode& parent,
                             const std::function<void(const UiNode&)>& visit) {
    for (Transform* ct : parent.object->transform()->children()) {
        GameObject* c = ct->game_object();
        // Skipping an inactive object drops its whole subtree, so testing its own flag is enough.
        if (c->is_destroyed() || !c->active_self()) continue;
        const UiNode n = child_node(parent, c);
        // Parents are visited before their children, and siblings in child order.
        visit(n);
        walk_children(n, visit);
    }
}

void UiLayout::walk(const Vec2& screen, const std::function<void(const UiNode&)>& visit) {
    for (Canvas* c : root_canvases()) {
        const UiNode root = root_node(c, screen);
        visit(root);
        walk_children(root, visit);
    }
}

bool UiLayout::node_of(const GameObject* go, const Vec2& screen, UiNode& out) {
    Canvas* canvas = root_canvas_of(go);
    if (!canvas) return false;
    std::vector<GameObject*> chain;
    // Collected from the element up to, but excluding, the canvas, then replayed in reverse
    // because each node needs its parent's first. For the canvas itself the chain is empty and the
    // root node is returned.
    for (Transform* t = go->transform(); t && t->game_object() != canvas->game_object();
         t = t->parent())
        chain.push_back(t->game_object());
    UiNode n = root_node(canvas, screen);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) n = child_node(n, *it);
    out = n;
    return true;
}

UiBox UiLayout::to_screen(const UiBox& units, const Canvas& canvas, const Vec2& screen) {
    const float s = canvas.scale_for(screen);
    // Flipping y swaps the vertical ends: at scale 2 on a 1000 pixel high screen, units 100 to 200
    // become pixels 600 to 800, with min still the smaller.
    return UiBox{{units.min.x * s, screen.y - units.max.y * s},
                 {units.max.x * s, screen.y - units.min.y * s}};
}

Vec2 UiLayout::to_canvas(const Vec2& pixels, const Canvas& canvas, const Vec2& screen) {
    const float s = canvas.scale_for(screen);
    return {pixels.x / s, (screen.y - pixels.y) / s};
}

}  // namespace kv
