/*
 * Finds the byte offsets at which a paragraph may be broken into lines. The browser proposes
 * candidates through ck_segment_breaks, and ruleBreaks then drops those that would put a forbidden
 * character at the start or end of a line. The two sorted tables behind mayNotStartLine and
 * mayNotEndLine decide that. Offsets count UTF-8 bytes throughout, although the script walks
 * UTF-16 strings, and the paragraph's own end closes the list.
 */
#include "engine/render/line_break_rules.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/base/utf8.h"

// The browser's Intl.Segmenter finds the words; a line may break between two words and, inside a word
// of Han or kana script, between any two characters, as the strict rules allow for Japanese and
// Chinese. The offsets come back in UTF-8 bytes. Answers how many were written (at most `capacity`).
// clang-format off
EM_JS(int, ck_segment_breaks, (const char* text, int length, uint32_t* out, int capacity), {
    const s = UTF8ToString(text, length);
    if (!Module.ckWordSegmenter) {
        // Kept on Module so that later calls reuse them; both are made together, which is why
        // testing one is enough.
        Module.ckWordSegmenter = new Intl.Segmenter("ja", {granularity: "word"});
        Module.ckGraphemeSegmenter = new Intl.Segmenter("ja", {granularity: "grapheme"});
    }
    const closeScript = (word) => {
        for (const ch of word) {
            // The loop goes by code points, not UTF-16 units, so characters from 0x20000 up arrive
            // whole and can match the last range.
            const c = ch.codePointAt(0);
            if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
                (c >= 0x20000 && c <= 0x3FFFF)) {
                return true;
            }
        }
        return false;
    };
    const byteLength = (t) => lengthBytesUTF8(t);
    let count = 0;
    let bytes = 0;
    const push = (at) => {
        if (count < capacity && at > 0) {
            // `out` is a byte address while HEAPU32 is indexed in 4-byte units, hence the shift:
            // address 1000 is index 250.
            HEAPU32[(out >> 2) + count] = at;
            count++;
        }
    };
    for (const word of Module.ckWordSegmenter.segment(s)) {
        push(bytes);
        // One character in the ranges opens the whole word to inner breaks; a word of Latin
        // letters offers only its start.
        if (closeScript(word.segment)) {
            let inner = bytes;
            let first = true;
            for (const g of Module.ckGraphemeSegmenter.segment(word.segment)) {
                // The first grapheme begins where the word does, and that offset has been pushed
                // already. Going by graphemes keeps a base character and its combining marks
                // together.
                if (!first) {
                    push(inner);
                }
                first = false;
                inner += byteLength(g.segment);
            }
        }
        bytes += byteLength(word.segment);
    }
    return count;
});
// clang-format on

namespace engine::render::line_break {

namespace {

// Both ends are included; a single character has first equal to last.
struct Range {
    char32_t first;
    char32_t last;
};

// Finds the first range that does not end before `c`, then checks that it has begun by then. This
// needs tables that ascend without overlapping. In NO_START, 0x3042 lands on the range at 0x3043,
// which starts too late, so the answer is no.
bool inRanges(char32_t c, const Range* begin, const Range* end) {
    const Range* found = std::lower_bound(
        begin, end, c, [](const Range& range, char32_t value) { return range.last < value; });
    return found != end && found->first <= c;
}

// Closing punctuation and brackets, exclamation and infix separators, non-starters, small kana,
// the space, combining marks and the zero-width joiner, ascending.
constexpr Range NO_START[] = {
    {0x0020, 0x0021}, {0x0029, 0x0029},   {0x002C, 0x002C}, {0x002E, 0x002E}, {0x003A, 0x003B},
    {0x003F, 0x003F}, {0x005D, 0x005D},   {0x007D, 0x007D}, {0x0300, 0x036F}, {0x037E, 0x037E},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},   {0x200D, 0x200D}, {0x203C, 0x203D}, {0x2044, 0x2044},
    {0x2047, 0x2049}, {0x20D0, 0x20FF},   {0x3001, 0x3002}, {0x3005, 0x3005}, {0x3009, 0x3009},
    {0x300B, 0x300B}, {0x300D, 0x300D},   {0x300F, 0x300F}, {0x3011, 0x3011}, {0x3015, 0x3015},
    {0x3017, 0x3017}, {0x3019, 0x3019},   {0x301B, 0x301C}, {0x301E, 0x301F}, {0x303B, 0x303C},
    {0x3041, 0x3041}, {0x3043, 0x3043},   {0x3045, 0x3045}, {0x3047, 0x3047}, {0x3049, 0x3049},
    {0x3063, 0x3063}, {0x3083, 0x3083},   {0x3085, 0x3085}, {0x3087, 0x3087}, {0x308E, 0x308E},
    {0x3095, 0x3096}, {0x3099, 0x309E},   {0x30A0, 0x30A1}, {0x30A3, 0x30A3}, {0x30A5, 0x30A5},
    {0x30A7, 0x30A7}, {0x30A9, 0x30A9},   {0x30C3, 0x30C3}, {0x30E3, 0x30E3}, {0x30E5, 0x30E5},
    {0x30E7, 0x30E7}, {0x30EE, 0x30EE},   {0x30F5, 0x30F6}, {0x30FB, 0x30FE}, {0x31F0, 0x31FF},
    {0xFE00, 0xFE0F}, {0xFE10, 0xFE11},   {0xFE12, 0xFE16}, {0xFE20, 0xFE2F}, {0xFE50, 0xFE52},
    {0xFE54, 0xFE57}, {0xFE5A, 0xFE5A},   {0xFE5C, 0xFE5C}, {0xFE5E, 0xFE5E}, {0xFF01, 0xFF01},
    {0xFF09, 0xFF09}, {0xFF0C, 0xFF0C},   {0xFF0E, 0xFF0E}, {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F},
    {0xFF3D, 0xFF3D}, {0xFF5D, 0xFF5D},   {0xFF60, 0xFF61}, {0xFF63, 0xFF65}, {0xFF67, 0xFF70},
    {0xFF9E, 0xFF9F}, {0xE0100, 0xE01EF},
};

// Opening punctuation and brackets, ascending.
constexpr Range NO_END[] = {
    {0x0028, 0x0028}, {0x005B, 0x005B}, {0x007B, 0x007B}, {0x00A1, 0x00A1}, {0x00BF, 0x00BF},
    {0x2018, 0x2018}, {0x201C, 0x201C}, {0x3008, 0x3008}, {0x300A, 0x300A}, {0x300C, 0x300C},
    {0x300E, 0x300E}, {0x3010, 0x3010}, {0x3014, 0x3014}, {0x3016, 0x3016}, {0x3018, 0x3018},
    {0x301A, 0x301A}, {0x301D, 0x301D}, {0xFE59, 0xFE59}, {0xFE5B, 0xFE5B}, {0xFE5D, 0xFE5D},
    {0xFF08, 0xFF08}, {0xFF3B, 0xFF3B}, {0xFF5B, 0xFF5B}, {0xFF5F, 0xFF5F}, {0xFF62, 0xFF62},
};

// A negative result from the decoder becomes U+FFFD, which is in neither table, so it does not
// forbid a break.
char32_t at(std::string_view text, size_t offset) {
    const int32_t c = utf8::next(text, offset);
    return c < 0 ? 0xFFFD : static_cast<char32_t>(c);
}

char32_t before(std::string_view text, size_t offset) {
    const int32_t c = utf8::previous(text, offset);
    return c < 0 ? 0xFFFD : static_cast<char32_t>(c);
}

}  // namespace

// For "go on" the candidates are 2 and 3: 2 is dropped because a space may not start a line, 3
// stays, and the end is added, giving 3 and 5. An empty paragraph gives the single offset 0.
std::vector<size_t> ruleBreaks(std::string_view paragraph) {
    std::vector<uint32_t> found(paragraph.size() + 1);
    const int count = paragraph.empty()
                          ? 0
                          : ck_segment_breaks(paragraph.data(), static_cast<int>(paragraph.size()),
                                              found.data(), static_cast<int>(found.size()));
    std::vector<size_t> breaks;
    for (int i = 0; i < count; ++i) {
        const size_t offset = found[static_cast<size_t>(i)];
        // Keeps the list strictly ascending and leaves the paragraph's end to the push after the
        // loop, so that it appears once.
        if (offset >= paragraph.size() || (!breaks.empty() && offset <= breaks.back())) {
            continue;
        }
        if (mayNotStartLine(at(paragraph, offset)) || mayNotEndLine(before(paragraph, offset))) {
            continue;
        }
        breaks.push_back(offset);
    }
    breaks.push_back(paragraph.size());
    return breaks;
}

// The table holds the space as well, so a break falls after a space and not before it.
bool mayNotStartLine(char32_t c) {
    return inRanges(c, std::begin(NO_START), std::end(NO_START));
}

// Looks at the character before the break, so an opening bracket moves to the next line together
// with the text it opens.
bool mayNotEndLine(char32_t c) {
    return inRanges(c, std::begin(NO_END), std::end(NO_END));
}

}  // namespace engine::render::line_break
