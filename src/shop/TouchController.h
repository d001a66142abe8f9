#pragma once
// TouchController: decides from the direction of the last finished swipe which scroll views
// take the next drag. An up or down swipe hands dragging to the two inner lists (pets and
// heroes), a left or right one to the outer pager; a diagonal swipe changes nothing.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/ScrollRect.h"

class TouchController : public Behaviour {
public:
    Ref<ScrollRect> ScrollRectFull;  // scene-set: the outer pager
    Ref<ScrollRect> ScrollRectPet;  // scene-set
    Ref<ScrollRect> ScrollRectHero;  // scene-set
    Vec2 firstPressPos{0.0f};
    Vec2 secondPressPos{0.0f};
    Vec2 currentSwipe{0.0f};

    static void describe(TypeInfo<TouchController>& t);

    void update() override;

    /// Applies a finished swipe, given as the normalized movement (y up).
    void apply_swipe(const Vec2& swipe);

private:
    void set_inner(bool on);
};
