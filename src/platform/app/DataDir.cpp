/*
 * Chooses and creates the data folder, then locks a file in it so that two running copies cannot
 * share it. The folder must exist before the lock is taken, and the lock lasts as long as the
 * returned object.
 */
#include "platform/app/DataDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kv {

Result<std::string> resolve_data_dir(const std::string& option) {
    std::string dir = option;
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A variable that is set but empty counts as unset.
        if (xdg && *xdg)
            dir = std::string(xdg) + "/kestrovan";
        else if (home && *home)
            dir = std::string(home) + "/.local/share/kestrovan";
        else
            dir = "kestrovan-data";
    }
    std::error_code ec;
    // A folder that already exists is not an error.
    std::filesystem::create_directories(dir, ec);
    if (ec) return Error{"cannot create the data folder " + dir + ": " + ec.message()};
    return dir;
}

Result<std::shared_ptr<DataDirLock>> DataDirLock::take(const std::string& dir) {
    // The lock file is never a link: O_NOFOLLOW refuses one planted there.
    const std::string file = dir + "/kestrovan.lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        // A read-only folder cannot hold the lock file; the store will be read-only there too.
        if (errno == EROFS || errno == EACCES) return std::shared_ptr<DataDirLock>();
        return Error{"cannot lock the data folder " + dir + ": " + std::strerror(errno)};
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for the other process.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Error{"another copy of the game is running on the data folder " + dir};
    }
    // The object now owns the descriptor; closing it in the destructor releases the lock.
    return std::shared_ptr<DataDirLock>(new DataDirLock(fd));
}

DataDirLock::~DataDirLock() {
    ::close(fd_);
}

}  // namespace kv
