#include "engine/render/line_breaker.h"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

namespace engine::render {
namespace {

// Every character is one unit wide, so that the widths in the cases can be counted by eye.
float characters(std::string_view s) {
    int32_t i = 0;
    int count = 0;
    while (i < static_cast<int32_t>(s.size())) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, static_cast<int32_t>(s.size()), c);
        ++count;
    }
    return static_cast<float>(count);
}

struct Case {
    const char* text;
    float width;
    bool anywhere;
    std::vector<std::string> lines;
};

TEST(LineBreaking, FollowsEastAsianAndLatinRules) {
    const Case cases[] = {
        {"", 10, false, {""}},
        {"short", 10, false, {"short"}},
        {"no width at all", 0, false, {"no width at all"}},
        {"one\ntwo\n\nfour", 0, false, {"one", "two", "", "four"}},
        {"dos\r\nline", 0, false, {"dos", "line"}},
        {"the quick brown fox", 10, false, {"the quick", "brown fox"}},
        {"trailing spaces   here", 16, false, {"trailing spaces", "here"}},
        {"SKIP  ", 0, false, {"SKIP  "}},
        {"SKIP  ", 10, false, {"SKIP  "}},
        {"abcdefghijkl mn", 5, false, {"abcde", "fghij", "kl mn"}},
        // Japanese: at most four a line; 。 and 」 never start one, 「 never ends one.
        {"あいうえ。かき", 4, false, {"あいう", "え。かき"}},
        {"あいう「かき」", 4, false, {"あいう", "「かき」"}},
        {"あいうえ、お", 4, false, {"あいう", "え、お"}},
        // Small kana and the long vowel mark never start a line either.
        {"ゲームっです", 3, false, {"ゲー", "ムっで", "す"}},
        {"おかねを！？あつめる", 4, false, {"おかね", "を！？あ", "つめる"}},
        {"一行目\n二行目の文章です", 4, false, {"一行目", "二行目の", "文章です"}},
        // Traditional Chinese: ， and 。 stay with the character before.
        {"歡迎來到城堡，請收集金幣。", 6, false, {"歡迎來到城", "堡，請收集金", "幣。"}},
        {"（金幣）很多", 4, false, {"（金幣）", "很多"}},
        // Breaking anywhere splits Latin words too, but still keeps closing punctuation.
        {"abcdefgh", 3, true, {"abc", "def", "gh"}},
        {"ab, cd", 3, true, {"ab,", "cd"}},
        {"ab, cd", 2, true, {"a", "b,", "cd"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(breakLines(c.text, c.width, characters, c.anywhere), c.lines)
            << c.text << " at " << c.width;
    }
}

TEST(LineBreaking, NoLineIsWiderThanAllowedUnlessOneCharacterIs) {
    const char* texts[] = {"長い文章を、適当な幅で折り返します。「かぎかっこ」もあります！",
                           "A long sentence, with punctuation; and somewhatlongwordsinside it."};
    for (const char* text : texts) {
        for (float width = 1; width <= 12; ++width) {
            std::string joined;
            for (const std::string& line : breakLines(text, width, characters)) {
                EXPECT_LE(characters(line), width) << text << " at " << width << ": " << line;
                joined += line;
            }
            std::string compact;
            for (const char* p = text; *p; ++p) {
                if (*p != ' ') {
                    compact += *p;
                }
            }
            std::string compactJoined;
            for (char ch : joined) {
                if (ch != ' ') {
                    compactJoined += ch;
                }
            }
            EXPECT_EQ(compactJoined, compact) << "no character lost at " << width;
        }
    }
}

// The work of breaking follows the text's length: the bytes handed to the measure stay a small
// multiple of the text, where measuring ever longer prefixes would hand over its square.
TEST(LineBreaking, TheMeasuredTextGrowsWithTheTextNotItsSquare) {
    std::string words;
    while (words.size() < 100000) {
        words += "coin keep ";
    }
    std::string kana;
    while (kana.size() < 100000) {
        kana += "あいうえお。";
    }
    const struct {
        const char* name;
        std::string text;
        bool anywhere;
    } cases[] = {
        {"one word without a break", std::string(100000, 'a'), false},
        {"words", words, false},
        {"Japanese", kana, false},
        {"anywhere", words, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t measured = 0;
        const TextMeasure counting = [&](std::string_view s) {
            measured += s.size();
            return characters(s);
        };
        const std::vector<std::string> lines = breakLines(c.text, 30, counting, c.anywhere);
        size_t kept = 0;
        for (const std::string& line : lines) {
            EXPECT_LE(characters(line), 30);
            kept += line.size();
        }
        EXPECT_GE(kept + lines.size() * 2, c.text.size() * 8 / 10);
        EXPECT_LT(measured, 100 * c.text.size());
    }
}

}  // namespace
}  // namespace engine::render
