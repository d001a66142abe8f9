/*
 * Reads text through Assets and shortens paths for error messages.
 */
#include "platform/anim/AnimJson.h"

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"

namespace kv {

namespace anim_json {

Result<std::string> read_file(const std::string& file) {
    auto text = Assets::read_text(file);
    if (!text) return Error{display_name(file) + ": cannot open the file"};
    return text;
}

std::string display_name(const std::string& file) {
    const std::string& root = Assets::root();
    // The '/' test keeps a sibling folder out: with root "assets", "assets/a.json" becomes
    // "a.json" but "assets2/a.json" stays whole.
    if (!root.empty() && file.size() > root.size() + 1 && file.compare(0, root.size(), root) == 0 &&
        file[root.size()] == '/')
        return file.substr(root.size() + 1);
    return file;
}


}  // namespace anim_json

}  // namespace kv
