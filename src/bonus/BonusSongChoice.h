#pragma once
// BonusSongChoice: the song part of the tap-to-start overlay. It names the song the level will
// play and lets the player switch to the next one of the song list (ours, the --song file, the
// data folder's songs/) before tapping to start. The choice holds for the rest of the app's run;
// a song that cannot be played is named with the reason and ours plays instead. With no song of
// the player's there is nothing to switch to, and the button shows dimmed.
#include "game/EngineNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class BonusSongChoice : public Behaviour {
public:
    Ref<AudioSource> musicAudio;  // scene-set: the level's song
    Ref<Text> SongName_Txt;  // scene-set
    Ref<Button> NextSong_Btn;  // scene-set: dimmed while the list holds only one song

    static void describe(TypeInfo<BonusSongChoice>& t) {
        t.field("musicAudio", &BonusSongChoice::musicAudio)
            .field("SongName_Txt", &BonusSongChoice::SongName_Txt)
            .field("NextSong_Btn", &BonusSongChoice::NextSong_Btn)
            .method("PressNextSong", &BonusSongChoice::PressNextSong);
    }

    /// Before anything starts: the chosen song goes into the level's audio source.
    void awake() override;
    /// Switches to the next song of the list (only before the level starts).
    void PressNextSong();

    /// The place in the song list chosen so far in this run of the app (-1: none yet).
    static inline int chosen = -1;

private:
    void apply();
};
