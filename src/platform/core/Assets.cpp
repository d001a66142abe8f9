#include "platform/core/Assets.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <cerrno>
#include <system_error>

#include "platform/core/Log.h"

namespace kv {

namespace {
std::string& root_dir() {
    static std::string r = "assets";
    return r;
}
// A dot counts only after the last slash: "v1.2/Ground" has no extension, "v1.2/Ground.png" has
// one.
bool has_extension(const std::string& p) {
    const auto slash = p.find_last_of('/');
    const auto dot = p.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}
}  // namespace

void Assets::set_root(const std::string& dir) {
    root_dir() = dir;
}
const std::string& Assets::root() {
    return root_dir();
}

Result<std::string> Assets::path(const std::string& relative) {
    return path_under(root_dir(), relative);
}

Result<std::string> Assets::path_under(const std::string& root, const std::string& relative) {
    if (relative.empty()) return Error{"empty asset path"};
    if (relative[0] == '/') {
        // An absolute path is taken only when it already names a file in the folder (a path
        // that an earlier check made full).
        std::error_code ec;
        const std::string base = std::filesystem::absolute(root, ec).lexically_normal().string();
        const std::string full = std::filesystem::path(relative).lexically_normal().string();
        if (!ec && full.size() > base.size() + 1 && full.compare(0, base.size(), base) == 0 &&
            (base.back() == '/' || full[base.size()] == '/') &&
            full.find("/../") == std::string::npos)
            return full;
    }
    if (relative[0] == '/' || relative[0] == '\\' || relative.find("..") != std::string::npos ||
        relative.find('\0') != std::string::npos)
        return Error{"asset path '" + Log::cut_value(relative) +
                     "' must stay inside the assets folder"};
    return root + "/" + relative;
}

Result<std::string> Assets::resource_path(const std::string& name) {
    auto p = path("resources/" + name);
    if (!p) return p;
    return has_extension(name) ? p.value() : p.value() + ".json";
}

Result<std::string> Assets::read_text(const std::string& full_path) {
    // A folder, a device or a pipe is no data file: opening one fails late or blocks, so its
    // status is read first. That one status also sizes the text, so the file is read once
    // straight into it.
    struct stat st {};
    const bool known = ::stat(full_path.c_str(), &st) == 0;
    if (known && !S_ISREG(st.st_mode)) return Error{full_path + ": not a regular file"};
    if (known && uintmax_t(st.st_size) > kMaxFileBytes)
        return Error{fmt::format("{}: larger than {} bytes", full_path, kMaxFileBytes)};
    const int fd = ::open(full_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error{full_path + ": cannot open the file"};
    std::string text(known ? size_t(st.st_size) : 0, '\0');
    size_t have = 0;
    char more[4096];
    for (;;) {
        // Once the expected size is in, a small read finds the end (or a file that grew).
        const bool full = have == text.size();
        const ssize_t n = full ? ::read(fd, more, sizeof more)
                               : ::read(fd, text.data() + have, text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return Error{full_path + ": cannot read the file"};
        }
        if (n == 0) break;
        if (full) text.append(more, size_t(n));
        have += size_t(n);
        if (have > kMaxFileBytes) {
            ::close(fd);
            return Error{fmt::format("{}: larger than {} bytes", full_path, kMaxFileBytes)};
        }
    }
    ::close(fd);
    text.resize(have);  // a file that shrank meanwhile
    return text;
}

}  // namespace kv
