#pragma once
// Helpers of the flow tests: pressing UI elements by their screen rectangles, as a player would,
// and collecting log lines.
#include <string>
#include <vector>

#include "game/EngineNames.h"
#include "platform/ui/UiSystem.h"
#include "support/LogLines.h"
#include "support/SceneHarness.h"

/// Presses and releases the pointer at the middle of an object's screen rectangle.
inline bool press_on(SceneHarness& h, const std::string& id) {
    GameObject* go = h.object(id);
    if (!go) return false;
    const UiBox r = UiSystem::screen_rect(go);
    if (r.empty()) return false;
    const Vec2 c = r.center();
    h.pointer(c.x, c.y, true);
    h.step();
    h.pointer(c.x, c.y, false);
    h.step();
    return true;
}
