#pragma once
// Toast: a small panel at the top of the screen that shows a notification's title and text for a
// few seconds, over every scene (it survives scene loads). It is made on first use.
#include <string>

namespace kv {

class Toast {
public:
    static constexpr float kShowSeconds = 5.0f;

    /// Shows (or replaces) the toast; icon: a sprite name under assets/sprites, may be empty.
    static void show(const std::string& title, const std::string& text, const std::string& icon);
    /// True while a toast is on screen (tests).
    static bool visible();
    /// The title and text on screen (tests).
    static std::string shown_title();
    static std::string shown_text();
};

}  // namespace kv
