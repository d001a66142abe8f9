#pragma once
// JsonQuickReader: a fast reader for the plain JSON our data files are written in, building the
// very document nlohmann's parser builds from the same text (the same value types, numbers to the
// bit, and the last of two equal keys kept). It reads objects, arrays, numbers, true, false, null
// and strings of printable ASCII without escapes, and gives up on anything else (escapes, other
// bytes, a byte-order mark, bad syntax, nesting past a limit, a number the library reads with a
// range error): the caller then parses the text with the library, which decides. So it only ever
// saves time, and what a text means is the library's word.
#include <nlohmann/json.hpp>
#include <string_view>

namespace kv {

/// Reads `text` into `out` and returns true, or returns false (out is then unspecified) when the
/// text is not of the plain form read here or nests deeper than `max_depth`.
bool quick_read_json(std::string_view text, nlohmann::json& out, int max_depth);

}  // namespace kv
