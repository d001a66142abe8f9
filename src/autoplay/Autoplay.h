#pragma once
// The autoplay bot: plays the hero and the menus only through input, as a person would.
#include <memory>
#include "game/EngineNames.h"

/// A new bot, to be polled once per frame as an input source.
std::unique_ptr<InputSource> make_autoplay();
