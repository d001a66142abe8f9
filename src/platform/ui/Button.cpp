/*
 * Runs a button's click and chooses its tint. click makes the scene-set calls and then the code
 * listeners, while state_color and graphic only report which tint applies and to which image.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace kv {

void Button::describe(TypeInfo<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("on_click", &Button::on_click)
        .field("target_graphic", &Button::target_graphic)
        .field("normal_color", &Button::normal_color)
        .field("pressed_color", &Button::pressed_color)
        .field("disabled_color", &Button::disabled_color);
}

void Button::add_listener(std::function<void()> listener) {
    listeners_.push_back(std::move(listener));
}

void Button::remove_all_listeners() {
    listeners_.clear();
}

bool Button::click() {
    if (!interactable || !is_active_and_enabled()) return false;
    // Copies: a handler may rebind the button, or destroy it, while the calls run.
    const std::vector<BoundCall> calls = on_click;
    // Because of the copy, a listener added during a click first runs on the next one, and one
    // removed during it still runs this time.
    const std::vector<std::function<void()>> listeners = listeners_;
    for (const BoundCall& c : calls) c.invoke();
    for (const auto& l : listeners)
        if (l) l();
    return true;
}

Vec4 Button::state_color() const {
    // Disabled wins over pressed, so a held button that is switched off shows disabled_color.
    if (!interactable) return disabled_color;
    return pressed_ ? pressed_color : normal_color;
}

Image* Button::graphic() const {
    if (Image* i = target_graphic.get()) return i;
    return get_component<Image>();
}

}  // namespace kv
