/*
 * Gives the bots their own random draws and their view of the scene, with look-ups remembered
 * separately for names and tags.
 */
#include "autoplay/BotScreen.h"

#include <unordered_map>

#include "autoplay/Sighting.h"

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace BotScreen {
uint64_t next(uint64_t& s) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat quickly, so only the top 31 are returned.
    return s >> 33;
}

GameObject* find(const std::string& name) {
    static std::unordered_map<std::string, Sighting<GameObject>> seen;
    return seen[name].get([&] { return GameObject::find(name); });
}

GameObject* find_tagged(const std::string& tag) {
    static std::unordered_map<std::string, Sighting<GameObject>> seen;
    return seen[tag].get([&] { return GameObject::find_with_tag(tag); });
}

GameObject* shown(const std::string& name) {
    GameObject* go = find(name);
    if (!go) return nullptr;
    // An object without a Button still passes; only a non-interactable one is refused.
    if (auto* b = go->get_component<Button>(); b && !b->interactable) return nullptr;
    return UiSystem::screen_rect(go).empty() ? nullptr : go;
}
}  // namespace BotScreen
