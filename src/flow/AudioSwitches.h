#pragma once
// AudioSwitches: the player's sound and music switches. Each is stored only when the player
// changes it (a first run writes no key), and every later start reads it back. Sound covers the
// effects SoundManager plays; music covers songs.
#include <string>

namespace AudioSwitches {
inline constexpr const char* SOUND_ON = "sound_on";
inline constexpr const char* MUSIC_ON = "music_on";

/// True unless the player switched sound effects off.
bool sound_on();
/// True unless the player switched music off.
bool music_on();
/// Stores the player's choice.
void set_sound_on(bool on);
void set_music_on(bool on);
}  // namespace AudioSwitches
