/*
 * Keeps the baked navigation tiles of one input in one binary file and hands them back only after
 * checking the whole of it. store builds the file in memory, writes it under a temporary name and
 * renames it into place; load reads it whole and walks the same fields in the same order, so the
 * two must change together. Both give up at once when code_identity is empty. A missing or stale
 * file is a quiet miss, while a damaged one also fills Lookup::problem.
 */
#include "platform/nav/NavBakeCache.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace kv {

namespace {

// Eight characters without a closing zero, so sizeof k_magic is exactly the number of bytes in the
// file.
constexpr char k_magic[8] = {'K', 'V', 'N', 'A', 'V', 'T', 'L', '1'};
constexpr int64_t k_max_file_bytes = 256LL << 20;  // far above any course; a bigger file is bad
// The file: magic, code identity, input, tiles, then the checksum of all that came before it.
//   magic[8] | u32 identity size | identity | u64 input size | input | u32 tiles
//   | tiles x (u32 index | u32 size | data) | u64 checksum

uint64_t mix(uint64_t h) {
    // Each step can be undone, so two different values never mix to the same one. Zero stays zero,
    // though, and hash therefore mixes its tail plus one.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

template <typename T>
void put(std::string& out, T v) {
    // Copies the value as it lies in memory, so the width of T and the machine's byte order are
    // part of the format. Reader::get must be called with the same T.
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Reads the file's fields in order; any read past the end marks it short.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    template <typename T>
    T get() {
        T v{};
        // take has already moved at_ past the field, so the value lies just before it: at 8, a u32
        // moves at_ to 12 and is copied from 8. memcpy is needed because fields after the identity
        // or the input may be unaligned. A short read returns zero.
        if (take(sizeof v)) std::memcpy(&v, bytes_.data() + at_ - sizeof v, sizeof v);
        return v;
    }
    std::string_view bytes(uint64_t n) {
        return take(n) ? bytes_.substr(at_ - n, n) : std::string_view();
    }
    bool short_read() const { return short_; }
    size_t at() const { return at_; }

private:
    bool take(uint64_t n) {
        // Compares n with what is left instead of adding it to at_, since a huge 64-bit size from
        // the file could wrap the sum. Once short_ is set every later read fails too, so a caller
        // can check once after several reads.
        if (short_ || n > bytes_.size() - at_) {
            short_ = true;
            return false;
        }
        at_ += n;
        return true;
    }
    std::string_view bytes_;
    size_t at_ = 0;
    bool short_ = false;
};

bool read_file(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= k_max_file_bytes;
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            // Zero is the end of the file and a negative value an error. Either way the bytes read
            // so far are kept and the call still returns true; load's size and checksum tests deal
            // with a file cut short.
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        out.resize(done);
    }
    ::close(fd);
    return ok;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take only part of the bytes, so the loop drops what was taken and goes on with
        // the rest.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The build id of the loaded object that holds `address`, in hex; empty when it has none.
std::string build_id_of(const void* address) {
    struct Search {
        uintptr_t address;
        std::string id;
    } search{reinterpret_cast<uintptr_t>(address), {}};
    // dl_iterate_phdr calls the function once per loaded object until it returns nonzero: 0 moves
    // on to the next object, 1 ends the search.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto& s = *static_cast<Search*>(data);
            bool holds = false;
            for (int i = 0; i < info->dlpi_phnum && !holds; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                // Addresses in the program headers are relative to where the object was loaded, so
                // dlpi_addr is added to each.
                const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
                holds =
                    ph.p_type == PT_LOAD && s.address >= start && s.address < start + ph.p_memsz;
            }
            if (!holds) return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
                const char* end = p + ph.p_memsz;
                while (p + sizeof(ElfW(Nhdr)) <= end) {
                    ElfW(Nhdr) note;
                    std::memcpy(&note, p, sizeof note);
                    const char* name = p + sizeof note;
                    // Name and description are each padded to a multiple of four bytes: a length
                    // of 5 takes up 8, and 20 stays 20.
                    const char* desc = name + ((note.n_namesz + 3) & ~3u);
                    p = desc + ((note.n_descsz + 3) & ~3u);
                    // p already stands at the next note here, so this test comes before the name
                    // and description are read.
                    if (p > end) break;
                    // The name length of 4 counts the closing zero of "GNU".
                    if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                        std::memcmp(name, "GNU", 4) == 0) {
                        for (unsigned k = 0; k < note.n_descsz; ++k)
                            s.id += fmt::format("{:02x}", static_cast<unsigned char>(desc[k]));
                        return 1;
                    }
                }
            }
            return 1;  // the object that holds the address has no build id
        },
        &search);
    return search.id;
}

}  // namespace

NavBakeCache::NavBakeCache(std::string folder) : folder_(std::move(folder)) {}

uint64_t NavBakeCache::hash(std::string_view bytes, uint64_t seed) {
    // The length goes into the starting value, so inputs that differ only in trailing zero bytes
    // start apart even though their padded tails are equal. A 20-byte input is taken as two words
    // of eight and a tail of four. File names use seed 0 and checksums seed 1.
    uint64_t h = mix(seed ^ (bytes.size() * 0x9e3779b97f4a7c15ULL));
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ mix(w)) * 0x9e3779b97f4a7c15ULL;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    return mix(h ^ mix(tail + 1));
}

const std::string& NavBakeCache::code_identity() {
    // Worked out once, on the first call; C++ makes other threads wait for it. Each function's
    // address picks out the loaded object it lives in, so libraries linked into the program itself
    // just repeat the program's id.
    static const std::string identity = [] {
        const std::string ids[] = {
            build_id_of(reinterpret_cast<const void*>(&NavBakeCache::code_identity)),
            build_id_of(reinterpret_cast<const void*>(&rcBuildRegions)),
            build_id_of(reinterpret_cast<const void*>(&dtCreateNavMeshData)),
        };
        std::string all;
        for (const std::string& id : ids) {
            if (id.empty()) return std::string();
            all += id + ";";
        }
        return all;
    }();
    return identity;
}

std::string NavBakeCache::file_for(std::string_view input) const {
    // Two inputs with the same hash share a file name. load tells them apart by the stored input,
    // and store overwrites the other one's file.
    return fmt::format("{}/{:016x}.navtiles", folder_, hash(input));
}

NavBakeCache::Lookup NavBakeCache::load(std::string_view input) const {
    Lookup out;
    const std::string& identity = code_identity();
    if (identity.empty()) return out;
    const std::string path = file_for(input);
    std::string bytes;
    if (!read_file(path, bytes)) return out;  // none kept yet (or not a file we could read)
    auto damaged = [&](const char* why) {
        out.problem =
            fmt::format("navigation: the kept mesh '{}' is {}; baking it anew", path, why);
        return out;
    };
    // The size test must come first: it keeps the subtraction of 8 below from wrapping and
    // guarantees that the body holds the magic.
    if (bytes.size() < sizeof k_magic + 8 || std::memcmp(bytes.data(), k_magic, sizeof k_magic))
        return damaged("not a mesh file of this game");
    const std::string_view body(bytes.data(), bytes.size() - 8);
    uint64_t checksum;
    std::memcpy(&checksum, bytes.data() + body.size(), 8);
    // Uses seed 1, as store does, and covers all but the last eight bytes.
    if (hash(body, 1) != checksum) return damaged("damaged (its checksum does not match)");

    Reader r(body);
    r.bytes(sizeof k_magic);
    // If the size itself cannot be read, get returns 0 and bytes fails as well, so the one check
    // below covers both reads.
    const std::string_view kept_identity = r.bytes(r.get<uint32_t>());
    if (r.short_read()) return damaged("cut short");
    // problem stays empty here. The file name depends on the input alone, so the next store for it
    // replaces this file.
    if (kept_identity != identity) return out;  // baked by another build: stale, not damaged
    const std::string_view kept_input = r.bytes(r.get<uint64_t>());
    if (r.short_read()) return damaged("cut short");
    if (kept_input != input) return damaged("of another layout under the same name");
    const uint32_t count = r.get<uint32_t>();
    std::vector<NavCachedTile> tiles;
    // count comes from the file, so the loop also stops at the first short read instead of running
    // through a false count.
    for (uint32_t i = 0; i < count && !r.short_read(); ++i) {
        NavCachedTile t;
        t.index = static_cast<int>(r.get<uint32_t>());
        const std::string_view data = r.bytes(r.get<uint32_t>());
        t.data.assign(data.begin(), data.end());
        tiles.push_back(std::move(t));
    }
    // The tiles must use up the body exactly. They reach out only after this test, so a caller
    // never gets part of a mesh.
    if (r.short_read() || r.at() != body.size()) return damaged("cut short or too long");
    out.tiles = std::move(tiles);
    return out;
}

bool NavBakeCache::store(std::string_view input, const std::vector<NavCachedTile>& tiles) const {
    const std::string& identity = code_identity();
    if (identity.empty()) return false;
    std::string bytes(k_magic, sizeof k_magic);
    put<uint32_t>(bytes, static_cast<uint32_t>(identity.size()));
    bytes += identity;
    put<uint64_t>(bytes, input.size());
    bytes += input;
    put<uint32_t>(bytes, static_cast<uint32_t>(tiles.size()));
    for (const NavCachedTile& t : tiles) {
        put<uint32_t>(bytes, static_cast<uint32_t>(t.index));
        put<uint32_t>(bytes, static_cast<uint32_t>(t.data.size()));
        bytes.append(reinterpret_cast<const char*>(t.data.data()), t.data.size());
    }
    // The hash is worked out before put appends to bytes, so it covers everything in front of
    // itself.
    put<uint64_t>(bytes, hash(bytes, 1));

    std::error_code ec;
    // The error is not looked at here, because mkstemp fails below if the folder is missing.
    std::filesystem::create_directories(folder_, ec);
    // Written whole under a name of its own, then renamed over the old file: a reader sees the
    // old file or the new one, and a write cut short leaves a stray file, never a torn one.
    std::string temp = folder_ + "/.navtiles.XXXXXX";
    // mkstemp replaces the X's in temp with the name it chose. The file lies in the same folder as
    // the final one, so the rename stays within one file system.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    const bool written = write_all(fd, bytes);
    // Closed before the results are tested, so the descriptor is released on failure too. close
    // can itself report a late write error, so its result counts.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), file_for(input).c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace kv
