#pragma once
// SongLibrary: the songs the music level can play. Our own song (an asset) comes first, then the
// file named by --song, then every WAV, OGG or FLAC file directly inside the data folder's
// songs/ folder, sorted by name. Nothing else can be loaded: a file outside that folder (also
// through a link) is never listed nor opened.
//
// The music level asks for a song by its place in the list:
//
//     std::vector<Song> songs = SongLibrary::list();          // for the tap-to-start overlay
//     SongChoice pick = SongLibrary::choose(songs[index]);    // the one the player is on
//     music->set_clip(pick.clip);                              // always a playable clip
//     overlay_text = pick.notice.empty() ? pick.title : pick.notice;
//
// A song of the player's that is missing, unreadable, empty, silent or too long gets one error
// line and the choice falls back to our song. So does one in which no frame, read as the level
// reads it (every 1/60 s, 1024 bins, channel 0, Blackman-Harris), has bin 0 at 0.002 or more:
// the level could never lay its first stretch of track to it. That scan runs once per file
// (while its size and time stay the same). Main thread only.
#include <memory>
#include <string>
#include <vector>

namespace kv {

class AudioClip;

struct Song {
    std::string title;  // for the overlay: the file's name without its extension, or ours
    std::string path;  // the file; empty for our own song
    bool ours = false;
};

struct SongChoice {
    std::shared_ptr<AudioClip> clip;  // what plays: the song asked for, or ours after a fallback
    bool ours = true;  // what plays is our own song
    std::string title;  // title of what plays
    std::string notice;  // empty, or a short line for the overlay saying why ours plays instead
};

class SongLibrary {
public:
    /// Our song, as an asset path, and the title the overlay shows for it.
    static constexpr const char* our_song = "audio/bonus_song.ogg";
    static constexpr const char* our_title = "Kestrovan Run";
    /// Songs of the player's longer than this are refused (they would be decoded whole).
    static constexpr double max_seconds = 15 * 60;
    /// The level lays its track on frames whose bin 0 reaches this.
    static constexpr float audible_bin0 = 0.002f;

    /// Set once at start-up: the data folder (songs/ inside it is the player's folder) and the
    /// --song file (empty: none). Forgets earlier scans.
    static void configure(const std::string& data_dir, const std::string& song_file);
    /// The data folder's songs/ folder (it need not exist).
    static std::string songs_folder();
    /// Ours first, then the --song file, then songs/ by name. Reads the folder on every call.
    static std::vector<Song> list();
    /// Where play starts in list(): a player who brought songs hears theirs, so the --song file
    /// when one was given, else the first song of the folder, else ours (0).
    static int initial_index();
    /// Loads a song of list() and checks it suits the level; see the header comment for the
    /// fallback. A song whose file is not (or no longer) one of the list's gets ours.
    static SongChoice choose(const Song& song);
    /// choose(list()[index]); an index outside the list chooses ours without a word.
    static SongChoice choose(int index);
    /// True when some frame, read as the level reads it, has bin 0 at `threshold` or more.
    static bool has_audible_bin0(const std::shared_ptr<AudioClip>& clip,
                                 float threshold = audible_bin0);
};

}  // namespace kv
