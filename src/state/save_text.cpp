/*
 * Turns a save into plain text, a prefix followed by base64, and such text back into a save. Both
 * directions pass through a scratch file in the data directory, because save_transfer works on
 * files: exportText has it write the file and encodes the bytes, importText decodes the text into
 * the file and hands it over. The scratch file is removed whether the transfer worked or not.
 */
#include "state/save_text.h"

#include <array>
#include <filesystem>

#include "engine/platform/file_io.h"

namespace save_text {

namespace {

// A character's position is its value: 'A' is 0, 'a' 26, '0' 52 and '/' 63. The array also holds a
// terminating null, so loops over it stop at 64.
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The three markers are negative to stay apart from the digit values 0 to 63.
constexpr int NOT_BASE64 = -1;
constexpr int PADDING = -2;
constexpr int SPACE = -3;

// Every byte starts as NOT_BASE64, then the known ones are overwritten, so lookups need no range
// check for any unsigned char.
constexpr std::array<int, 256> makeDigits() {
    std::array<int, 256> digits{};
    for (int& d : digits) {
        d = NOT_BASE64;
    }
    for (int i = 0; i < 64; ++i) {
        digits[static_cast<unsigned char>(ALPHABET[i])] = i;
    }
    digits['='] = PADDING;
    for (char c : {' ', '\t', '\n', '\r', '\f', '\v'}) {
        digits[static_cast<unsigned char>(c)] = SPACE;
    }
    return digits;
}
constexpr std::array<int, 256> DIGITS = makeDigits();

// The part of `text` after the leading white space.
std::string_view skipSpace(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && DIGITS[static_cast<unsigned char>(text[start])] == SPACE) {
        ++start;
    }
    return text.substr(start);
}

// A file of the data directory's own, named as the temporaries that a start sweeps away, so that a
// run stopped halfway leaves nothing of a save anywhere else.
std::string scratchName(const std::string& writablePath) {
    return engine::platform::temporaryFileName(writablePath + "data.plist.text");
}

}  // namespace

// Three bytes become four characters. A rest is padded: the single byte "M" (0x4D) gives 19 and
// 16, hence "TQ==". Empty input yields the prefix alone, which decode refuses.
std::string encode(std::string_view bytes) {
    std::string out(PREFIX);
    out.reserve(PREFIX.size() + (bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Without the unsigned char cast, a byte of 0x80 or more could be sign-extended and spoil
        // the bits of its neighbours.
        const uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                               static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                               static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
        out += ALPHABET[group >> 18 & 63];
        out += ALPHABET[group >> 12 & 63];
        out += ALPHABET[group >> 6 & 63];
        out += ALPHABET[group & 63];
    }
    const size_t left = bytes.size() - i;
    if (left > 0) {
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left == 2) {
            group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        out += ALPHABET[group >> 18 & 63];
        out += ALPHABET[group >> 12 & 63];
        out += left == 2 ? ALPHABET[group >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// `bytes` is assigned only on success; on failure `error` says why.
bool decode(std::string_view text, std::string& bytes, std::string& error) {
    if (text.size() > MAX_TEXT_BYTES) {
        error = "the text is longer than any save (" + std::to_string(text.size()) + " characters)";
        return false;
    }
    text = skipSpace(text);
    if (text.substr(0, PREFIX.size()) != PREFIX) {
        error = "the text is not a saved game: it does not start with \"" + std::string(PREFIX) + "\"";
        return false;
    }
    text.remove_prefix(PREFIX.size());

    // The digits without the white space, padding included; anything else is damage.
    std::string digits;
    digits.reserve(text.size());
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int digit = DIGITS[static_cast<unsigned char>(text[i])];
        if (digit == SPACE) {
            continue;
        }
        // Positions count from 1 at the start of the prefix; white space before the prefix is left
        // out.
        const std::string where = " (character " + std::to_string(PREFIX.size() + i + 1) + ")";
        if (digit == NOT_BASE64) {
            error = "the text is damaged: \"" + std::string(1, text[i]) + "\" is not part of a saved game" +
                    where;
            return false;
        }
        if (digit == PADDING) {
            ++padding;
        } else if (padding > 0) {
            error = "the text is damaged: it goes on after its end" + where;
            return false;
        }
        digits += text[i];
    }
    if (digits.empty()) {
        error = "the text holds no saved game";
        return false;
    }
    // Checked before the plain length test, so that text with padding is called malformed and just
    // text without any is called cut short. "T===" has a full four characters but one '=' too
    // many.
    if (padding > 2 || (padding > 0 && digits.size() % 4 != 0)) {
        error = "the text is damaged: its end is malformed";
        return false;
    }
    if (digits.size() % 4 != 0) {
        error = "the text is cut short: copy all of it";
        return false;
    }
    // "TQ==" gives 4 / 4 * 3 - 2 = 1. With at least four characters and at most two of them
    // padding, this cannot fall below 1.
    const size_t size = digits.size() / 4 * 3 - padding;
    if (size > MAX_SAVE_BYTES) {
        error = "the text holds more than any save (" + std::to_string(size) + " bytes, at most " +
                std::to_string(MAX_SAVE_BYTES) + ")";
        return false;
    }

    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < digits.size(); i += 4) {
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            const int digit = DIGITS[static_cast<unsigned char>(digits[i + k])];
            // Padding counts as zero bits; the surplus bytes it produces are cut off by the resize
            // below.
            group = group << 6 | static_cast<uint32_t>(digit < 0 ? 0 : digit);
        }
        out += static_cast<char>(group >> 16 & 0xff);
        out += static_cast<char>(group >> 8 & 0xff);
        out += static_cast<char>(group & 0xff);
    }
    out.resize(size);
    bytes = std::move(out);
    return true;
}

// `text` is set only on success.
bool exportText(const std::string& writablePath, std::string& text, std::string& error) {
    const std::string scratch = scratchName(writablePath);
    bool done = save_transfer::exportSave(writablePath, scratch, error);
    std::string bytes;
    if (done) {
        done = engine::platform::readRegularFile(scratch, MAX_SAVE_BYTES, bytes, error) ==
               engine::platform::ReadResult::Read;
    }
    // Runs after a failed export too, since a partial file may remain. The error code overload
    // keeps a failed removal from throwing, and its result is ignored.
    std::error_code ec;
    std::filesystem::remove(scratch, ec);
    if (!done) {
        return false;
    }
    text = encode(bytes);
    return true;
}

bool importText(const std::string& writablePath, std::string_view text, int64_t now,
                save_transfer::Summary& summary, std::string& error) {
    std::string bytes;
    // Damaged text is refused before anything is written to disk.
    if (!decode(text, bytes, error)) {
        return false;
    }
    const std::string scratch = scratchName(writablePath);
    if (!engine::platform::writeFileAtomically(scratch, bytes, error)) {
        return false;
    }
    // The result is held back so that the scratch file can be removed before returning.
    const bool imported = save_transfer::importSave(writablePath, scratch, now, summary, error);
    std::error_code ec;
    std::filesystem::remove(scratch, ec);
    if (!imported) {
        // The checks name the file they read; here that is the text.
        for (size_t at = error.find(scratch); at != std::string::npos; at = error.find(scratch)) {
            error.replace(at, scratch.size(), "the text");
        }
    }
    return imported;
}

}  // namespace save_text
