#pragma once
// ControlMusic: the music bonus level's controller. It plays the song, fills the progress bar,
// moves the bar visualiser from the song's spectrum, lays the first stretch of track when the
// music first becomes audible, appends one note and one line each time the runner passes a
// marker, and declares the win when the song has run its length. Note spacing comes from the
// loudness of the spectrum at the moment a note is placed, so the chart follows the music.
#include <memory>
#include <vector>

#include "game/EngineNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class ControlMusic : public Behaviour {
public:
    static constexpr int kSpectrumBins = 1024;
    /// A bin at least this loud counts as audible music.
    static constexpr float kAudible = 0.002f;
    static constexpr float kLineSpacing = 2.0f;
    static constexpr int kFirstLines = 10;
    static constexpr int kFirstNotes = 4;
    static constexpr float kAdvanceScale = 100.0f * 3.5f;
    static constexpr float kMaxAdvance = 3.0f;

    Ref<GameObject> ObjectNote;  // scene-set: the note template (a box tagged "Note" below it)
    Ref<GameObject> ObjectObstacle;  // scene-set
    Ref<GameObject> ObjectLine;  // scene-set: its direct children carry renderers
    std::vector<std::shared_ptr<Material>> listLineColor;  // scene-set
    Ref<Image> HPStatusSong;  // scene-set
    Ref<Transform> parentVisuallizer;  // scene-set
    std::vector<Ref<GameObject>> listVisuallizerSong;
    std::vector<Ref<Transform>> listPosBoxNote;  // scene-set: the four lane anchors
    std::vector<int> listAlign;
    int AlignCoin = 0;
    int NumberNotes = 4;
    Vec3 pointCointInit{0.0f};
    Ref<AudioSource> musicAudio;  // scene-set
    std::vector<float> listTimeNote;
    static inline Ref<ControlMusic> instance;
    Ref<GameObject> Unlock_Player_Panel;  // scene-set
    Ref<GameObject> WinGamePanel;  // scene-set
    bool isWinGame = false;
    Ref<Text> Coin_Txt;  // scene-set
    Ref<GameObject> player;
    Ref<Text> Error_Txt;  // scene-set
    float timeRealTimeNote = 0.0f;
    int indexNote = 0;
    int currentNote = 0;
    float currentPosZNote = 0.0f;
    float PosZLine = 0.0f;
    bool isFinishIntNote = false;
    int countLine = 0;
    int numberColorLine = 0;

    ControlMusic();

    static void describe(TypeInfo<ControlMusic>& t);

    void start() override;
    void update() override;

    /// Places the next note (and at the start of a run its obstacles), 0.7 to 3.0 further on.
    void UpdateNoteGame();
    /// Places one line at PosZLine, then moves PosZLine 2.0 on.
    void DrawObjectLine();

    /// The song has been started in this run (it is never started twice).
    bool song_started() const { return songStarted_; }
    /// The song's length in seconds, the level's duration (0 without a clip).
    float song_length() const;

private:
    void start_steps();
    void frame_steps();
    void play_or_read_song();
    void check_note_template();
    void lay_first_stretch(float bin0);
    void note_step(float advance);
    void place_note(int lane, float z);
    void place_obstacles(int lane, float z);
    void place_line(float z);
    GameObject& place_copy(GameObject& source, const Vec3& at);
    Vec3 lane_anchor(int lane);
    void win_song();
    int GetIndexExistUnlockPlayer();
    void report(const char* phase, const std::exception& e);

    bool songStarted_ = false;
    float songOffset_ = 0.0f;  // level clock at the frame the song started
};
