/*
 * Builds file paths under one root folder and reads files whole, returning failures as Error
 * values. resource_path() goes through path(), so the search for ".." covers resource names too.
 */
#include "platform/core/Assets.h"

#include <fstream>
#include <sstream>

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
    if (relative.empty()) return Error{"empty asset path"};
    if (relative[0] == '/' || relative.find("..") != std::string::npos)
        return Error{"asset path '" + relative + "' must stay inside the assets folder"};
    return root_dir() + "/" + relative;
}

Result<std::string> Assets::resource_path(const std::string& name) {
    auto p = path("resources/" + name);
    if (!p) return p;
    return has_extension(name) ? p.value() : p.value() + ".json";
}

Result<std::string> Assets::read_text(const std::string& full_path) {
    // Binary mode keeps the bytes as stored; text mode would translate line endings on Windows.
    std::ifstream in(full_path, std::ios::binary);
    if (!in) return Error{full_path + ": cannot open the file"};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
