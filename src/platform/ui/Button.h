#pragma once
// Button: a pressable UI element. A click (press and release on the same button while it is
// interactable) makes the scene-set calls in on_click in order, then the code listeners. The
// UiSystem drives it from the pointer; click() does the same from code.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/BoundCall.h"

namespace kv {

class Image;

class Button : public Component {
public:
    bool interactable = true;  // scene-set
    std::vector<BoundCall> on_click;  // scene-set
    Ref<Image> target_graphic;  // scene-set: tinted by state (null: the Image on this object)
    Vec4 normal_color{1.0f};  // scene-set
    Vec4 pressed_color{0.78f, 0.78f, 0.78f, 1.0f};  // scene-set
    Vec4 disabled_color{0.78f, 0.78f, 0.78f, 0.5f};  // scene-set

    static void describe(TypeInfo<Button>& t);

    /// Adds a code listener, called after the scene-set calls (not copied on instantiate).
    void add_listener(std::function<void()> listener);
    /// Drops every code listener.
    void remove_all_listeners();
    /// Clicks from code: runs the calls when active, enabled and interactable; returns whether.
    bool click();
    /// True while the pointer that pressed this button is held over it.
    bool pressed() const { return pressed_; }
    /// The tint for the current state (disabled, pressed or normal).
    Vec4 state_color() const;
    /// The image the state tint applies to.
    Image* graphic() const;

private:
    friend class UiSystem;
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
};

}  // namespace kv
