/*
 * Keeps the chosen song's index in a static, so a scene reload keeps the choice, and pushes that
 * choice into the audio source and label through apply().
 */
#include "bonus/BonusSongChoice.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "bonus/GameController.h"
#include "game/EngineNames.h"
#include "platform/audio/SongLibrary.h"
#include "platform/core/Trace.h"

namespace {
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}
}  // namespace

void BonusSongChoice::awake() {
    if (chosen < 0) chosen = SongLibrary::initial_index();
    apply();
    if (NextSong_Btn) NextSong_Btn->interactable = SongLibrary::list().size() > 1;
}

void BonusSongChoice::PressNextSong() {
    // Once the level has started, a press is ignored, so the clip is not swapped under the running
    // song.
    if (GameController::instance && GameController::instance->isStartGame) return;
    const int count = int(SongLibrary::list().size());
    // Wraps past the end: with 3 songs, 2 goes to 0. An empty list gives 0 and avoids a modulo by
    // zero.
    chosen = count > 0 ? (chosen + 1) % count : 0;
    apply();
}

void BonusSongChoice::apply() {
    const SongChoice pick = SongLibrary::choose(chosen);
    if (musicAudio && pick.clip) musicAudio->set_clip(pick.clip);
    if (SongName_Txt) SongName_Txt->text = upper(pick.notice.empty() ? pick.title : pick.notice);
    Trace::event("bonus_song", {{"index", chosen}, {"title", pick.title}, {"ours", pick.ours}});
}
