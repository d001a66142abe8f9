#pragma once
// RectMask: clips what lies below this element to its rect, for drawing and for pointer hits
// (the viewport of a scroll view).
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

class RectMask : public Component {
public:
    static void describe(TypeInfo<RectMask>&) {}
};

}  // namespace kv
