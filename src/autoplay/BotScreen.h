#pragma once
// What the bots share: their own seeded draws (so a bot never shifts the game's random sequence)
// and what a person sees of a button on screen.
#include <cstdint>

class GameObject;

namespace BotScreen {
/// The next draw of a bot's own generator.
uint64_t next(uint64_t& state);
/// A shown element the pointer can press (active, interactable, with an area on screen) by its
/// object name, or null.
GameObject* shown(const char* name);
}  // namespace BotScreen
