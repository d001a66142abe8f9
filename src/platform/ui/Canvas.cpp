/*
 * Tracks the active canvases of the current world and works out how canvas units map to window
 * pixels. Activation changes maintain a list of handles, which active_canvases turns into sorted
 * pointers. For a screen canvas, size_for divides the window by scale_for.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectLayout.h"

namespace kv {

namespace {
// Canvases register with the current world while active, so the UI walk does not scan every
// object each frame. Handles, not pointers: a canvas destroyed without hooks leaves an entry that
// simply reads null.
struct LiveCanvases {
    std::vector<Ref<Canvas>> list;
};
std::vector<Ref<Canvas>>& live_canvases() {
    return World::current_state<LiveCanvases>().list;
}
}  // namespace

void Canvas::describe(TypeInfo<Canvas>& t) {
    t.field("sort_order", &Canvas::sort_order)
        .field("reference_resolution", &Canvas::reference_resolution)
        .field("mode", &Canvas::mode);
}

float Canvas::scale_for(const Vec2& screen) const {
    if (mode == CanvasMode::world) return 1.0f;
    // Keeping each side at 1 or more prevents a division by zero or a negative scale.
    const Vec2 ref = glm::max(reference_resolution, Vec2(1.0f));
    const float s = std::min(screen.x / ref.x, screen.y / ref.y);
    // A window with a zero side gets scale 1, which keeps the division in size_for finite.
    return s > 0.0f ? s : 1.0f;
}

Vec2 Canvas::size_for(const Vec2& screen) const {
    if (mode == CanvasMode::world) {
        const RectLayout* r = get_component<RectLayout>();
        return r ? r->size_delta : reference_resolution;
    }
    // With the default reference, a 1080 x 1200 window has scale min(2, 1.25) = 1.25 and a size of
    // 864 x 960 units.
    return screen / scale_for(screen);
}

std::vector<Canvas*> Canvas::active_canvases() {
    auto& list = live_canvases();
    std::vector<Canvas*> out;
    out.reserve(list.size());
    for (const Ref<Canvas>& r : list)
        if (Canvas* c = r.get()) out.push_back(c);
    // The list is in activation order, as re-enabling a canvas moves it to the back, so creation
    // order has to be restored by id.
    std::sort(out.begin(), out.end(),
              [](const Canvas* a, const Canvas* b) { return a->instance_id() < b->instance_id(); });
    return out;
}

void Canvas::on_activation_changed(bool active) {
    auto& list = live_canvases();
    // Removing this canvas's own entry first keeps a repeated activation from listing it twice;
    // dead handles go in the same pass.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<Canvas>& r) {
                                  Canvas* c = r.get();
                                  return !c || c == this;
                              }),
               list.end());
    if (active) list.push_back(Ref<Canvas>(this));
}

}  // namespace kv
