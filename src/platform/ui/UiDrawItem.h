#pragma once
// UiDrawItem: one thing the renderer draws for the UI, in order (later items on top). Built by
// UiSystem::build_draw_list; valid until the scene changes; do not store.
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

class Canvas;
class Image;
class Text;

struct UiDrawItem {
    enum class Kind { image, text } kind = Kind::image;
    const Canvas* canvas = nullptr;  // root canvas; its mode says which space `rect` is in
    // Screen canvas: screen pixels, y down. World canvas: canvas units, y up, in the plane of
    // the canvas's Transform (local_to_world places it).
    UiRect rect;
    bool clipped = false;  // draw only inside `clip` (same space as rect)
    UiRect clip;
    float units_to_pixels = 1.0f;  // multiply font size, corner radius and outline by this
    Vec4 color{1.0f};  // the component's colour times its button's state tint
    const Image* image = nullptr;  // for Kind::image: sprite, fill and rounding settings
    const Text* text = nullptr;    // for Kind::text: string, size, alignment, outline
    bool caret = false;  // text of a focused input field: draw the caret after the last glyph
};
