/*
 * Runs the bonus level on its own clock, timeRealTimeNote, which advances by frame time once the
 * player has tapped to start. A running frame fills the progress bar from that clock, checks for
 * the win, then either starts the song or reads its spectrum into listTimeNote. That spectrum
 * scales the visualiser bars and spaces the notes. The opening track is laid from the frame loop;
 * later pieces are added when PlayerControl calls UpdateNoteGame and DrawObjectLine. Notes and
 * lines advance along z on separate cursors, currentPosZNote and PosZLine.
 */
#include "bonus/ControlMusic.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "bonus/BonusGuard.h"
#include "bonus/BonusTrace.h"
#include "bonus/BoxControl.h"
#include "bonus/GameController.h"
#include "bonus/PlayerControl.h"
#include "flow/AudioSwitches.h"
#include "flow/GameManager.h"
#include "flow/StoreKeys.h"
#include "flow/UnlockPlayerControl.h"
#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Prefs.h"
#include "services/GoogleAdsController.h"

void ControlMusic::describe(TypeInfo<ControlMusic>& t) {
    t.field("ObjectNote", &ControlMusic::ObjectNote)
        .field("ObjectObstacle", &ControlMusic::ObjectObstacle)
        .field("ObjectLine", &ControlMusic::ObjectLine)
        .field("listLineColor", &ControlMusic::listLineColor)
        .field("HPStatusSong", &ControlMusic::HPStatusSong)
        .field("parentVisuallizer", &ControlMusic::parentVisuallizer)
        .field("listPosBoxNote", &ControlMusic::listPosBoxNote)
        .field("musicAudio", &ControlMusic::musicAudio)
        .field("Unlock_Player_Panel", &ControlMusic::Unlock_Player_Panel)
        .field("WinGamePanel", &ControlMusic::WinGamePanel)
        .field("Coin_Txt", &ControlMusic::Coin_Txt)
        .field("Error_Txt", &ControlMusic::Error_Txt)
        .field("timeRealTimeNote", &ControlMusic::timeRealTimeNote)
        .method("UpdateNoteGame", &ControlMusic::UpdateNoteGame)
        .method("DrawObjectLine", &ControlMusic::DrawObjectLine);
}

// Sized and zeroed here because frame_steps reads bin 0 on the frame that starts the song, before
// a spectrum has been fetched.
ControlMusic::ControlMusic() : listTimeNote(size_t(kSpectrumBins), 0.0f) {}

void ControlMusic::report(const char* phase, const std::exception& e) {
    const std::string text = e.what();
    // The label shows the failure; the log gets it once, not once per frame.
    if (Error_Txt && Error_Txt->text != text) {
        Error_Txt->text = text;
        Log::errorf("ControlMusic {}: {}", phase, text);
    } else if (!Error_Txt) {
        // Without a label to compare with, the last text is kept in a static. It outlives this
        // object, so the same failure after a scene reload is not logged again.
        static std::string last;
        if (last != text) Log::errorf("ControlMusic {}: {}", phase, text);
        last = text;
    }
}

void ControlMusic::start() {
    try {
        start_steps();
    } catch (const std::exception& e) {
        report("start-up", e);
    }
}

void ControlMusic::update() {
    try {
        frame_steps();
    } catch (const std::exception& e) {
        report("frame", e);
    }
}

float ControlMusic::song_length() const {
    const AudioSource* src = musicAudio.get();
    return src && src->clip() ? src->clip()->length() : 0.0f;
}

void ControlMusic::start_steps() {
    // The instance and the lane list are set before the first need() can throw, so a missing scene
    // reference still leaves PlayerControl a controller to call and note_step a filled list to
    // draw from.
    instance = this;
    listAlign = {0, 1, 2, 3};
    listVisuallizerSong.clear();
    for (Transform* bar : need(parentVisuallizer, "parentVisuallizer").children())
        listVisuallizerSong.push_back(bar->game_object());
    need(HPStatusSong, "HPStatusSong").set_fill_amount(0.0f);
    player = GameObject::find_with_tag("Player");
    check_note_template();
    AlignCoin = Random::range(0, int(listAlign.size()));
    // The first note lies 3.0 beyond the anchor of the randomly drawn lane: an anchor at z 5 puts
    // it at 8.
    currentPosZNote = element(listPosBoxNote, AlignCoin, "listPosBoxNote")->position().z + 3.0f;
    if (GoogleAdsController::instance) GoogleAdsController::instance->HideBanner();
    need(Coin_Txt, "Coin_Txt").text = std::to_string(Prefs::get_int(StoreKeys::COIN, 0));
}

void ControlMusic::check_note_template() {
    // Bad scene data rather than a failure of play: the notes are still laid, but none of them
    // can be broken, so it is said once and the level goes on.
    GameObject& note = need(ObjectNote, "ObjectNote");
    // A box on the template's root does not count: BoxControl destroys its parent, and the parent
    // of a placed note is this controller's own object.
    for (BoxControl* box : note.get_components_in_children<BoxControl>(true))
        if (box->game_object()->compare_tag("Note") && box->game_object() != &note) return;
    Log::errorf(
        "ControlMusic: the note template '{}' holds no box tagged \"Note\" with a "
        "BoxControl below its root; its notes cannot be broken",
        note.name());
}

void ControlMusic::frame_steps() {
    if (isWinGame) return;
    if (player) {
        const PlayerControl* runner = player->get_component<PlayerControl>();
        if (runner && runner->isEndGame) return;
    }
    if (!GameController::instance || !GameController::instance->isStartGame) return;

    need(musicAudio, "musicAudio");  // without a song there is no clock to run
    timeRealTimeNote += Time::delta_time();
    const float length = song_length();
    // The added 0.1 keeps the divisor above zero when there is no clip, and leaves the bar just
    // short of full at the end: 60 / 60.1 is about 0.998.
    need(HPStatusSong, "HPStatusSong").set_fill_amount(timeRealTimeNote / (length + 0.1f));
    // The level clock decides the win, not the audio source's state, so a muted song ends the
    // level at the same moment. Without a clip the length is 0 and this holds on the first running
    // frame.
    if (timeRealTimeNote >= length) {
        win_song();
        return;
    }
    play_or_read_song();

    const float bin0 = listTimeNote[0];
    // Bar i shows bin i. The height is 15 times the bin's value, capped at 1.5, which a value of
    // 0.1 reaches. While bin 0 is zero the bars keep their last scale.
    if (bin0 > 0.0f) {
        for (size_t i = 0; i < listVisuallizerSong.size(); ++i) {
            GameObject& bar = need(listVisuallizerSong[i], "visualiser bar");
            const float v = element(listTimeNote, int(i), "listTimeNote");
            bar.transform()->set_local_scale(Vec3(0.5f, std::min(15.0f * v, 1.5f), 1.0f));
        }
    }
    // Happens once: isFinishIntNote closes it after the stretch is laid, and indexNote closes it
    // as soon as four notes exist.
    if (bin0 > 0.0f && bin0 >= kAudible && indexNote <= 3 && !isFinishIntNote)
        lay_first_stretch(bin0);
}

// The call that starts the song reads no spectrum; reading begins on a later frame, once the
// source reports that it is playing.
void ControlMusic::play_or_read_song() {
    AudioSource& song = need(musicAudio, "musicAudio");
    if (song.is_playing()) {
        // The song plays on the device's clock and the level on frames; after a hitch the song
        // is brought back to the level's clock, so the two reach the song's end together.
        song.keep_in_step(timeRealTimeNote - songOffset_);
        song.get_spectrum_data(listTimeNote, 0, FftWindow::blackman_harris);
        return;
    }
    if (songStarted_ || song.finished()) return;  // a song never restarts within one run
    // With music switched off the song plays on unheard: the chart follows its spectrum.
    song.set_mute(!AudioSwitches::music_on());
    song.play();
    songStarted_ = true;
    songOffset_ = timeRealTimeNote;
    BonusTrace::started(song, song_length());
}

// Lays ten lines at z 0, 2, up to 18, leaving PosZLine at 20, and then four notes. These four use
// 350 times bin 0 as their spacing without the cap in UpdateNoteGame: 0.01 gives 3.5.
void ControlMusic::lay_first_stretch(float bin0) {
    for (int i = 0; i < kFirstLines; ++i) {
        place_line(PosZLine);
        PosZLine += kLineSpacing;
    }
    for (int i = 0; i < kFirstNotes; ++i) note_step(kAdvanceScale * bin0);
    isFinishIntNote = true;
}

// Takes the first audible bin in index order, not the loudest one. With none audible the threshold
// itself is used, so the advance is 350 * 0.002 = 0.7. A bin of 0.005 gives 1.75, and from about
// 0.0086 upwards the cap of 3.0 holds.
void ControlMusic::UpdateNoteGame() {
    float g = kAudible;
    for (float v : listTimeNote) {
        if (v >= kAudible) {
            g = v;
            break;
        }
    }
    note_step(std::min(kAdvanceScale * g, kMaxAdvance));
}

void ControlMusic::DrawObjectLine() {
    place_line(PosZLine);
    PosZLine += kLineSpacing;
}

// Notes come in runs that share a lane. The first run has NumberNotes = 4, so the four opening
// notes bring no obstacles; the fifth call draws a lane and sets obstacles beside its note. The
// advance is applied last, so it sets the gap to the following note.
void ControlMusic::note_step(float advance) {
    if (currentNote < NumberNotes) {
        place_note(AlignCoin, currentPosZNote);
    } else {
        AlignCoin = listAlign[size_t(Random::range(0, int(listAlign.size())))];
        place_note(AlignCoin, currentPosZNote);
        // Reset before the shared increment below, so the note just placed counts as the first of
        // its new run: with NumberNotes at 2, one more note follows in this lane.
        currentNote = 0;
        NumberNotes = Random::range(2, 4);
        place_obstacles(AlignCoin, currentPosZNote);
    }
    indexNote++;
    currentNote++;
    currentPosZNote += advance;
}

// Two checks: the index must lie in the list, and the reference stored there must be set. Callers
// use the anchor's x and y and supply their own z.
Vec3 ControlMusic::lane_anchor(int lane) {
    return need(element(listPosBoxNote, lane, "listPosBoxNote"), "lane anchor").position();
}

// Copies become children of this controller and keep the template's rotation.
GameObject& ControlMusic::place_copy(GameObject& source, const Vec3& at) {
    pointCointInit = at;
    GameObject* copy =
        World::current().instantiate(&source, at, source.transform()->rotation(), transform());
    return need(copy, "copy of a template");
}

void ControlMusic::place_note(int lane, float z) {
    const Vec3 anchor = lane_anchor(lane);
    place_copy(need(ObjectNote, "ObjectNote"), Vec3(anchor.x, anchor.y, z));
    BonusTrace::note_placed(lane, z);
}

void ControlMusic::place_obstacles(int lane, float z) {
    const int n = Random::range(1, 3);
    std::vector<int> free = listAlign;
    // The note's lane is taken out first, so the note stays reachable. At most two of the other
    // three lanes are filled, which leaves one more open. For a note in lane 2 the choice is among
    // 0, 1 and 3.
    free.erase(std::remove(free.begin(), free.end(), lane), free.end());
    std::vector<int> lanes;
    const int b = Random::range(0, int(free.size()));
    lanes.push_back(element(free, b, "free lanes"));
    if (n == 2) {
        // Removing the first pick keeps the second obstacle from landing in the same lane.
        free.erase(free.begin() + b);
        const int e = Random::range(0, int(free.size()));
        lanes.push_back(element(free, e, "free lanes"));
    }
    GameObject& obstacle = need(ObjectObstacle, "ObjectObstacle");
    for (int l : lanes) {
        const Vec3 anchor = lane_anchor(l);
        place_copy(obstacle, Vec3(anchor.x, anchor.y, z));
        BonusTrace::obstacle_placed(l, z);
    }
}

void ControlMusic::place_line(float z) {
    countLine++;
    const bool new_colour = countLine >= 1 && countLine % 5 == 0;
    if (new_colour) numberColorLine = Random::range(0, int(listLineColor.size()));
    GameObject& line = place_copy(need(ObjectLine, "ObjectLine"), Vec3(0.0f, 0.0f, z));
    if (new_colour) countLine = 0;
    const std::shared_ptr<Material>& colour =
        element(listLineColor, numberColorLine, "listLineColor");
    for (Transform* child : line.transform()->children())
        if (auto* r = child->game_object()->get_component<MeshRenderer>()) r->set_material(colour);
}

void ControlMusic::win_song() {
    // Set before the panels are looked up. If one is missing and need() throws, the next frame
    // returns early instead of reporting the win again, and PlayerControl already ignores further
    // contacts.
    isWinGame = true;
    const PlayerControl* runner = player ? player->get_component<PlayerControl>() : nullptr;
    BonusTrace::run_over("win", runner ? runner->coinGame : 0, timeRealTimeNote);
    need(WinGamePanel, "WinGamePanel").set_active(true);
    const int index = GetIndexExistUnlockPlayer();
    // -1 means that no unlock is due, so the win panel stands alone.
    if (index == -1) return;
    GameObject& popup = need(Unlock_Player_Panel, "Unlock_Player_Panel");
    popup.set_active(true);
    auto& unlock = need(popup.get_component<UnlockPlayerControl>(), "UnlockPlayerControl");
    unlock.indexPlayerUnlock = index;
    unlock.ReloadUIPlayerUnlock();
}

int ControlMusic::GetIndexExistUnlockPlayer() {
    return unlock_milestone_index(GameManager::read_level() + 1);
}
