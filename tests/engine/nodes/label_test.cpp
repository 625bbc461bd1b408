/*
 * Checks how labels measure, cache and draw their text, for the three kinds of font: TrueType,
 * character map and bitmap font. Most tests build a label, read its size or texture, which already
 * reflect the latest text and style before any drawing, then draw it alone into a 64 x 64 frame
 * and look at single pixels or at the bounds of a colour. Pictures and font files are written to
 * the fixture's directory before the label that names them is created. The final test parses font
 * descriptions straight from strings and needs no frame.
 */
#include "engine/nodes/label.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/text_rasterizer.h"
#include "engine/render/texture.h"
#include "pixel_fixture.h"

namespace engine {
namespace {

const PixelTest::Pixel RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, BLACK{0, 0, 0, 255};

class LabelTest : public PixelTest {
  protected:
    // Bitmap fonts leave the cache while the base fixture is still up, so a font loaded by one
    // test is not carried into the next.
    void TearDown() override {
        render::BitmapFont::purgeCache();
        PixelTest::TearDown();
    }
    // The bounds (design units, y up) of the frame's pixels that pass `test`; empty: maxX < 0.
    template <typename Test>
    Rect boundsOf(Test test) const {
        // The limits start inside out, so the first match sets all four, and with no match maxX
        // stays -1. The width is the distance between the outermost pixels, not their count:
        // pixels 10 to 14 give 4.
        int minX = 64, minY = 64, maxX = -1, maxY = -1;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (test(at(x, y))) {
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                    maxX = std::max(maxX, x);
                    maxY = std::max(maxY, y);
                }
            }
        }
        return Rect(static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX),
                    static_cast<float>(maxY - minY));
    }
    // An output stream does not create directories, so the parent is made first; without it the
    // write would fail silently.
    void writeText(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir + "/" + name).parent_path());
        std::ofstream(dir + "/" + name) << text;
    }
};

TEST_F(LabelTest, OutlinedTrueTypeLabelRingsItsWhiteText) {
    Label* label = Label::createWithSystemFont("H", "Roboto", 30);
    label->enableOutline({255, 0, 0, 255}, 3);
    label->setPosition(32, 32);
    render::Texture* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(label->getContentSize(), texture->getContentSize());
    drawAlone(label);
    // White needs all three channels high and the ring only red, so blended pixels between them
    // count for neither. That is why the distances below allow one pixel of slack around the
    // outline's 3.
    Rect fill = boundsOf([](const Pixel& p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; });
    Rect ring = boundsOf([](const Pixel& p) { return p[0] > 220 && p[1] < 40 && p[2] < 40; });
    ASSERT_GT(fill.size.width, 4);
    EXPECT_NEAR(ring.getMinX(), fill.getMinX() - 3, 1);
    EXPECT_NEAR(ring.getMaxX(), fill.getMaxX() + 3, 1);
    EXPECT_NEAR(ring.getMinY(), fill.getMinY() - 3, 1);
    EXPECT_NEAR(ring.getMaxY(), fill.getMaxY() + 3, 1);
    // Centred on its position by the default anchor.
    EXPECT_NEAR(fill.getMidX(), 32, 2);

    // The node colour tints the whole label: white turns yellow, the red ring stays red.
    label->setColor({255, 255, 0});
    drawAlone(label);
    // A mix of white and red has equal green and blue, so with blue tinted away the same pixels
    // pass as before and the bounds must match exactly. The texture also stays the same, because
    // the tint is applied when drawing.
    EXPECT_EQ(boundsOf([](const Pixel& p) { return p[0] > 220 && p[1] > 220 && p[2] < 40; }), fill);
    EXPECT_EQ(label->getTexture(), texture);
}

TEST_F(LabelTest, TextureIsKeptUntilTheTextOrStyleChanges) {
    Label* label = Label::createWithSystemFont("100", "Roboto", 20);
    // Holding a reference keeps the old texture alive, so a new one can't be given the same
    // address and pass for it in the comparisons below.
    RefPtr<render::Texture> first = label->getTexture();
    ASSERT_TRUE(first);
    // Setting the same text again, or changing only the node's colour or opacity, must not cause a
    // new texture.
    label->setString("100");
    label->setColor({10, 20, 30});
    label->setOpacity(100);
    EXPECT_EQ(label->getTexture(), first.get());
    label->setString("1000");
    RefPtr<render::Texture> second = label->getTexture();
    EXPECT_NE(second.get(), first.get());
    EXPECT_GT(label->getContentSize().width, first->getContentSize().width);
    // Unlike the node colour, the text colour is part of the picture itself, so changing it
    // replaces the texture.
    label->setTextColor({255, 0, 0, 255});
    EXPECT_NE(label->getTexture(), second.get());
    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, DimensionsWrapAndFixTheSize) {
    // A height of 0 leaves the height to the text, while the width stays at 200 even if no line
    // fills it.
    Label* label = Label::createWithSystemFont("城堡のお金をたくさん集めましょう。毎日少しずつ増えます。",
                                               "Roboto", 24, Size(200, 0), TextHAlignment::Center);
    render::TextStyle style;
    style.font = "Roboto";
    style.size = 24;
    int line = render::TextRasterizer::getInstance().lineHeight(style);
    EXPECT_EQ(label->getContentSize().width, 200);
    EXPECT_GE(label->getContentSize().height, 2 * line);
    // The free height is a whole number of lines, with nothing added above or below.
    EXPECT_EQ(static_cast<int>(label->getContentSize().height) % line, 0);
    // With both dimensions set, the size no longer follows the text, and the texture is made as
    // large as the whole box.
    label->setDimensions(200, 300);
    EXPECT_EQ(label->getContentSize(), Size(200, 300));
    EXPECT_EQ(label->getTexture()->getContentSize(), Size(200, 300));
}

TEST_F(LabelTest, ALineHeightSetsTheDistanceBetweenLinesAndNothingElse) {
    render::TextStyle style;
    style.font = "Roboto";
    style.size = 24;
    const int skip = render::TextRasterizer::getInstance().lineHeight(style);
    ASSERT_GT(skip, 0);
    Label* single = Label::createWithSystemFont("-", "Roboto", 24);
    Label* three = Label::createWithSystemFont("-\n-\n-", "Roboto", 24);
    const float singleHeight = single->getContentSize().height;
    EXPECT_EQ(three->getContentSize().height, 3.0f * static_cast<float>(skip));
    // The 17 extra units are far from the font's own spacing, so a label that ignored the setting
    // would fail clearly.
    const float spaced = static_cast<float>(skip) + 17;
    single->setLineHeight(spaced);
    three->setLineHeight(spaced);
    EXPECT_EQ(single->getContentSize().height, singleHeight) << "one line is as high either way";
    // The set height counts from one line to the next, so three lines hold two such steps, and the
    // last line keeps the font's own height.
    EXPECT_EQ(three->getContentSize().height, 2 * spaced + static_cast<float>(skip));
    // The dashes' ink: the first row of each run of inked rows, from the picture's top.
    const render::RgbaImage& image = three->getTexture()->getImage();
    std::vector<int> starts;
    bool inked = false;
    for (int y = 0; y < image.height; ++y) {
        bool row = false;
        for (int x = 0; x < image.width; ++x) {
            row = row || image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3] > 128;
        }
        // Only a change from an empty row to an inked one starts a new dash, so a dash several
        // rows thick is counted once.
        if (row && !inked) {
            starts.push_back(y);
        }
        inked = row;
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1] - starts[0], static_cast<int>(spaced));
    EXPECT_EQ(starts[2] - starts[1], static_cast<int>(spaced));
}

// A missing font still gives a usable label and adds one to the count, so callers need no null
// check. With no glyphs to place, the bitmap label measures zero.
TEST_F(LabelTest, MissingFontsAreReported) {
    Label* ttf = Label::createWithTTF("x", "fonts/absent.ttf", 20);
    EXPECT_NE(ttf, nullptr);
    EXPECT_EQ(getMissingAssetCount(), 1u);
    Label* bitmap = Label::createWithBMFont("absent.fnt", "123");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(getMissingAssetCount(), 2u);
    EXPECT_EQ(bitmap->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, CharacterMapPlacesCellsInTextOrder) {
    // Cells for '0', '1', '2', 4 x 6 pixels each.
    writePng("digits.png", cellStrip({RED, GREEN, BLUE}, 4, 6));
    // A character's cell is its distance from '0', so '2' takes the third cell, blue. '9' lies
    // past the last cell and draws nothing, but keeps its 4 pixels of width, which makes the label
    // 16 wide and puts '1' at x 22.
    Label* label = Label::createWithCharMap("2091", "digits.png", 4, 6, '0');
    EXPECT_EQ(label->getContentSize(), Size(16, 6));
    label->setAnchorPoint({0, 0});
    label->setPosition(10, 10);
    drawAlone(label);
    expectAt(11, 12, BLUE, "'2'");
    expectAt(15, 12, RED, "'0'");
    expectAt(19, 12, BLACK, "'9' is not in the map");
    expectAt(23, 12, GREEN, "'1'");
    expectAt(23, 17, BLACK, "above the cells");

    label->setString("1");
    EXPECT_EQ(label->getContentSize(), Size(4, 6));
    // The tint multiplies the cell's colour: green 255 times 128 / 255 gives 128.
    label->setColor({0, 128, 0});
    drawAlone(label);
    expectAt(11, 12, {0, 128, 0, 255}, "tinted");
    expectAt(15, 12, BLACK, "shorter text");
}

TEST_F(LabelTest, AMaximumWidthScalesTheTextDownAboutItsAnchor) {
    writePng("digits.png", cellStrip({RED, GREEN, BLUE}, 4, 6));
    Label* label = Label::createWithCharMap("012", "digits.png", 4, 6, '0');
    label->setAnchorPoint({1, 1});
    label->setPosition(30, 30);
    label->setMaxWidth(20);
    EXPECT_EQ(label->getContentSize(), Size(12, 6)) << "narrower than the limit: drawn as it is";
    EXPECT_EQ(label->getFitScale(), 1);

    // The text is 12 wide, so a limit of 6 gives a scale of 0.5 for both directions. With the
    // anchor at the top right corner, the label shrinks towards (30, 30) and each cell becomes 2
    // pixels wide.
    label->setMaxWidth(6);
    EXPECT_EQ(label->getContentSize(), Size(6, 3)) << "half as wide, half as high";
    EXPECT_EQ(label->getBoundingBox(), Rect(24, 27, 6, 3)) << "the top right corner stays at the anchor";
    drawAlone(label);
    expectAt(24, 28, RED, "'0' scaled");
    expectAt(26, 28, GREEN, "'1' scaled");
    expectAt(29, 29, BLUE, "'2' scaled");
    expectAt(30, 28, BLACK, "right of the anchor");
    expectAt(23, 28, BLACK, "left of the fitted text");
    expectAt(25, 26, BLACK, "below the fitted text");

    label->setString("0");
    EXPECT_EQ(label->getContentSize(), Size(4, 6)) << "a shorter text fits again unscaled";
    // Four cells are 16 wide, so the scale is worked out anew from the unscaled width: 6 / 16 =
    // 0.375.
    label->setString("0120");
    EXPECT_FLOAT_EQ(label->getContentSize().width, 6);
    label->setMaxWidth(0);
    EXPECT_EQ(label->getContentSize(), Size(16, 6)) << "0 lifts the limit";
    label->setMaxHeight(3);
    EXPECT_EQ(label->getContentSize(), Size(8, 3)) << "a maximum height scales the same way";
    // The width asks for 4 / 16 = 0.25 and the height for 3 / 6 = 0.5; the smaller one is used,
    // giving 4 by 1.5.
    label->setMaxWidth(4);
    EXPECT_EQ(label->getContentSize(), Size(4, 1.5f)) << "the stricter limit applies";
    label->setMaxWidth(0);
    label->setMaxHeight(0);

    // A TrueType label keeps its centre and fits its outlined texture into the width.
    Label* text = Label::createWithSystemFont("WWWWWWWWWW", "Roboto", 20);
    text->enableOutline({255, 0, 0, 255}, 2);
    text->setPosition(32, 32);
    ASSERT_GT(text->getContentSize().width, 40);
    text->setMaxWidth(40);
    EXPECT_FLOAT_EQ(text->getContentSize().width, 40);
    drawAlone(text);
    // A width of 40 centred on x 32 reaches from 12 to 52. White text and red outline both pass
    // this test, so the bounds cover the outline too.
    Rect drawn = boundsOf([](const Pixel& p) { return p[0] > 128; });
    ASSERT_GT(drawn.size.width, 30);
    EXPECT_GE(drawn.getMinX(), 12);
    EXPECT_LE(drawn.getMaxX(), 52);
    EXPECT_NEAR(drawn.getMidX(), 32, 2);
}

TEST_F(LabelTest, BitmapFontPlacesGlyphsByOffsetsAdvanceAndKerning) {
    // The font file below cuts A from the red cell at x 0 and B from the green one at x 4, so a
    // pixel's colour tells which glyph drew it.
    render::RgbaImage page = cellStrip({RED, GREEN, BLACK, BLACK}, 4, 6);
    std::filesystem::create_directories(dir + "/fonts");
    writePng("fonts/test_0.png", page);
    writeText("fonts/test.fnt",
              "info face=\"Test\" size=8 bold=0\n"
              "common lineHeight=8 base=6 scaleW=16 scaleH=6 pages=1 packed=0\n"
              "page id=0 file=\"test_0.png\"\n"
              "chars count=3\n"
              "char id=65 x=0 y=0 width=4 height=6 xoffset=0 yoffset=1 xadvance=5 page=0 chnl=15\n"
              "char id=66 x=4 y=0 width=4 height=6 xoffset=1 yoffset=2 xadvance=6 page=0 chnl=15\n"
              "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15\n"
              "kernings count=1\n"
              "kerning first=65 second=66 amount=-1\n");
    Label* label = Label::createWithBMFont("fonts/test.fnt", "AB\nB");
    ASSERT_EQ(getMissingAssetCount(), 0u);
    // Line one: A (advance 5), kerning -1, B (advance 6) = 10 wide; two lines of 8.
    EXPECT_EQ(label->getContentSize(), Size(10, 16));
    label->setAnchorPoint({0, 0});
    drawAlone(label);
    // A: x 0..3, rows 9..14 (one below the line top, 16); B: x 5..8, rows 8..13; the second line's B: x 1..4,
    // rows 0..5.
    expectAt(0, 9, RED, "A bottom left");
    expectAt(3, 14, RED, "A top right");
    expectAt(0, 15, BLACK, "above A by its y offset");
    expectAt(0, 8, BLACK, "below A");
    expectAt(4, 12, BLACK, "between A and B");
    expectAt(5, 8, GREEN, "B bottom left");
    expectAt(8, 13, GREEN, "B top right");
    expectAt(8, 14, BLACK, "above B");
    expectAt(1, 0, GREEN, "second line B");
    expectAt(0, 3, BLACK, "second line B's offset");

    // The second line is 6 wide in a block of 10, so it moves right by 4; B's x offset of 1 then
    // puts its first pixel at x 5.
    label->setAlignment(TextHAlignment::Right);
    drawAlone(label);
    expectAt(5, 0, GREEN, "right-aligned second line");
    expectAt(4, 3, BLACK, "before it");

    // The space has no picture but still advances by 3: 5 + 3 + 5 = 13. The kerning pair is A then
    // B, so it plays no part here.
    label->setString("A A");
    EXPECT_EQ(label->getContentSize(), Size(13, 8));
}

TEST(BitmapFontFile, MalformedFontsAreRefusedWithALine) {
    const std::string common = "common lineHeight=8 base=6\n";
    const std::string page = "page id=0 file=\"a.png\"\n";
    struct Case {
        const char* what;
        std::string text;
        const char* errorPart;
    };
    const Case cases[] = {
        {"empty", "", "no common line"},
        {"no page", common, "no page"},
        {"bad line height", "common lineHeight=x\n" + page, "line 1"},
        {"char without width", common + page + "char id=65 x=0 y=0 height=6 xadvance=5\n", "line 3"},
        {"negative position", common + page + "char id=65 x=-1 y=0 width=1 height=6 xadvance=5\n", "line 3"},
        {"glyph on a missing page", common + page + "char id=65 x=0 y=0 width=1 height=1 xadvance=1 page=1\n",
         "page"},
        {"page without file", common + "page id=0\n", "line 2"},
    };
    // A refused font gives null and a message; where a single line is at fault, the message names
    // it, counting from 1.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(render::BitmapFont::parse(c.text, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    // A carriage return before the line end is accepted, and so is a char line without offsets or
    // page. The id 12354 is U+3042, the character looked up below.
    render::BitmapFont* font = render::BitmapFont::parse(
        common + page + "char id=12354 x=1 y=2 width=3 height=4 xadvance=5\r\n", error);
    ASSERT_NE(font, nullptr) << error;
    ASSERT_NE(font->findGlyph(U'あ'), nullptr);
    EXPECT_EQ(font->findGlyph(U'あ')->rect, Rect(1, 2, 3, 4));
    EXPECT_EQ(font->getPageFiles(), std::vector<std::string>{"a.png"});
    // The font is held only by a plain pointer, so it must not be used once the pool has been
    // drained.
    ReleasePool::drain();
}

}  // namespace
}  // namespace engine
