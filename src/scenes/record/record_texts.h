#pragma once

#include <cstddef>
#include <string>

// The texts of the records screen that follow rules of their own: progress counts, the share text
// and the screenshot's path.
namespace record_texts {

// The share sheet takes at most this many bytes of text.
constexpr size_t SHARE_TEXT_MAX_BYTES = 255;

// part / whole × 100 in single precision, truncated toward zero; 0 when there is nothing to count.
int truncatedPercent(int part, int whole);
// "part/whole (p%)".
std::string progressText(int part, int whole);
// `text` cut to at most `maxBytes` bytes at the end of the last whole UTF-8 character that fits, so
// that a cut never leaves half a character behind.
std::string cutUtf8(const std::string& text, size_t maxBytes);
// `format` with its first "%s" replaced by `value`; every other "%" stays as it is.
std::string replaceFirstPlaceholder(const std::string& format, const std::string& value);
// The share text: `format` with the amount in place of its "%s", cut to the share sheet's limit.
std::string shareText(const std::string& format, const std::string& amount);
// `name` in the directory `dir` with one separator between them; an empty `dir` gives `name` alone.
std::string joinPath(const std::string& dir, const std::string& name);

}  // namespace record_texts
