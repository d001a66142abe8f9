#pragma once
// Small JSON helpers shared by the clip and controller readers (module internal).
#include <nlohmann/json_fwd.hpp>

#include <string>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kv {

namespace anim_json {
/// Reads a whole file; the error names it.
Result<std::string> read_file(const std::string& file);
/// The file's path relative to the assets folder when it lies inside it (for messages).
std::string display_name(const std::string& file);
}  // namespace anim_json

}  // namespace kv
