/*
 * Checks the sheet packer from end to end on small pictures built in memory, with no image files.
 * A local helper draws a rectangle with a recognisable pattern, and the tests trim such pictures,
 * pack them and look for the pattern again in the finished texture. The frame list is tested both
 * as a round trip of a packed sheet and with hand-made lists that break one rule at a time. The
 * key parser is tested on text alone. Each test builds its own pictures and sheets, so the order
 * in which they run does not matter.
 */
#include "sheet_packer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using engine::platform::PlistValue;
using engine::render::ArchiveKey;
using engine::render::RgbaImage;

// A w x h picture, clear except for the given rectangle, whose pixels all differ from one another
// (so a misplaced copy is always seen) and whose alpha is never zero.
RgbaImage picture(int w, int h, int left, int top, int rw, int rh, uint8_t tag) {
    // The rectangle must lie inside w x h, since the loops below write without a bounds check. An
    // rw or rh of 0 draws nothing and gives a fully clear picture.
    RgbaImage image;
    image.width = w;
    image.height = h;
    // Zeroed pixels have alpha 0, which is what findTrimBox counts as clear, so only the rectangle
    // can hold the trim box open.
    image.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (int y = top; y < top + rh; ++y) {
        for (int x = left; x < left + rw; ++x) {
            uint8_t* p =
                &image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            // Red and green store the position in one byte each, so positions stay distinct while
            // the picture is at most 256 pixels on a side.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            // The tag separates pictures from each other: a pixel copied from the wrong picture
            // differs in blue even when its position matches.
            p[2] = tag;
            // The remainder is 0 to 254, so alpha runs from 1 to 255. A sum of 254 gives 255 and a
            // sum of 255 wraps to 1, never to a clear 0.
            p[3] = static_cast<uint8_t>(1 + (x + y) % 255);
        }
    }
    return image;
}

// Points at the four bytes of one pixel inside the image's own buffer, so the pointer is good only
// while that image lives unchanged. The caller keeps x and y in range.
const uint8_t* pixelAt(const RgbaImage& image, int x, int y) {
    return &image
                .pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) *
                        4];
}

// Besides the expected box, every case checks that the cut leaves an even number of pixels on each
// axis, because packSheet halves that leftover to get the offset.
TEST(TrimBoxTest, KeepsTheDrawnPixelsAndAWholeNumberCentreOffset) {
    struct Case {
        int w, h, left, top, rw, rh;
        pack::TrimBox expected;
    };
    // In the last row the drawn width 4 leaves 9 - 4 = 5, which is odd, and 2 + 4 is below 9, so
    // the width grows to 5. The height leaves 3 - 1 = 2 and stays 1.
    const Case cases[] = {
        {4, 4, 0, 0, 4, 4, {0, 0, 4, 4}},  // nothing to cut
        {5, 5, 4, 4, 1, 1, {4, 4, 1, 1}},  // odd leftover on both sides: stays one pixel
        {4, 4, 1, 1, 1, 1, {1, 1, 2, 2}},  // odd leftover: widened to the right and downwards
        {4, 4, 3, 0, 1, 1, {2, 0, 2, 2}},  // at the right edge: widened to the left instead
        {6, 4, 0, 0, 0, 0, {3, 2, 2, 2}},  // fully clear: one pixel at the centre, evened up
        {9, 3, 2, 1, 4, 1, {2, 1, 5, 1}},
    };
    for (const Case& c : cases) {
        pack::TrimBox box = pack::findTrimBox(picture(c.w, c.h, c.left, c.top, c.rw, c.rh, 1));
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.left) + "," +
                     std::to_string(c.top));
        EXPECT_EQ(box.left, c.expected.left);
        EXPECT_EQ(box.top, c.expected.top);
        EXPECT_EQ(box.w, c.expected.w);
        EXPECT_EQ(box.h, c.expected.h);
        // Checked apart from the expected numbers, so a new case with a wrongly written
        // expectation still shows whether the parity rule was broken.
        EXPECT_EQ((c.w - box.w) % 2, 0);
        EXPECT_EQ((c.h - box.h) % 2, 0);
    }
}

// Packs trimmed and untrimmed pictures and finds every picture's pixels again from its placement
// alone, the way the game does: the trimmed rectangle sits at the original's centre moved by the
// offset, y counted upwards.
TEST(PackSheetTest, EveryPictureCanBeRebuiltFromItsPlacement) {
    // The set mixes full pictures, such as a.png, with ones drawn in a corner, at an edge or as a
    // single pixel, so trimming moves the box differently in each.
    std::vector<pack::Picture> pictures = {
        {"a.png", picture(40, 30, 0, 0, 40, 30, 1)}, {"b.png", picture(64, 64, 10, 4, 20, 50, 2)},
        {"c.png", picture(17, 90, 3, 60, 9, 30, 3)}, {"d.png", picture(120, 12, 100, 0, 20, 12, 4)},
        {"e.png", picture(33, 33, 16, 16, 1, 1, 5)}, {"f.png", picture(200, 40, 0, 0, 200, 40, 6)},
        {"g.png", picture(50, 50, 5, 7, 30, 11, 7)},
    };
    pack::PackOptions options;
    // f.png is 200 pixels wide, so of the widths packSheet tries, 16 doubling up to 256, only the
    // last can hold it.
    options.maxSize = 256;
    pack::Sheet sheet;
    std::string error;
    ASSERT_TRUE(pack::packSheet(pictures, options, sheet, error)) << error;
    ASSERT_EQ(sheet.frames.size(), pictures.size());
    EXPECT_LE(sheet.texture.width, 256);
    EXPECT_LE(sheet.texture.height, 256);

    for (const pack::Placement& f : sheet.frames) {
        SCOPED_TRACE(f.name);
        const pack::Picture* source = nullptr;
        // packSheet returns frames sorted by name, not in input order, so the source is looked up
        // by name and not by index.
        for (const pack::Picture& p : pictures) {
            if (p.name == f.name) {
                source = &p;
            }
        }
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(f.sourceW, source->image.width);
        EXPECT_EQ(f.sourceH, source->image.height);
        // These bounds must stop the test on failure, since the pixel loop below reads the texture
        // at these places unchecked.
        ASSERT_LE(f.x + f.w, sheet.texture.width);
        ASSERT_LE(f.y + f.h, sheet.texture.height);
        // Reverses the offset formula of packSheet. For c.png, 17 wide with a box 9 wide at 3, the
        // offset is -1 and (17 - 9) / 2 - 1 gives 3 again. Its top is (90 - 30) / 2 + 30 = 60,
        // with the offset -30 subtracted because it counts upwards.
        int left = (f.sourceW - f.w) / 2 + f.offsetX;
        int top = (f.sourceH - f.h) / 2 - f.offsetY;
        ASSERT_GE(left, 0);
        ASSERT_GE(top, 0);
        for (int y = 0; y < f.sourceH; ++y) {
            for (int x = 0; x < f.sourceW; ++x) {
                const uint8_t* original = pixelAt(source->image, x, y);
                bool inside = x >= left && x < left + f.w && y >= top && y < top + f.h;
                if (!inside) {
                    // Outside the box only alpha is compared: trimming may drop clear pixels,
                    // whatever their colour, but no drawn one.
                    ASSERT_EQ(original[3], 0) << "drawn pixel " << x << "," << y << " was cut away";
                    continue;
                }
                // The place in the picture, less the box corner, is the place in the frame. Pixels
                // that were added to even up the box are compared as well.
                const uint8_t* packed = pixelAt(sheet.texture, f.x + x - left, f.y + y - top);
                ASSERT_EQ(std::vector<uint8_t>(original, original + 4),
                          std::vector<uint8_t>(packed, packed + 4))
                    << "at " << x << "," << y;
            }
        }
    }
    // Frames keep the padding between them, so filtering never samples a neighbour.
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        // Starting at i + 1 compares each pair once and keeps a frame from being compared with
        // itself.
        for (size_t j = i + 1; j < sheet.frames.size(); ++j) {
            const pack::Placement& a = sheet.frames[i];
            const pack::Placement& b = sheet.frames[j];
            // A gap of at least the padding on one axis is enough; frames may share columns or
            // rows as long as they are apart on the other.
            bool apart = a.x + a.w + options.padding <= b.x || b.x + b.w + options.padding <= a.x ||
                         a.y + a.h + options.padding <= b.y || b.y + b.h + options.padding <= a.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
}

TEST(PackSheetTest, NoTrimKeepsWholePictures) {
    // The drawing fills 4 x 4 of 30 x 20, so trimming would shrink the frame if the option were
    // ignored.
    std::vector<pack::Picture> pictures = {{"m.png", picture(30, 20, 10, 5, 4, 4, 1)}};
    pack::PackOptions options;
    options.trim = false;
    pack::Sheet sheet;
    std::string error;
    ASSERT_TRUE(pack::packSheet(pictures, options, sheet, error)) << error;
    ASSERT_EQ(sheet.frames.size(), 1u);
    EXPECT_EQ(sheet.frames[0].w, 30);
    EXPECT_EQ(sheet.frames[0].h, 20);
    EXPECT_EQ(sheet.frames[0].offsetX, 0);
    EXPECT_EQ(sheet.frames[0].offsetY, 0);
}

TEST(PackSheetTest, RefusesWhatCannotMakeASheet) {
    RgbaImage broken = picture(8, 8, 0, 0, 8, 8, 1);
    // An 8 x 8 picture needs 8 * 8 * 4 = 256 bytes; with 10 left, its size no longer matches its
    // pixels.
    broken.pixels.resize(10);
    std::vector<pack::Picture> many;
    // Two 40 pixel pictures need 80 pixels side by side or stacked, so a 64 pixel sheet cannot
    // take a second one, let alone five. This reaches the failure of the placement itself, not the
    // check on a single picture.
    for (int i = 0; i < 5; ++i) {
        many.push_back(
            {std::string("p").append(std::to_string(i)).append(".png"), picture(40, 40, 0, 0, 40, 40, 1)});
    }
    struct Case {
        const char* what;
        std::vector<pack::Picture> pictures;
        int maxSize;
    };
    const Case cases[] = {
        {"nothing", {}, 2048},
        {"two of one name",
         {{"x.png", picture(4, 4, 0, 0, 4, 4, 1)}, {"x.png", picture(6, 6, 0, 0, 6, 6, 2)}},
         2048},
        {"pixels not matching the size", {{"x.png", broken}}, 2048},
        {"a picture larger than the sheet", {{"x.png", picture(70, 10, 0, 0, 70, 10, 1)}}, 64},
        {"more than fits", many, 64},
    };
    for (const Case& c : cases) {
        pack::PackOptions options;
        options.maxSize = c.maxSize;
        pack::Sheet sheet;
        std::string error;
        EXPECT_FALSE(pack::packSheet(c.pictures, options, sheet, error)) << c.what;
        // A refusal must also explain itself, since ck_pack prints this text as its only account
        // of what went wrong.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(FrameListTest, ReadsBackWhatItWrites) {
    // one.png gets trimmed and two.png is drawn to its edges, so both values of the trimmed flag
    // make the round trip.
    std::vector<pack::Picture> pictures = {{"one.png", picture(50, 40, 5, 6, 20, 10, 1)},
                                           {"two.png", picture(16, 16, 0, 0, 16, 16, 2)}};
    pack::Sheet sheet;
    std::string error;
    ASSERT_TRUE(pack::packSheet(pictures, pack::PackOptions{}, sheet, error)) << error;
    PlistValue list = pack::frameList(sheet, "s.pvr.ccz");

    // Every frame carries its offset and original size, trimmed or not.
    for (const char* name : {"one.png", "two.png"}) {
        const PlistValue* frame = list.find("frames")->find(name);
        ASSERT_NE(frame, nullptr) << name;
        // readFrameList takes a missing source size from w and h, so for the untrimmed two.png the
        // comparison below would not notice those keys missing. They are looked for here directly.
        for (const char* key : {"x", "y", "w", "h", "offsetX", "offsetY", "sourceW", "sourceH"}) {
            EXPECT_NE(frame->find(key), nullptr) << name << " " << key;
        }
    }
    std::string texture;
    int width = 0;
    int height = 0;
    std::vector<pack::Placement> frames;
    ASSERT_TRUE(pack::readFrameList(list, texture, width, height, frames, error)) << error;
    EXPECT_EQ(texture, "s.pvr.ccz");
    EXPECT_EQ(width, sheet.texture.width);
    EXPECT_EQ(height, sheet.texture.height);
    ASSERT_EQ(frames.size(), sheet.frames.size());
    // Comparing by index relies on both sides having the same order: packSheet sorts by name, and
    // the read frames follow the order of the Dict.
    for (size_t i = 0; i < frames.size(); ++i) {
        const pack::Placement& a = frames[i];
        const pack::Placement& b = sheet.frames[i];
        // The flag is not stored in the list; it is worked out again from the sizes, so this
        // checks that both sides use the same rule.
        EXPECT_EQ(std::make_pair(a.name, a.trimmed), std::make_pair(b.name, b.trimmed));
        EXPECT_EQ((std::vector<int>{a.x, a.y, a.w, a.h, a.offsetX, a.offsetY, a.sourceW, a.sourceH}),
                  (std::vector<int>{b.x, b.y, b.w, b.h, b.offsetX, b.offsetY, b.sourceW, b.sourceH}));
    }
}

TEST(FrameListTest, RefusesFramesOutsideTheTextureOrOverlapping) {
    // Leaves out the offsets and the source size, so the accepted case also shows that those
    // entries are optional.
    auto frame = [](int x, int y, int w, int h) {
        PlistValue::Dict d;
        d["x"] = PlistValue(x);
        d["y"] = PlistValue(y);
        d["w"] = PlistValue(w);
        d["h"] = PlistValue(h);
        return PlistValue(std::move(d));
    };
    auto list = [](PlistValue::Dict frames) {
        PlistValue::Dict root;
        root["texture"] = PlistValue("t.pvr.ccz");
        root["width"] = PlistValue(64);
        root["height"] = PlistValue(32);
        root["frames"] = PlistValue(std::move(frames));
        return PlistValue(std::move(root));
    };
    struct Case {
        const char* what;
        PlistValue root;
        bool ok;
    };
    // Touching edges are allowed: the first pair meets at x = 32 and ends at 64. One more pixel of
    // width makes the second pair overlap. 40 + 25 = 65 passes the width of 64, and 30 + 3 = 33
    // passes the height of 32.
    const Case cases[] = {
        {"side by side", list({{"a", frame(0, 0, 32, 32)}, {"b", frame(32, 0, 32, 32)}}), true},
        {"overlapping", list({{"a", frame(0, 0, 33, 32)}, {"b", frame(32, 0, 32, 32)}}), false},
        {"past the right edge", list({{"a", frame(40, 0, 25, 10)}}), false},
        {"past the bottom", list({{"a", frame(0, 30, 4, 3)}}), false},
        {"negative place", list({{"a", frame(-1, 0, 4, 3)}}), false},
        {"empty frame", list({{"a", frame(0, 0, 0, 3)}}), false},
        {"no frames entry", PlistValue(PlistValue::Dict{{"texture", PlistValue("t")}}), false},
    };
    for (const Case& c : cases) {
        std::string texture;
        std::string error;
        int width = 0;
        int height = 0;
        std::vector<pack::Placement> frames;
        EXPECT_EQ(pack::readFrameList(c.root, texture, width, height, frames, error), c.ok)
            << c.what << ": " << error;
    }
}

TEST(ArchiveKeyTextTest, ReadsTheKeyAsTheGameDoes) {
    struct Case {
        const char* text;
        bool ok;
        ArchiveKey key;
    };
    // 4294967295 is the largest 32-bit value and the next number is refused, not wrapped to 0. Too
    // few or too many parts, an empty part, a sign and trailing letters are refused too.
    const Case cases[] = {
        {"0x6b43a1f2,0x91d70c3e,0x2fe85b47,0xc05a93d1",
         true,
         {{0x6b43a1f2, 0x91d70c3e, 0x2fe85b47, 0xc05a93d1}}},
        {"1,2,3,4294967295", true, {{1, 2, 3, 0xffffffff}}},
        {"010,0,0,0", true, {{10, 0, 0, 0}}},  // decimal, never octal
        {"1,2,3", false, {}},
        {"1,2,3,4,5", false, {}},
        {"1,2,3,4294967296", false, {}},
        {"1,2,,4", false, {}},
        {"1,2,3,-4", false, {}},
        {"1,2,3,4x", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        ArchiveKey key{};
        std::string error;
        bool ok = pack::parseArchiveKey(c.text, key, error);
        EXPECT_EQ(ok, c.ok) << c.text;
        // The parts are compared only when parsing was expected to work and did; a refused text
        // must leave an error message instead.
        if (ok && c.ok) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(key.parts[i], c.key.parts[i]) << c.text << " part " << i;
            }
        } else if (!ok) {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

}  // namespace
