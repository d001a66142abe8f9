#pragma once
// Text: a UI label in the engine's one font (DejaVu Sans Bold), drawn inside the element's rect.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

// Where the text block sits in its rect: row (upper, middle, lower) times column.
enum class TextAnchor {
    upper_left = 0,
    upper_center = 1,
    upper_right = 2,
    middle_left = 3,
    middle_center = 4,
    middle_right = 5,
    lower_left = 6,
    lower_center = 7,
    lower_right = 8
};

class Text : public Component {
public:
    std::string text;  // scene-set
    float font_size = 32.0f;  // scene-set: em size in canvas units
    Vec4 color{1.0f};  // scene-set
    TextAnchor alignment = TextAnchor::middle_center;  // scene-set
    float outline_width = 0.0f;  // scene-set: in canvas units, 0 for none
    Vec4 outline_color{0.0f, 0.0f, 0.0f, 1.0f};  // scene-set
    bool wrap = false;  // scene-set: break lines at the rect's width
    bool raycast_target = false;  // scene-set: labels let presses through to what lies below

    static void describe(TypeInfo<Text>& t);

    /// Horizontal placement: 0 left, 0.5 centre, 1 right.
    float align_x() const { return 0.5f * float(int(alignment) % 3); }
    /// Vertical placement on screen: 0 top, 0.5 middle, 1 bottom.
    float align_y() const { return 0.5f * float(int(alignment) / 3); }
};

}  // namespace kv
