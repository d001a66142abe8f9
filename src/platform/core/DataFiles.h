#pragma once
// Files of the data folder (the progress store, the log). One rule for a name there that is a
// symbolic link: a link whose target stays inside the data folder is followed; one that leads out
// of it is refused, so that the game never writes a file outside its folder for a planted link.
#include <string>

#include "platform/core/Result.h"

namespace kv {

/// The path to open for `file`, a file directly in `folder`: the file itself, or the target of a
/// link that stays inside the folder. An error line for a link that leaves it.
Result<std::string> data_file_path(const std::string& folder, const std::string& file);

}  // namespace kv
