#pragma once
// UiDrawItem: one thing the renderer draws for the UI, in order (later items on top). Built by
// UiSystem::build_draw_list with every value resolved: sizes are in the pixels of the target
// (screen canvases) and linear fills are already cut, so drawing is one call per item:
//   solid      rect(rect, color)
//   rounded    rounded_rect(rect, corner_radius, color)
//   sprite     image(rect, texture of `sprite`, color, uv)
//   nine_slice nine_slice(rect, texture of `sprite`, border, border_scale, color)
//   radial     image_filled(rect, texture of `sprite` (white when empty), color, radial fill)
//   text       text(text, rect, style from font_size, outline, align, wrap), then the caret
// Self-contained: no pointers into the scene, so a list may outlive the frame that built it.
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/UiBox.h"

namespace kv {

struct UiDrawItem {
    enum class Kind { solid, rounded, sprite, nine_slice, radial, text } kind = Kind::solid;

    // Screen canvas: pixels of the target, y down. World canvas (`world`): canvas units, y up,
    // in the plane that `to_world` places in the scene; sizes below are then in canvas units.
    UiBox rect;
    bool world = false;
    Mat4 to_world{1.0f};
    bool clipped = false;  // draw only inside `clip` (same space as rect)
    UiBox clip;
    Vec4 color{1.0f};  // the component's colour times its button's state tint

    // Pictures (sprite, nine_slice, radial): the absolute path of the picture file; empty
    // for a plain shape. sprite_missing: the file could not be read (draw the fallback).
    std::string sprite;
    bool sprite_missing = false;
    UiBox uv{{0.0f, 0.0f}, {1.0f, 1.0f}};  // part of the picture, 0..1 from its top-left
    float corner_radius = 0.0f;  // rounded
    Vec4 border{0.0f};  // nine_slice: left, top, right, bottom in texels
    float border_scale = 1.0f;  // nine_slice: pixels per texel
    // radial: where the sweep starts (0 bottom, 1 right, 2 top, 3 left), how much, which way.
    int fill_origin = 0;
    float fill_amount = 1.0f;
    bool fill_clockwise = true;

    // Text: the string, its em size and outline in pixels, its placement in rect.
    std::string text;
    float font_size = 0.0f;
    float outline_width = 0.0f;
    Vec4 outline_color{0.0f, 0.0f, 0.0f, 1.0f};
    float align_x = 0.5f;  // 0 left, 0.5 centre, 1 right
    float align_y = 0.5f;  // 0 top, 0.5 middle, 1 bottom
    bool wrap = false;
    bool caret = false;  // a focused input field: draw its caret
    size_t caret_at = 0;  // bytes of `text` before the caret
};

}  // namespace kv
