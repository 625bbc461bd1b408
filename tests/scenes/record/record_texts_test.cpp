/*
 * Checks the record screen's text helpers as plain functions, without a scene: percentages,
 * cutting the share text to a byte limit, filling in the amount, and joining the screenshot path.
 * Most tests walk a table of inputs and expected results, and the sharing tests also cover the
 * order of filling in first and cutting afterwards.
 */
#include "scenes/record/record_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RecordTexts, PercentagesAreTruncatedInSinglePrecision) {
    struct Case {
        int part;
        int whole;
        int percent;
        const char* text;
    };
    // 14 of 27 is 51.85 %, shown as 51. A whole of 0 gives 0 % instead of a division by zero.
    const Case cases[] = {
        {0, 27, 0, "0/27 (0%)"},     {1, 27, 3, "1/27 (3%)"},       {14, 27, 51, "14/27 (51%)"},
        {26, 27, 96, "26/27 (96%)"}, {27, 27, 100, "27/27 (100%)"}, {3, 17, 17, "3/17 (17%)"},
        {1, 2, 50, "1/2 (50%)"},     {2, 2, 100, "2/2 (100%)"},     {0, 0, 0, "0/0 (0%)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record_texts::truncatedPercent(c.part, c.whole), c.percent) << c.part << "/" << c.whole;
        EXPECT_EQ(record_texts::progressText(c.part, c.whole), c.text);
    }
    // Every count of the medals and chapters: never rounded up, never past 100.
    for (int whole : {2, 17, 27}) {
        for (int part = 0; part <= whole; ++part) {
            const int percent = record_texts::truncatedPercent(part, whole);
            // The two comparisons pin the value to the rounded-down percentage in whole numbers:
            // for 3 of 17, 17 × 17 = 289 is at most 300, and 18 × 17 = 306 is above it.
            EXPECT_LE(percent * whole, part * 100) << part << "/" << whole;
            EXPECT_GT((percent + 1) * whole, part * 100) << part << "/" << whole;
        }
    }
}

// Whether `text` is whole UTF-8: every lead byte followed by exactly its continuation bytes.
bool isWholeUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the length: 0xF0 >> 3 is 0x1E, so four bytes. A
        // continuation byte in this place matches no case and gives 0.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        // A character whose last bytes were cut away would reach past the end of the text.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

TEST(RecordTexts, TheShareTextIsCutAtTheLastWholeCharacter) {
    // Three bytes a character in both languages.
    const std::string ja = "累計";
    const std::string zh = "累積金幣";
    struct Case {
        const char* name;
        std::string text;
        size_t expectedBytes;
    };
    const Case cases[] = {
        {"short text unchanged", "abc", 3},
        {"exactly 255 bytes", std::string(255, 'a'), 255},
        {"ascii past the limit", std::string(300, 'a'), 255},
        // 1 + 6 × 43 = 259 bytes: the 255th byte is the second of a character's three.
        {"ja, 255th byte inside a character",
         [&] {
             // 84 whole characters fit after the "a": 1 + 84 × 3 = 253. The next one would end at
             // 256.
             std::string s = "a";
             for (int i = 0; i < 43; ++i)
                 s += ja;
             return s;
         }(),
         253},
        // 2 + 12 × 22 = 266 bytes: the 255th byte is the first of a character's three.
        {"zh-tw, 255th byte starts a character",
         [&] {
             // Here 2 + 84 × 3 = 254 bytes fit, and the next character would end at 257.
             std::string s = "ab";
             for (int i = 0; i < 22; ++i)
                 s += zh;
             return s;
         }(),
         254},
        // Four-byte characters: 64 × 4 = 256 bytes.
        {"four-byte characters",
         [] {
             // 63 characters make 252 bytes; the 64th would end one byte past the limit.
             std::string s;
             for (int i = 0; i < 64; ++i)
                 s += "\xF0\x9F\x92\xB0";
             return s;
         }(),
         252},
    };
    for (const Case& c : cases) {
        const std::string cut = record_texts::cutUtf8(c.text, record_texts::SHARE_TEXT_MAX_BYTES);
        EXPECT_EQ(cut.size(), c.expectedBytes) << c.name;
        EXPECT_TRUE(isWholeUtf8(cut)) << c.name;
        EXPECT_EQ(c.text.compare(0, cut.size(), cut), 0) << c.name << ": the cut keeps the beginning";
    }
}

TEST(RecordTexts, OnlyTheFirstPlaceholderTakesTheAmount) {
    struct Case {
        const char* format;
        const char* expected;
    };
    // This is a plain search for the first "%s", not printf formatting: "%%s" keeps its first
    // percent sign, and the other specifiers stay as they are.
    const Case cases[] = {
        {"%sG稼いだ！", "1,234G稼いだ！"},
        {"100% %s %s %d %n", "100% 1,234 %s %d %n"},
        {"no placeholder 50%", "no placeholder 50%"},
        {"%%s", "%1,234"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record_texts::replaceFirstPlaceholder(c.format, "1,234"), c.expected) << c.format;
    }
    // The amount comes in whole even when it carries "%s" itself, and the result is then cut.
    EXPECT_EQ(record_texts::replaceFirstPlaceholder("[%s]", "%s%d"), "[%s%d]");
    // 250 + 9 = 259 bytes after filling in, so the cut at 255 leaves the first five characters of
    // the amount.
    const std::string longFormat = std::string(250, 'x') + "%s";
    EXPECT_EQ(record_texts::shareText(longFormat, "1,234,567"), std::string(250, 'x') + "1,234");
}

TEST(RecordTexts, TheScreenshotPathHasOneSeparator) {
    struct Case {
        const char* dir;
        const char* expected;
    };
    // An empty directory gives the bare file name, without a slash that would point to the root.
    const Case cases[] = {
        {"", "screenshot.png"},
        {"/sdcard/app/", "/sdcard/app/screenshot.png"},
        {"/sdcard/app", "/sdcard/app/screenshot.png"},
        {"/", "/screenshot.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record_texts::joinPath(c.dir, "screenshot.png"), c.expected) << c.dir;
    }
}

}  // namespace
