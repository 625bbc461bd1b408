/*
 * Decodes UTF-8 one code point at a time, forward with next and backward with previous. To go
 * backward, previous looks for a likely start byte and lets next decode from there, so both
 * directions apply the same validity rules. Neither checks its starting offset: next needs `at`
 * below the text's size, and previous needs it above zero.
 */
#include "engine/base/utf8.h"

#include <cstdint>

namespace engine::utf8 {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

int32_t next(std::string_view text, size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    int more = 0;
    int32_t c = 0;
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return -1;
    }
    for (int i = 0; i < more; ++i) {
        if (at >= text.size()) {
            return -1;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        if (i == 0 ? (byte < low || byte > high) : !isContinuation(byte)) {
            // The offending byte is not consumed: E2 41 gives -1, and the following call reads 41
            // as A.
            return -1;
        }
        // Each byte adds six bits: E2 82 AC goes 2, 0x82, 0x20AC.
        c = (c << 6) | (byte & 0x3F);
        ++at;
    }
    return c;
}

int32_t previous(std::string_view text, size_t& at) {
    size_t start = at;
    // A code point is at most four bytes: step back over up to three continuation bytes.
    for (int i = 0; i < 3 && start > 0 && isContinuation(static_cast<unsigned char>(text[start - 1])); ++i) {
        --start;
    }
    if (start > 0) {
        --start;
    }
    size_t end = start;
    const int32_t c = next(text, end);
    // The decoded sequence must end exactly at `at`: for 41 80 it ends after 41, so the stray 80
    // gives -1.
    if (c < 0 || end != at) {
        --at;
        return -1;
    }
    at = start;
    return c;
}

}  // namespace engine::utf8
