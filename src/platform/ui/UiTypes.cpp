/*
 * Adds the UI component classes to the registry the caller passes in, each under a text name
 * spelled like its class, and keeps no state of its own.
 */
#include "platform/ui/UiTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScreenFollow.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace kv {

void register_ui_types(Registry& r) {
    // The name is a separate string, so renaming a class does not change it.
    r.add<RectLayout>("RectLayout");
    r.add<Canvas>("Canvas");
    r.add<RectMask>("RectMask");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<InputField>("InputField");
    r.add<ScrollRect>("ScrollRect");
    r.add<Joystick>("Joystick");
    r.add<ScreenFollow>("ScreenFollow");
}

}  // namespace kv
