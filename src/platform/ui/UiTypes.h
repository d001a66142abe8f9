#pragma once
// Registration of the UI module's component types.
class Registry;

/// Registers RectLayout, Canvas, RectMask, Image, Text, Button, InputField, ScrollRect, Joystick.
void register_ui_types(Registry& r);
