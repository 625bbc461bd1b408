/*
 * Checks parseJsonText and jsonNestingWithin with texts built by small generators. The first test
 * walks a table that pairs a text with whether it is read; a refused text must give an error and
 * leave the output value as it was. The second asks the nesting check alone where the first
 * bracket beyond the limit stands.
 */
#include "engine/platform/json_text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/compiler_warnings.h"

namespace engine::platform {
namespace {

std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

std::string objects(int depth) {
    return repeated(R"({"a":)", depth) + "1" + std::string(static_cast<size_t>(depth), '}');
}

// The innermost array is empty, so the depth equals the number of opening brackets: arrays(2) is
// [[]].
std::string arrays(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// In the mixed row a piece opens two levels, so JSON_MAX_DEPTH / 2 pieces reach an even limit and
// [1] goes one past it. The siblings row has thousands of brackets but at most three open at once.
TEST(JsonText, NestingBeyondTheLimitIsRefusedBeforeParsing) {
    // GCC 12 takes the join of the siblings row for an overlapping copy (see compiler_warnings.h).
    COINKEEP_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
    const struct {
        const char* name;
        std::string text;
        bool read;
    } cases[] = {
        {"objects at the limit", objects(JSON_MAX_DEPTH), true},
        {"arrays at the limit", arrays(JSON_MAX_DEPTH), true},
        {"objects one deeper", objects(JSON_MAX_DEPTH + 1), false},
        {"arrays one deeper", arrays(JSON_MAX_DEPTH + 1), false},
        {"mixed one deeper",
         repeated(R"([{"a":)", JSON_MAX_DEPTH / 2) + "[1]" + repeated("}]", JSON_MAX_DEPTH / 2), false},
        // The crash this guards against: 50,000 objects (250 KB) would exhaust the parser's stack.
        {"fifty thousand objects", objects(50000), false},
        {"a million arrays", arrays(1000000), false},
        // Brackets inside strings, escaped quotes among them, are text.
        {"brackets in a string", R"({"a":")" + std::string(1000, '{') + R"(\"[[["})", true},
        {"siblings are not depth", "[" + repeated("[[1]],", 1000) + "[]]", true},
        {"text after the document", "{} {}", false},
        {"white space around it", " \n{\"a\": [1, 2]}\t\n", true},
        {"not JSON", "<html>", false},
        {"a number beyond a double", R"({"footer_banner": 1e999})", false},
        {"a negative number beyond a double", "[-7e7777]", false},
        {"a small number", "[1e-999]", true},
        {"empty", "", false},
    };
    COINKEEP_GCC12_RESTRICT_FALSE_POSITIVE_END
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A recognisable starting value makes a failed parse that cleared or half filled out
        // differ from before.
        picojson::value out(picojson::value::object{{"kept", picojson::value(true)}});
        const picojson::value before = out;
        std::string error;
        EXPECT_EQ(parseJsonText(c.text, out, error), c.read) << error;
        if (!c.read) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(out, before);
        }
    }
}

TEST(JsonText, TheFirstBracketTooDeepIsNamed) {
    size_t where = 0;
    EXPECT_FALSE(jsonNestingWithin(R"({"x": [[[1]]]})", 3, where));
    // The brackets at offsets 0, 6 and 7 open levels 1 to 3, so the one at 8 is the fourth.
    EXPECT_EQ(where, 8u);
    // A closed bracket gives its level back, so two branches of depth 3 pass a limit of 3.
    EXPECT_TRUE(jsonNestingWithin(R"({"x": [[1]], "y": [[2]]})", 3, where));
}

}  // namespace
}  // namespace engine::platform
