/*
 * Checks the nesting of a JSON text in one flat pass, then hands it to picojson and accepts the
 * result only if the whole text was used. parseJsonText relies on jsonNestingWithin running first,
 * because the parser recurses. The parsed value is moved out only after the last check.
 */
#include "engine/platform/json_text.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace engine::platform {

bool jsonNestingWithin(std::string_view text, int limit, size_t& where) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                where = i;
                return false;
            }
        } else if (c == ']' || c == '}') {
            // Stops at zero, so stray closing brackets earn no extra levels for what follows.
            depth = std::max(0, depth - 1);
        }
    }
    return true;
}

bool parseJsonText(std::string_view text, picojson::value& out, std::string& error) {
    size_t tooDeep = 0;
    if (!jsonNestingWithin(text, JSON_MAX_DEPTH, tooDeep)) {
        error =
            "nesting deeper than " + std::to_string(JSON_MAX_DEPTH) + " at offset " + std::to_string(tooDeep);
        return false;
    }
    picojson::value value;
    std::string parseError;
    const char* end = nullptr;
    try {
        end = picojson::parse(value, text.data(), text.data() + text.size(), &parseError);
    } catch (const std::exception&) {
        // The parser throws on a number beyond the range of a double ("1e999").
        error = "a number out of range";
        return false;
    }
    if (!parseError.empty()) {
        error = parseError;
        return false;
    }
    // The parser stops after the first value, so "{} x" is caught only here.
    if (std::any_of(end, text.data() + text.size(),
                    [](char c) { return !std::isspace(static_cast<unsigned char>(c)); })) {
        error = "text after the document";
        return false;
    }
    out = std::move(value);
    return true;
}

}  // namespace engine::platform
