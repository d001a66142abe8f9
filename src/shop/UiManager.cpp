/*
 * Opening the menu swaps two panels and raises skinEnter; a missing panel or sound manager is
 * skipped on its own.
 */
#include "shop/UiManager.h"

#include "flow/SoundManager.h"
#include "game/EngineNames.h"
#include "platform/core/GameObject.h"

void UiManager::skinmenu() {
    if (SoundManager* s = SoundManager::instance.get()) s->Play("click");
    skinEnter = true;
    if (playerSelectionPanel) playerSelectionPanel->set_active(true);
    if (ingamepanel) ingamepanel->set_active(false);
}
