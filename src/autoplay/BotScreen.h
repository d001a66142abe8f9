#pragma once
// What the bots share: their own seeded draws (so a bot never shifts the game's random sequence)
// and what a person sees of a button on screen.
#include <cstdint>
#include <string>
#include "game/EngineNames.h"

namespace BotScreen {
/// The next draw of a bot's own generator.
uint64_t next(uint64_t& state);
/// The first active object of this name in the loaded scenes (as GameObject::find), looked
/// for again only when the scene has changed since the last call for that name.
GameObject* find(const std::string& name);
/// The first active object with this tag, remembered the same way.
GameObject* find_tagged(const std::string& tag);
/// A shown element the pointer can press (active, interactable, with an area on screen) by its
/// object name, or null.
GameObject* shown(const std::string& name);
}  // namespace BotScreen
