#pragma once

#include <picojson.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::platform {

// Arrays and objects nested deeper than this are refused in every JSON text read from outside.
inline constexpr int JSON_MAX_DEPTH = 64;

// Whether no array or object in `text` lies more than `limit` levels deep, brackets inside strings not
// counted. Linear in the text's length and without recursion, so it is safe on any input; on false
// `where` is the offset of the first bracket too deep.
bool jsonNestingWithin(std::string_view text, int limit, size_t& where);

// Reads one JSON document (white space around it allowed, nothing else). A text nested deeper than
// JSON_MAX_DEPTH is refused before the parser, which recurses, sees it, and so is a number beyond the
// range of a double. On failure `out` is untouched and `error` says why.
bool parseJsonText(std::string_view text, picojson::value& out, std::string& error);

}  // namespace engine::platform
