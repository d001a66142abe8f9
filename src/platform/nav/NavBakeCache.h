#pragma once
// NavBakeCache: the tiles of past bakes, kept in a folder, so that a layout baked once loads its
// tiles on later runs instead of baking them again. There is one file per bake input: its name
// is a hash of the input, and it holds the whole input (compared byte for byte on reading), the
// identity of the code that baked it (the build ids of this program and of the Recast and Detour
// libraries) and a checksum. A file of another build is stale and is replaced without a word; a
// damaged file, or one that holds another input, is replaced and reported in one line. Nothing
// kept is used unless all of it matches, so a run with a cache bakes the mesh a run without one
// bakes. Safe to use from any thread; two bakes of one input at once each write a whole file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

/// One baked tile: its place in the grid (x + z * tiles across) and its Detour data.
struct NavCachedTile {
    int index = 0;
    std::vector<unsigned char> data;
};

class NavBakeCache {
public:
    /// A cache kept in `folder` (made when the first file is written).
    explicit NavBakeCache(std::string folder);
    const std::string& folder() const { return folder_; }

    struct Lookup {
        std::optional<std::vector<NavCachedTile>> tiles;  // the kept tiles of this input, if any
        std::string problem;  // why a file kept for this input was not used (empty: none, or stale)
    };
    /// The tiles kept for `input` (the bytes every tile's bake depends on).
    Lookup load(std::string_view input) const;
    /// Keeps the tiles baked from `input`, replacing any file for it; false when they could not
    /// be written (the cache only saves time, so callers go on without it).
    bool store(std::string_view input, const std::vector<NavCachedTile>& tiles) const;
    /// The file that holds `input`'s tiles.
    std::string file_for(std::string_view input) const;

    /// The build ids of the code a bake runs (this program, Recast, Detour); empty when one of
    /// them has none, and then nothing is kept or read: a change of code could not be told.
    static const std::string& code_identity();
    /// A 64-bit hash of `bytes` (names the files and checks their contents).
    static uint64_t hash(std::string_view bytes, uint64_t seed = 0);

private:
    std::string folder_;
};

}  // namespace kv
