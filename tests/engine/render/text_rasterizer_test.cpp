/*
 * Renders short texts into RGBA pictures and checks where the ink falls, without comparing against
 * stored images. boxOf reduces a picture to the bounds of the pixels that pass a colour test, so
 * fill, outline and shadow can be measured apart when they have different colours. Layout is
 * checked through line heights, wrapped lines and the half of the picture that holds the ink. Two
 * further tests cover the font lookup that the system style relies on.
 */
#include "engine/render/text_rasterizer.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/base/missing_assets.h"
#include "engine/render/font_locator.h"

namespace engine::render {
namespace {

// Inclusive pixel bounds. The minimum starts huge and the maximum at -1, so the first matching
// pixel sets all four, and a box that met no pixel still has maxX below zero.
struct Box {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};

// The bounding box of the pixels whose colour passes `test` (alpha above a half).
template <typename Test>
Box boxOf(const RgbaImage& image, Test test) {
    Box box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            if (p[3] > 128 && test(p)) {
                box.minX = std::min(box.minX, x);
                box.minY = std::min(box.minY, y);
                box.maxX = std::max(box.maxX, x);
                box.maxY = std::max(box.maxY, y);
            }
        }
    }
    return box;
}

bool whitish(const uint8_t* p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}
// Shares no colour with whitish: green must be below 60 here and above 200 there. Blended pixels
// between fill and outline match neither, which is one reason the edge checks allow a pixel of
// tolerance.
bool reddish(const uint8_t* p) {
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
}
bool anything(const uint8_t*) {
    return true;
}

TextStyle systemStyle(float size) {
    TextStyle style;
    style.font = "Roboto";
    style.size = size;
    return style;
}

TEST(FontLookup, SystemFamilyFindsAFontWithTraditionalChinese) {
    FontFace face = FontLocator::getInstance().locate("Roboto");
    ASSERT_FALSE(face.path.empty());
    ASSERT_EQ(TTF_Init(), 0);
    // A font file can be a collection of several faces, so the index found by the locator is
    // needed along with the path.
    TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), 20, face.index);
    ASSERT_NE(font, nullptr) << face.path;
    for (char32_t c : {U'歡', U'迎', U'幣', U'城', U'A'}) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, c))
            << face.path << " lacks U+" << std::hex << static_cast<int>(c);
    }
    TTF_CloseFont(font);
}

TEST(FontLookup, MissingFontFileIsReportedAndFallsBack) {
    // Starts with a new locator, so that state left by an earlier lookup can't change the count
    // expected below.
    FontLocator::resetInstance();
    resetMissingAssets();
    FontFace face = FontLocator::getInstance().locate("fonts/no_such_font.ttf");
    EXPECT_EQ(getMissingAssetCount(), 1u);
    EXPECT_FALSE(face.path.empty());
}

TEST(TextRendering, OutlineRingsTheFillAndWidensThePicture) {
    TextStyle plain = systemStyle(40);
    TextStyle outlined = plain;
    outlined.outlineWidth = 3;
    outlined.outlineColor = {255, 0, 0, 255};
    RgbaImage a = TextRasterizer::getInstance().render("H", plain);
    RgbaImage b = TextRasterizer::getInstance().render("H", outlined);
    ASSERT_GT(a.width, 0);
    // An outline of 3 adds 3 pixels on both sides, so each dimension grows by 6.
    EXPECT_EQ(b.width, a.width + 6);
    EXPECT_EQ(b.height, a.height + 6);
    EXPECT_TRUE(boxOf(a, reddish).empty());
    Box fill = boxOf(b, whitish);
    Box ring = boxOf(b, reddish);
    ASSERT_FALSE(fill.empty());
    ASSERT_FALSE(ring.empty());
    EXPECT_NEAR(ring.minX, fill.minX - 3, 1);
    EXPECT_NEAR(ring.maxX, fill.maxX + 3, 1);
    EXPECT_NEAR(ring.minY, fill.minY - 3, 1);
    EXPECT_NEAR(ring.maxY, fill.maxY + 3, 1);
    Box plainFill = boxOf(a, whitish);
    // The outline goes around the letter and does not eat into it: the fill is as wide as without
    // one.
    EXPECT_EQ(fill.maxX - fill.minX, plainFill.maxX - plainFill.minX);
}

TEST(TextRendering, LinesStackAndAlignInsideDimensions) {
    TextStyle style = systemStyle(20);
    int line = TextRasterizer::getInstance().lineHeight(style);
    ASSERT_GT(line, 0);
    EXPECT_EQ(TextRasterizer::getInstance().render("one\ntwo\nthree", style).height, 3 * line);

    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        bool left, top;  // which half of the picture the ink is in
    };
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, true, true},
        {TextHAlignment::Right, TextVAlignment::Top, false, true},
        {TextHAlignment::Left, TextVAlignment::Bottom, true, false},
        {TextHAlignment::Right, TextVAlignment::Bottom, false, false},
    };
    for (const Case& c : cases) {
        style.dimensions = {300, 200};
        style.hAlignment = c.h;
        style.vAlignment = c.v;
        RgbaImage image = TextRasterizer::getInstance().render("ab", style);
        ASSERT_EQ(image.width, 300);
        ASSERT_EQ(image.height, 200);
        Box ink = boxOf(image, anything);
        ASSERT_FALSE(ink.empty());
        // Both comparisons are needed to place the ink wholly in one half. Ink across the middle
        // at x = 150 would fail the first for left alignment and the second for right; the
        // vertical pair does the same around y = 100.
        EXPECT_EQ(ink.maxX < 150, c.left) << static_cast<int>(c.h);
        EXPECT_EQ(ink.minX > 150, !c.left) << static_cast<int>(c.h);
        EXPECT_EQ(ink.maxY < 100, c.top) << static_cast<int>(c.v);
        EXPECT_EQ(ink.minY > 100, !c.top) << static_cast<int>(c.v);
    }
    style.hAlignment = TextHAlignment::Center;
    style.vAlignment = TextVAlignment::Center;
    Box centred = boxOf(TextRasterizer::getInstance().render("ab", style), anything);
    EXPECT_NEAR((centred.minX + centred.maxX) / 2.0, 150, 4);
    // The vertical tolerance is wider because the line is centred, not its ink: "ab" has an
    // ascender but nothing below the baseline.
    EXPECT_NEAR((centred.minY + centred.maxY) / 2.0, 100, 8);
}

TEST(TextRendering, WrapsJapaneseAtTheWidthWithoutLeadingPunctuation) {
    TextStyle style = systemStyle(24);
    // Seven characters of 24 pixels, 168 in all.
    style.maxLineWidth = 24 * 7;
    const char* text =
        "お城にようこそ。コインを集めて、城をどんどん大きくしましょう！「はい」と答えてください。";
    std::vector<std::string> lines = TextRasterizer::getInstance().layoutLines(text, style);
    ASSERT_GE(lines.size(), 4u);
    for (const std::string& line : lines) {
        for (const char* closing : {"。", "、", "！", "」"}) {
            // rfind with position 0 can match only at the start, so this says that no line begins
            // with a closing mark.
            EXPECT_NE(line.rfind(closing, 0), 0u) << line;
        }
        // The opening bracket takes three bytes in UTF-8, so the last three bytes are compared; a
        // shorter line can't end with it.
        EXPECT_NE(line.size() >= 3 ? line.substr(line.size() - 3) : "", "「") << line;
        RgbaImage one = TextRasterizer::getInstance().render(line, style);
        EXPECT_LE(one.width, 24 * 7) << line;
    }
    // A fixed width with height 0 must wrap exactly as maxLineWidth did, which is cleared so that
    // it can't be the cause.
    style.dimensions = {24 * 7, 0};
    style.maxLineWidth = 0;
    EXPECT_EQ(TextRasterizer::getInstance().layoutLines(text, style), lines);
}

TEST(TextRendering, ShadowFallsBelowRight) {
    TextStyle style = systemStyle(30);
    style.color = {255, 255, 255};
    style.shadow = true;
    style.shadowColor = {255, 0, 0, 255};
    // The offset counts y upwards and picture rows count down, so -4 puts the shadow 4 rows lower.
    style.shadowOffset = {4, -4};
    RgbaImage image = TextRasterizer::getInstance().render("I", style);
    Box fill = boxOf(image, whitish);
    Box shadow = boxOf(image, reddish);
    ASSERT_FALSE(fill.empty());
    ASSERT_FALSE(shadow.empty());
    // Right and bottom edges are compared because the fill, drawn over the shadow, hides part of
    // its left and top.
    EXPECT_NEAR(shadow.maxX - fill.maxX, 4, 1);
    EXPECT_NEAR(shadow.maxY - fill.maxY, 4, 1);
}

TEST(TextRendering, EmptyTextGivesNoPicture) {
    EXPECT_EQ(TextRasterizer::getInstance().render("", systemStyle(20)).width, 0);
}

}  // namespace
}  // namespace engine::render
