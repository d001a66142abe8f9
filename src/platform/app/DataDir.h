#pragma once
// Where the app keeps its data: --data-dir, else $XDG_DATA_HOME/kestrovan, else
// ~/.local/share/kestrovan.
#include <string>

#include "platform/core/Result.h"

/// The data folder for a --data-dir value (empty: the default), created if missing.
Result<std::string> resolve_data_dir(const std::string& option);
