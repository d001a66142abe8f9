#include "platform/audio/SongLibrary.h"

#include <fmt/format.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

constexpr float frame_dt = 1.0f / 60.0f;  // a headless frame, as the level steps

struct ScanKey {
    std::string path;
    uintmax_t size = 0;
    fs::file_time_type time;
    bool operator<(const ScanKey& o) const {
        return std::tie(path, size, time) < std::tie(o.path, o.size, o.time);
    }
};

// What the current world's run offers: its data folder, its --song file and the scans made so far.
struct LibraryState {
    fs::path data_dir;
    fs::path song_file;  // absolute; empty when none
    std::map<ScanKey, bool> scans;  // file -> some frame reaches the threshold
};

LibraryState& state() {
    return World::current_state<LibraryState>();
}

bool is_song_extension(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".wav" || ext == ".ogg" || ext == ".flac";
}

// The file's name as the log and the overlay show it: no folders (the trace holds no paths), no
// control characters.
std::string display_name(const fs::path& p, bool stem) {
    std::string s = (stem ? p.stem() : p.filename()).string();
    s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }),
            s.end());
    return s;
}

// The canonical form of an existing path, or nothing.
std::optional<fs::path> real_path(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::canonical(p, ec);
    if (ec) return std::nullopt;
    return c;
}

// A file may be opened only when it is the --song file or sits directly inside songs/ once every
// link is followed, and is a regular file.
bool allowed(const fs::path& path) {
    const LibraryState& s = state();
    std::error_code ec;
    auto real = real_path(path);
    if (!real || !fs::is_regular_file(*real, ec)) return false;
    if (!s.song_file.empty()) {
        auto named = real_path(s.song_file);
        if (named && *named == *real) return true;
    }
    auto folder = real_path(s.data_dir / "songs");
    return folder && real->parent_path() == *folder && is_song_extension(*real);
}

struct Probe {
    std::string problem;  // empty when the file can be decoded
};

// Reads the header only, so that a huge or broken file is refused before it is decoded.
Probe probe(const fs::path& path) {
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return {fmt::format("cannot be read ({})", sf_strerror(nullptr))};
    sf_close(f);
    if (info.channels != 1 && info.channels != 2) {
        return {fmt::format("has {} channels (only mono or stereo)", info.channels)};
    }
    if (info.samplerate <= 0) return {"has no sample rate"};
    if (info.frames <= 0) return {"has no sound in it (zero length)"};
    if (double(info.frames) / info.samplerate > SongLibrary::max_seconds) {
        return {fmt::format("is longer than {} minutes", int(SongLibrary::max_seconds / 60))};
    }
    return {};
}

float peak(const AudioClip& clip) {
    float p = 0.0f;
    for (float v : clip.samples()) p = std::max(p, std::abs(v));
    return p;
}

SongChoice ours() {
    SongChoice c;
    c.title = SongLibrary::our_title;
    auto clip = Assets::load<AudioClip>(SongLibrary::our_song);
    if (clip) {
        c.clip = clip.value();
    } else {
        Log::errorf("Song: our own song is missing ({}); the level plays silence", clip.error());
        c.clip = AudioClip::from_samples({}, 1, 44100, SongLibrary::our_song);
    }
    return c;
}

// Our song, with one error line and the overlay's notice naming why.
SongChoice fall_back(const std::string& file, const std::string& problem) {
    Log::errorf("Song: \"{}\" {}; the level plays its own song", file, problem);
    SongChoice c = ours();
    c.notice = fmt::format("\"{}\" {}: playing {}", file, problem, SongLibrary::our_title);
    return c;
}

}  // namespace

void SongLibrary::configure(const std::string& data_dir, const std::string& song_file) {
    LibraryState& s = state();
    std::error_code ec;
    s.data_dir = data_dir.empty() ? fs::path() : fs::absolute(data_dir, ec);
    s.song_file = song_file.empty() ? fs::path() : fs::absolute(song_file, ec);
    s.scans.clear();
}

std::string SongLibrary::songs_folder() {
    return (state().data_dir / "songs").string();
}

std::vector<Song> SongLibrary::list() {
    const LibraryState& s = state();
    std::vector<Song> songs{{our_title, "", true}};
    if (!s.song_file.empty()) {
        songs.push_back({display_name(s.song_file, true), s.song_file.string(), false});
    }
    std::vector<Song> folder;
    std::error_code ec;
    if (!s.data_dir.empty()) {
        for (fs::directory_iterator it(s.data_dir / "songs", ec), end; !ec && it != end;
             it.increment(ec)) {
            const fs::path& p = it->path();
            if (!is_song_extension(p) || !allowed(p)) continue;
            if (!s.song_file.empty() && real_path(p) == real_path(s.song_file)) continue;
            folder.push_back({display_name(p, true), p.string(), false});
        }
    }
    std::sort(folder.begin(), folder.end(),
              [](const Song& a, const Song& b) { return a.path < b.path; });
    songs.insert(songs.end(), folder.begin(), folder.end());
    return songs;
}

int SongLibrary::initial_index() {
    return list().size() > 1 ? 1 : 0;
}

SongChoice SongLibrary::choose(int index) {
    std::vector<Song> songs = list();
    if (index < 0 || index >= int(songs.size())) return ours();
    return choose(songs[size_t(index)]);
}

SongChoice SongLibrary::choose(const Song& song) {
    if (song.ours || song.path.empty()) return ours();
    fs::path path = song.path;
    std::string file = display_name(path, false);
    std::error_code ec;
    if (!fs::exists(path, ec)) return fall_back(file, "is missing");
    if (!allowed(path)) return fall_back(file, "is not a song file of the songs folder");
    if (Probe p = probe(path); !p.problem.empty()) return fall_back(file, p.problem);
    auto clip = AudioClip::load(path.string());
    if (!clip || clip.value()->frames() == 0) return fall_back(file, "cannot be decoded");
    if (peak(*clip.value()) < 1e-4f) return fall_back(file, "is silent");

    LibraryState& s = state();
    ScanKey key{real_path(path).value_or(path).string(), fs::file_size(path, ec),
                fs::last_write_time(path, ec)};
    auto scanned = s.scans.find(key);
    if (scanned == s.scans.end()) {
        scanned = s.scans.emplace(key, has_audible_bin0(clip.value())).first;
    }
    if (!scanned->second) return fall_back(file, "has no deep bass to lay notes by");
    SongChoice c;
    c.clip = clip.value();
    c.ours = false;
    c.title = song.title;
    return c;
}

bool SongLibrary::has_audible_bin0(const std::shared_ptr<AudioClip>& clip, float threshold) {
    if (!clip || clip->frames() == 0) return false;
    // The level's own reading: a voice on a silent device stepped by whole frames.
    AudioDevice device(AudioMode::silent);
    AudioVoice voice(device);
    voice.set_clip(clip);
    voice.play();
    std::vector<float> bins(1024);
    // The level starts the song in one frame and reads it from the next one on.
    for (device.update(frame_dt); voice.is_playing(); device.update(frame_dt)) {
        voice.spectrum(bins, 1024, 0, FftWindow::blackman_harris);
        if (bins[0] >= threshold) return true;
    }
    return false;
}

}  // namespace kv
