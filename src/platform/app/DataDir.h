#pragma once
// Where the app keeps its data: --data-dir, else $XDG_DATA_HOME/kestrovan, else
// ~/.local/share/kestrovan.
#include <memory>
#include <string>

#include "platform/core/Result.h"

namespace kv {

/// The data folder for a --data-dir value (empty: the default), created if missing.
Result<std::string> resolve_data_dir(const std::string& option);

/// Holds the data folder for one copy of the game while it lives (a lock on a file in it), so
/// that two copies never interleave their writes to one store.
class DataDirLock {
public:
    /// Takes the folder, or says which folder another copy holds.
    static Result<std::shared_ptr<DataDirLock>> take(const std::string& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

private:
    explicit DataDirLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace kv
