#pragma once
// Registration of the UI module's component types.

namespace kv {

class Registry;

/// Registers RectLayout, Canvas, RectMask, Image, Text, Button, InputField, ScrollRect, Joystick.
void register_ui_types(Registry& r);

}  // namespace kv
