#pragma once
// The scenes the game opens by name, and the checked ways to open them. A name missing from the
// build list keeps the current scene and logs one line, so a bad build list never leaves the
// player in an empty scene.
#include <memory>
#include <string>
#include "game/EngineNames.h"

namespace SceneTable {
inline constexpr const char* LOADING = "Loading";
inline constexpr const char* GAME_PLAY = "GamePlay";
// The race scene of the levels that carry a web swing over a gap at the start.
inline constexpr const char* GAME_PLAY_SWING = "GamePlaySwing";
inline constexpr const char* LEVEL_BONUS = "LevelBonus";
inline constexpr const char* SHOP = "Shop";

/// True when the build list holds this scene.
bool in_build(const std::string& name);
/// Replaces the current scene by `name` at the end of this frame; false (and one error line)
/// when the scene is not in the build list.
bool open(const std::string& name);
/// Starts a background load of `name`; null (and one error line) when it is not in the build.
std::shared_ptr<SceneLoadOperation> open_async(const std::string& name);
}  // namespace SceneTable
