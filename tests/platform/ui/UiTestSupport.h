#pragma once
// Shared pieces of the UI tests: a behaviour whose bindable methods record their calls, the
// harness registration for it, and pointer helpers that press and release at an element.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/EngineNames.h"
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

/// Checks a rectangle corner by corner, to a hundredth of a pixel.
inline void expect_box(const UiBox& got, const UiBox& want) {
    EXPECT_NEAR(got.min.x, want.min.x, 0.01f);
    EXPECT_NEAR(got.min.y, want.min.y, 0.01f);
    EXPECT_NEAR(got.max.x, want.max.x, 0.01f);
    EXPECT_NEAR(got.max.y, want.max.y, 0.01f);
}

/// Fixtures tell their draw items apart by the red channel of their colours.
inline const kv::UiDrawItem* item_with_red(const std::vector<kv::UiDrawItem>& items, float red) {
    for (const kv::UiDrawItem& i : items)
        if (std::abs(i.color.r - red) < 1e-4f) return &i;
    return nullptr;
}

/// One frame with the pointer pressed at p, then one frame released at q.
inline void tap(SceneHarness& h, Vec2 p, Vec2 q) {
    h.pointer(p.x, p.y, true);
    h.step();
    h.pointer(q.x, q.y, false);
    h.step();
}
