#include "bonus/BoxControl.h"

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"

void BoxControl::DestroyParent() {
    start_routine(destroy_parent_later());
}

Routine BoxControl::destroy_parent_later() {
    co_await wait_seconds(kRemoveDelay);
    Transform* parent = transform()->parent();
    if (!parent) co_return;
    // Destroying the note stops this box's routines, this one among them; so the note goes
    // once this routine has returned, after the frame's removals.
    Ref<GameObject> note(parent->game_object());
    World::current().post_frame([note] {
        if (note) World::current().destroy(note.get());
    });
}
