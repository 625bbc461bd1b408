/*
 * Decodes UTF-8 forwards with utf8::next and backwards with utf8::previous, on well-formed and
 * broken text. Both take a byte offset by reference and move it, next to just past what it read
 * and previous to the start of what it returns. Broken input yields -1 in place of a code point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/utf8.h"

namespace engine {
namespace {

// Each entry of ends is the offset just past the code point at the same index: é fills bytes 1 and
// 2, so its end is 3.
struct Decoded {
    std::vector<int32_t> codePoints;
    std::vector<size_t> ends;
};

Decoded decodeAll(std::string_view text) {
    Decoded out;
    size_t at = 0;
    // Ends only because next moves the offset on broken input too.
    while (at < text.size()) {
        out.codePoints.push_back(utf8::next(text, at));
        out.ends.push_back(at);
    }
    return out;
}

TEST(Utf8Test, DecodesWellFormedTextOfEveryLength) {
    const Decoded d = decodeAll("a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");  // a é あ 😀
    EXPECT_EQ(d.codePoints, (std::vector<int32_t>{0x61, 0xE9, 0x3042, 0x1F600}));
    EXPECT_EQ(d.ends, (std::vector<size_t>{1, 3, 6, 10}));
}

TEST(Utf8Test, IllFormedSequencesGiveMinusOneAndNeverHideTheNextCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int32_t> codePoints;
    };
    const std::vector<Case> cases = {
        {"lone continuation byte",
         "\x80"
         "a",
         {-1, 'a'}},
        {"overlong two-byte form",
         "\xC0\xAF"
         "a",
         {-1, -1, 'a'}},
        {"overlong three-byte form", "\xE0\x80\xAF", {-1, -1, -1}},
        {"surrogate",
         "\xED\xA0\x80"
         "a",
         {-1, -1, -1, 'a'}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {-1, -1, -1, -1}},
        {"truncated at the end", "a\xE3\x81", {'a', -1}},
        {"truncated before ASCII",
         "\xE3\x81"
         "a",
         {-1, 'a'}},
        {"invalid lead byte",
         "\xFF"
         "a",
         {-1, 'a'}},
    };
    // A cut-off but valid start counts once: E3 81 before 'a' gives a single -1. In E0 80 AF the
    // second byte can't follow the first, so each byte gives its own.
    for (const Case& c : cases) {
        EXPECT_EQ(decodeAll(c.text).codePoints, c.codePoints) << c.name;
    }
}

TEST(Utf8Test, StepsBackOverOneCharacter) {
    const std::string text = "a\xE3\x81\x82\xF0\x9F\x98\x80";
    size_t at = text.size();
    EXPECT_EQ(utf8::previous(text, at), 0x1F600);
    EXPECT_EQ(at, 4u);
    EXPECT_EQ(utf8::previous(text, at), 0x3042);
    EXPECT_EQ(at, 1u);
    EXPECT_EQ(utf8::previous(text, at), 'a');
    EXPECT_EQ(at, 0u);

    // A stray continuation byte is stepped over alone, which leaves the offset at 1 with 'a' still
    // to be read.
    const std::string broken = "a\x82";
    at = broken.size();
    EXPECT_EQ(utf8::previous(broken, at), -1);
    EXPECT_EQ(at, 1u);
}

}  // namespace
}  // namespace engine
