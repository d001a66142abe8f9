// The note chart: the song's clock and progress bar, the first stretch laid when the music is
// first heard, notes, obstacles and lines appended through the markers, the win and the guard.
#include <gtest/gtest.h>

#include <set>

#include "BonusTestSupport.h"
#include "flow/AudioSwitches.h"
#include "flow/UnlockPlayerControl.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "support/ErrorLines.h"

using namespace kv;

namespace {
float z_of(GameObject* go) {
    return go->transform()->position().z;
}
}  // namespace

TEST(ControlMusic, NothingIsLaidWhileTheSongIsSilentThoughTheRunnerRuns) {
    BonusLevel b(2, test_song(6.0f, 2.0f));
    ASSERT_TRUE(b.loaded());
    b.tap_to_start();
    const float z0 = b.runner->transform()->position().z;
    // Stopping at 1.5 s leaves half a second before the hum, so the clock and the runner have
    // moved while the song has given the chart nothing to hear.
    b.h.step_seconds(1.5);
    EXPECT_TRUE(b.chart->song_started());
    EXPECT_GT(b.runner->transform()->position().z, z0 + 2.0f);
    EXPECT_EQ(b.chart->indexNote, 0);
    EXPECT_TRUE(b.placed("Line").empty());
    EXPECT_FALSE(b.chart->isFinishIntNote);
    while (!b.chart->isFinishIntNote && b.chart->timeRealTimeNote < 3.0f) b.h.step();
    EXPECT_TRUE(b.chart->isFinishIntNote);
    // The loop ends on the frame that lays the stretch, so the clock still reads the moment of
    // laying. The tolerance is needed because the clock moves by whole frames.
    EXPECT_NEAR(b.chart->timeRealTimeNote, 2.0f, 0.1f) << "laid as the hum begins";
    EXPECT_EQ(b.placed("Note").size(), 4u);
    EXPECT_EQ(b.placed("Line").size(), 10u);
}

// The pause menu's MUSIC OFF reaches the level's song: it plays unheard, and the chart follows
// it all the same. Music on (the default), it is heard.
TEST(ControlMusic, WithMusicSwitchedOffTheSongPlaysUnheardAndTheChartStillFollowsIt) {
    for (const bool music : {false, true}) {
        SCOPED_TRACE(music ? "music on" : "music off");
        BonusLevel b(2, test_song(6.0f, 0.0f));
        ASSERT_TRUE(b.loaded());
        // Only the first pass writes the switch. The second relies on a new level coming up with
        // music on, so it also fails if the off setting carries over.
        if (!music) AudioSwitches::set_music_on(false);
        b.tap_to_start();
        b.h.step_seconds(1.0);
        AudioSource* song = b.h.get<AudioSource>("song");
        ASSERT_NE(song, nullptr);
        EXPECT_TRUE(song->is_playing());
        EXPECT_EQ(song->mute(), !music);
        EXPECT_TRUE(b.chart->isFinishIntNote) << "the first stretch is laid from the spectrum";
        EXPECT_GE(b.placed("Note").size(), 4u);
    }
}

TEST(ControlMusic, TheFirstStretchIsTenLinesAndFourNotesInOneLaneAtAnUncappedAdvance) {
    // Amplitude 0.6 is twice the helper's default. The last advance check needs bin 0 above 3 /
    // 350, about 0.0086, and a quieter hum could fall short of it.
    BonusLevel b(2, test_song(10.0f, 0.0f, 0.6f));
    ASSERT_TRUE(b.loaded());
    b.tap_to_start();
    // The two-second limit turns a stretch that is not laid into a failed assertion below instead
    // of an endless loop.
    while (!b.chart->isFinishIntNote && b.h.world().object_count() > 0 &&
           b.chart->timeRealTimeNote < 2.0f)
        b.h.step();
    ASSERT_TRUE(b.chart->isFinishIntNote);
    // The spectrum of the frame that laid it is still in the buffer.
    const float bin0 = b.chart->listTimeNote[0];
    ASSERT_GE(bin0, ControlMusic::kAudible);
    const auto lines = b.placed("Line");
    ASSERT_EQ(lines.size(), 10u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FLOAT_EQ(z_of(lines[i]), 2.0f * float(i));
        EXPECT_FLOAT_EQ(lines[i]->transform()->position().x, 0.0f);
        EXPECT_FLOAT_EQ(lines[i]->transform()->position().y, 0.0f);
    }
    // PosZLine holds the place of the next line: ten lines stand at 0 to 18, so the eleventh would
    // go to 20.
    EXPECT_FLOAT_EQ(b.chart->PosZLine, 20.0f);
    const auto notes = b.placed("Note");
    ASSERT_EQ(notes.size(), 4u);
    const float first_z = b.chart->listPosBoxNote[size_t(b.chart->AlignCoin)]->position().z + 3.0f;
    EXPECT_FLOAT_EQ(z_of(notes[0]), first_z);
    for (size_t i = 1; i < notes.size(); ++i) {
        // Each gap is 350 times the bin's value. Marker notes use the same factor but stop at 3,
        // which is why the check after this loop insists on a gap beyond 3.
        EXPECT_NEAR(z_of(notes[i]) - z_of(notes[i - 1]), 350.0f * bin0, 1e-3f);
        EXPECT_EQ(b.lane_of(notes[i]), b.lane_of(notes[0]));
    }
    EXPECT_GT(350.0f * bin0, 3.0f) << "a loud hum shows the advance is not capped";
    EXPECT_TRUE(b.placed("Obstacle").empty());
}

TEST(ControlMusic, MarkerNotesComeInRunsOfTwoOrThreeWithOneOrTwoObstaclesOutOfTheirLane) {
    BonusLevel b;
    ASSERT_TRUE(b.loaded());
    for (int i = 0; i < 4; ++i) b.chart->UpdateNoteGame();  // the first run: four, no obstacles
    EXPECT_TRUE(b.placed("Obstacle").empty());
    std::set<int> counts;
    // Runs are at most three notes long, so 200 notes hold at least 66 run starts. That gives both
    // obstacle counts ample chance to turn up for the final check.
    for (int i = 0; i < 200; ++i) {
        const size_t obstacles_before = b.placed("Obstacle").size();
        const int run_before = b.chart->currentNote;
        b.chart->UpdateNoteGame();
        const auto notes = b.placed("Note");
        const auto obstacles = b.placed("Obstacle");
        const size_t added = obstacles.size() - obstacles_before;
        // currentNote counts within the run, so 1 means the note just placed opened a new one.
        // placed() keeps placing order, which makes that note the last in the list and puts its
        // obstacles from index obstacles_before on.
        if (b.chart->currentNote == 1) {  // a new run began with this note
            ASSERT_TRUE(added == 1 || added == 2) << added;
            counts.insert(int(added));
            std::set<int> lanes;
            for (size_t k = obstacles_before; k < obstacles.size(); ++k) {
                EXPECT_FLOAT_EQ(z_of(obstacles[k]), z_of(notes.back()));
                EXPECT_NE(b.lane_of(obstacles[k]), b.lane_of(notes.back()));
                lanes.insert(b.lane_of(obstacles[k]));
            }
            EXPECT_EQ(lanes.size(), added) << "two obstacles never share a lane";
        } else {
            EXPECT_EQ(added, 0u);
            EXPECT_EQ(b.chart->currentNote, run_before + 1);
            // Inside a run the lane must not change, so the new note is compared with the one
            // placed just before it.
            EXPECT_EQ(b.lane_of(notes.back()), b.lane_of(notes[notes.size() - 2]));
        }
        EXPECT_TRUE(b.chart->NumberNotes == 2 || b.chart->NumberNotes == 3);
    }
    EXPECT_EQ(counts, (std::set<int>{1, 2}));
}

TEST(ControlMusic, MarkerAdvancesFollowTheFirstAudibleBinBetweenPointSevenAndThree) {
    BonusLevel b;
    ASSERT_TRUE(b.loaded());
    struct Case {
        int bin;
        float value;
        float advance;
    };
    // The expected advance is 350 times the heard value, held between 0.7 and 3: 0.004 gives 1.4,
    // 0.005 gives 1.75, and 0.02 would give 7 but is cut to 3. A bin index of -1 leaves the whole
    // spectrum silent.
    const Case cases[] = {{-1, 0.0f, 0.7f},  // nothing audible: g = 0.002
                          {0, 0.002f, 0.7f},  // the floor itself
                          {0, 0.004f, 1.4f},  // bin 0
                          {7, 0.005f, 1.75f},  // the first bin that reaches 0.002, further up
                          {0, 0.02f, 3.0f},  // capped
                          {3, 0.0019f, 0.7f}};  // just below: not heard
    for (const Case& c : cases) {
        // Clears the previous case's value, since the first audible bin wins: 0.004 left in bin 0
        // would hide the 0.005 in bin 7. No frame is stepped in between, so the test's own values
        // are what the chart reads.
        std::fill(b.chart->listTimeNote.begin(), b.chart->listTimeNote.end(), 0.0f);
        if (c.bin >= 0) b.chart->listTimeNote[size_t(c.bin)] = c.value;
        const float before = b.chart->currentPosZNote;
        b.chart->UpdateNoteGame();
        EXPECT_NEAR(b.chart->currentPosZNote - before, c.advance, 1e-4f)
            << "bin " << c.bin << " = " << c.value;
    }
}

TEST(ControlMusic, LinesStandTwoApartAndTakeANewColourAtEveryFifthLine) {
    BonusLevel b;
    ASSERT_TRUE(b.loaded());
    const int colours = int(b.chart->listLineColor.size());
    ASSERT_GT(colours, 1);
    // The line draws are the only draws here, so the colours they pick can be foreseen.
    Random::seed(99);
    const int expected[3] = {Random::range(0, colours), Random::range(0, colours),
                             Random::range(0, colours)};
    // Seeding again replays the same sequence, so the chart draws the three colours just read into
    // expected. Any other random draw between here and the last line would shift them.
    Random::seed(99);
    for (int i = 0; i < 16; ++i) b.chart->DrawObjectLine();
    const auto lines = b.placed("Line");
    ASSERT_EQ(lines.size(), 16u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FLOAT_EQ(z_of(lines[i]), 2.0f * float(i));
        const size_t n = i + 1;  // the n-th line placed
        const int colour = n < 5 ? 0 : expected[std::min<size_t>(n / 5 - 1, 2)];
        for (Transform* part : lines[i]->transform()->children()) {
            auto* r = part->game_object()->get_component<MeshRenderer>();
            ASSERT_TRUE(r);
            EXPECT_EQ(r->material(), b.chart->listLineColor[size_t(colour)]) << "line " << n;
        }
    }
    // The count starts over at each fifth line, so after 16 lines, one past the third change, it
    // stands at 1.
    EXPECT_EQ(b.chart->countLine, 1);
}

TEST(ControlMusic, TheBarNeverQuiteFillsAndTheSongIsWonAtItsLength) {
    BonusLevel b(1, test_song(1.5f));
    ASSERT_TRUE(b.loaded());
    auto* bar = b.h.get<Image>("song_fill");
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->fill_amount(), 0.0f);
    b.tap_to_start();
    while (!b.chart->isWinGame && b.chart->timeRealTimeNote < 3.0f) {
        // The divisor is a tenth of a second more than the 1.5 s song, so the bar stands near 1.5
        // / 1.6 = 0.9375 at the win and stays short of full.
        EXPECT_NEAR(bar->fill_amount(), b.chart->timeRealTimeNote / 1.6f, 1e-4f);
        b.h.step();
    }
    ASSERT_TRUE(b.chart->isWinGame);
    EXPECT_GE(b.chart->timeRealTimeNote, 1.5f);
    EXPECT_LT(bar->fill_amount(), 1.0f);
    EXPECT_GE(bar->fill_amount(), 1.5f / 1.6f);
    EXPECT_TRUE(b.h.object("win_panel")->active_self());
    // Won: the clock stops and the markers add nothing.
    const float clock = b.chart->timeRealTimeNote;
    const size_t notes = b.placed("Note").size(), lines = b.placed("Line").size();
    // Three seconds is twice the song's length, time enough for a clock or markers still running
    // to show a change.
    b.h.step_seconds(3.0);
    EXPECT_FLOAT_EQ(b.chart->timeRealTimeNote, clock);
    EXPECT_EQ(b.placed("Note").size(), notes);
    EXPECT_EQ(b.placed("Line").size(), lines);
}

TEST(ControlMusic, TheUnlockPopupOpensWithTheWinOnTheTablesLevels) {
    const int table[] = {1, 3, 4, 6, 7, 9, 10, 12, 13};
    for (int level = 0; level <= 14; ++level) {
        BonusLevel b(level, test_song(0.5f));
        ASSERT_TRUE(b.loaded());
        b.tap_to_start();
        b.h.step_seconds(1.0);
        ASSERT_TRUE(b.chart->isWinGame);
        int expected = -1;
        // The stored level counts from 0 and the table from 1. Stored level 2 is level 3, found at
        // index 1, so character 1 is expected; stored level 1 is level 2, which is absent, so the
        // popup must stay hidden.
        for (int i = 0; i < 9; ++i)
            if (table[i] == level + 1) expected = i;
        GameObject* popup = b.h.object("unlock_panel");
        EXPECT_EQ(popup->active_self(), expected != -1) << "level " << level + 1;
        if (expected != -1) {
            EXPECT_EQ(popup->get_component<UnlockPlayerControl>()->indexPlayerUnlock, expected);
        }
    }
}

TEST(ControlMusic, AFailingFrameShowsItsTextAndTheNextFrameLaysTheStretchAfterAll) {
    ErrorLines errors;
    BonusLevel b(2, test_song(10.0f));
    ASSERT_TRUE(b.loaded());
    auto* label = b.h.get<Text>("error_text");
    const auto anchors = b.chart->listPosBoxNote;
    b.chart->listPosBoxNote.resize(1);  // the lane of the first note is out of range now
    b.chart->AlignCoin = 3;
    b.tap_to_start();
    b.h.step(3);
    // The flag stays false through all three failing frames, and that is what lets a later frame
    // try the stretch again.
    EXPECT_FALSE(b.chart->isFinishIntNote);
    EXPECT_NE(label->text.find("listPosBoxNote"), std::string::npos) << label->text;
    EXPECT_EQ(errors.lines.size(), 1u) << "one line however many frames fail alike";
    b.chart->listPosBoxNote = anchors;
    b.h.step();
    EXPECT_TRUE(b.chart->isFinishIntNote);
    // Exactly four notes also shows that the failed attempts left none behind.
    EXPECT_EQ(b.placed("Note").size(), 4u);
    // A missing object is caught the same way, and play goes on once it is back.
    const Ref<Image> bar = b.chart->HPStatusSong;
    b.chart->HPStatusSong = nullptr;
    const float clock = b.chart->timeRealTimeNote;
    b.h.step();
    EXPECT_NE(label->text.find("HPStatusSong"), std::string::npos) << label->text;
    b.chart->HPStatusSong = bar;
    b.h.step();
    // The clock was read before the failing frame, so this covers that frame and the repaired one
    // together; it does not say whether the clock moved during the failure.
    EXPECT_GT(b.chart->timeRealTimeNote, clock);
}

TEST(ControlMusic, ANoteTemplateWithoutItsTaggedBoxIsOneErrorLineAndPlayGoesOn) {
    ErrorLines errors;
    // Uses the bare harness because BonusLevel steps start-up in its constructor, and the template
    // has to be swapped before that first step for start-up to meet the plain one.
    SceneHarness h(register_game_types, 3);
    Prefs::set_int("level_general", 2);
    ASSERT_TRUE(h.load_scene("LevelBonus"));
    auto* chart = h.get<ControlMusic>("control_music");
    GameObject* plain = h.world().create_object("PlainNote");
    plain->set_active(false);
    chart->ObjectNote = plain;
    h.step();
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("Note"), std::string::npos) << errors.lines[0];
    press_on(h, "touch_to_start");
    h.step_seconds(2.0);
    EXPECT_TRUE(chart->isFinishIntNote);
    // More than three means the opening run of four was counted in full with the plain template.
    EXPECT_GT(chart->indexNote, 3);
    EXPECT_EQ(errors.lines.size(), 1u);
}

TEST(ControlMusic, AStalledFrameBringsTheSongBackToTheClockAndItNeverRestarts) {
    BonusLevel b(2, test_song(4.0f));
    ASSERT_TRUE(b.loaded());
    auto* song = b.h.get<AudioSource>("song");
    b.tap_to_start();
    b.h.step_seconds(1.0);
    ASSERT_TRUE(song->is_playing());
    // The device played on for a second while a frame stalled.
    song->set_time(song->time() + 1.0f);
    b.h.step();
    EXPECT_NEAR(song->time(), b.chart->timeRealTimeNote, 0.12f);
    // To the end: the song is never heard from its start again, and the level is won.
    float lowest = song->time();
    while (!b.chart->isWinGame && b.chart->timeRealTimeNote < 6.0f) {
        b.h.step();
        // Sampled only while the song plays, because the time of a stopped source says nothing
        // about what is heard.
        if (song->is_playing()) lowest = std::min(lowest, song->time());
    }
    EXPECT_GT(lowest, 0.9f);
    EXPECT_TRUE(b.chart->isWinGame);
    EXPECT_TRUE(b.chart->song_started());
}
