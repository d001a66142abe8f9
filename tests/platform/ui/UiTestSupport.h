#pragma once
// Shared pieces of the UI tests: a behaviour whose bindable methods record their calls, the
// harness registration for it, and pointer helpers that press and release at an element.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "support/SceneHarness.h"

class ClickProbe : public Behaviour {
public:
    std::vector<std::string> calls;

    static void describe(TypeInfo<ClickProbe>& t) {
        t.method("BTN_Play", &ClickProbe::BTN_Play)
            .method("PressBuyPlayerByIndex", &ClickProbe::PressBuyPlayerByIndex);
    }
    void BTN_Play() { calls.push_back("BTN_Play"); }
    void PressBuyPlayerByIndex(int i) {
        calls.push_back("PressBuyPlayerByIndex " + std::to_string(i));
    }
};

inline void register_ui_probe(Registry& r) {
    r.add<ClickProbe>("ClickProbe");
}

/// Sets the window size the UI lays out for.
inline void set_window(float w, float h) {
    Input::state().screen = Vec2(w, h);
}

/// The middle of an element on screen.
inline Vec2 centre_of(SceneHarness& h, const std::string& id) {
    return UiSystem::screen_rect(h.object(id)).center();
}

/// One frame with the pointer pressed at p, then one frame released at q.
inline void tap(SceneHarness& h, Vec2 p, Vec2 q) {
    h.pointer(p.x, p.y, true);
    h.step();
    h.pointer(q.x, q.y, false);
    h.step();
}
