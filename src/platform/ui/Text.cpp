/*
 * Registers the label's fields under their scene names; the placement helpers in the header derive
 * both alignment fractions from the single registered alignment value.
 */
#include "platform/ui/Text.h"

namespace kv {

void Text::describe(TypeInfo<Text>& t) {
    t.field("text", &Text::text)
        .field("font_size", &Text::font_size)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("outline_width", &Text::outline_width)
        .field("outline_color", &Text::outline_color)
        .field("wrap", &Text::wrap)
        .field("raycast_target", &Text::raycast_target);
}

}  // namespace kv
