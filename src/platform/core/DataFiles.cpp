/*
 * Turns a file name in the data folder into the path to open, resolving a symbolic link and
 * checking where it leads.
 */
#include "platform/core/DataFiles.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kv {

namespace fs = std::filesystem;

Result<std::string> data_file_path(const std::string& folder, const std::string& file) {
    std::error_code ec;
    const fs::path path = fs::path(folder) / file;
    // symlink_status looks at the link itself; a plain or missing file returns here unchanged.
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path.string();
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) return Error{fmt::format("{}: {}", folder, ec.message())};
    // The link's own target (which may not exist yet), made whole.
    fs::path target = fs::read_symlink(path, ec);
    if (!ec && target.is_relative()) target = fs::path(folder) / target;
    if (!ec) target = fs::weakly_canonical(target, ec);
    if (ec) return Error{fmt::format("{}: cannot follow the link: {}", path.string(), ec.message())};
    // Compares whole path parts, not characters: with base /d/save, /d/save/log passes but
    // /d/save2/log fails. A target equal to the base is refused too.
    const auto [mismatch, rest] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    if (mismatch != base.end() || rest == target.end())
        return Error{fmt::format("{} is a link to {}, outside the data folder; refused",
                                 path.string(), target.string())};
    return target.string();
}

}  // namespace kv
