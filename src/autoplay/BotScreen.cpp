#include "autoplay/BotScreen.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace BotScreen {
uint64_t next(uint64_t& s) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return s >> 33;
}

GameObject* shown(const char* name) {
    GameObject* go = GameObject::find(name);
    if (!go) return nullptr;
    if (auto* b = go->get_component<Button>(); b && !b->interactable) return nullptr;
    return UiSystem::screen_rect(go).empty() ? nullptr : go;
}
}  // namespace BotScreen
