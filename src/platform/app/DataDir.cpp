/*
 * Settles on one folder path and creates it, so callers get either an existing folder or an error.
 */
#include "platform/app/DataDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

Result<std::string> resolve_data_dir(const std::string& option) {
    std::string dir = option;
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // An empty variable counts as unset; with neither set, the folder is relative to the
        // working directory.
        if (xdg && *xdg)
            dir = std::string(xdg) + "/kestrovan";
        else if (home && *home)
            dir = std::string(home) + "/.local/share/kestrovan";
        else
            dir = "kestrovan-data";
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return Error{"cannot create the data folder " + dir + ": " + ec.message()};
    return dir;
}
