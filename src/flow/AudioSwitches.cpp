#include "flow/AudioSwitches.h"

#include <nlohmann/json.hpp>

#include "game/EngineNames.h"
#include "platform/core/Trace.h"
#include "platform/store/Prefs.h"

namespace AudioSwitches {
namespace {
// A stored value other than 0 or 1 (a damaged store) reads as on, the default.
bool read(const char* key) {
    return Prefs::get_int(key, 1) != 0;
}
void write(const char* key, bool on) {
    Prefs::set_int(key, on ? 1 : 0);
    Trace::event("setting_changed", {{"key", key}, {"value", on ? 1 : 0}});
}
}  // namespace

bool sound_on() {
    return read(SOUND_ON);
}
bool music_on() {
    return read(MUSIC_ON);
}
void set_sound_on(bool on) {
    write(SOUND_ON, on);
}
void set_music_on(bool on) {
    write(MUSIC_ON, on);
}
}  // namespace AudioSwitches
