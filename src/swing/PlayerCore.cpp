/*
 * Caches the start position and the Rigidbody in protected members that derived characters can
 * read.
 */
#include "swing/PlayerCore.h"

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

void PlayerCore::awake() {
    startPosition_ = transform()->position();
    rigidbody_ = Ref<Rigidbody>(get_component<Rigidbody>());
}
