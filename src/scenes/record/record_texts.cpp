/*
 * Forms the progress, share and path strings from their arguments alone; shareText() fills in the
 * amount before it cuts, so the byte limit covers the finished text.
 */
#include "scenes/record/record_texts.h"

#include "state/utils.h"

namespace record_texts {

int truncatedPercent(int part, int whole) {
    if (whole <= 0) {
        return 0;
    }
    // 2 of 3 gives 66.67 and shows as 66. A part larger than the whole is not capped and gives
    // more than 100.
    const float share = static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
    return static_cast<int>(share);
}

std::string progressText(int part, int whole) {
    return std::to_string(part) + "/" + std::to_string(whole) + " (" +
           std::to_string(truncatedPercent(part, whole)) + "%)";
}

std::string cutUtf8(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    // The byte just past the cut must start a character: step back over continuation bytes.
    size_t end = maxBytes;
    // For "aé", bytes 61 C3 A9, and a limit of 2, text[2] is a continuation byte, so end drops to
    // 1, where C3 starts a character, and "a" remains.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

std::string replaceFirstPlaceholder(const std::string& format, const std::string& value) {
    return Utils::fillPlaceholders(format, {value});
}

std::string shareText(const std::string& format, const std::string& amount) {
    return cutUtf8(replaceFirstPlaceholder(format, amount), SHARE_TEXT_MAX_BYTES);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) {
        return name;
    }
    if (dir.back() == '/') {
        return dir + name;
    }
    return dir + "/" + name;
}

}  // namespace record_texts
