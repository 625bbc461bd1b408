/*
 * Checks how a Scale9Sprite cuts its picture into nine pieces, keeps the corners and stretches the
 * rest. Some tests read the computed slices and others record what is drawn, comparing source
 * pixels with destination rectangles. Source rectangles count y from the top of the texture and
 * destinations count it from the bottom, so the bottom row of pieces has the largest source y.
 * Pieces are listed from the bottom row up and from left to right, which makes the first one the
 * bottom left corner and the last one the top right.
 */
#include "engine/nodes/scale9_sprite.h"

#include <gtest/gtest.h>

#include "engine/base/missing_assets.h"
#include "engine/nodes/recording_renderer.h"
#include "engine/nodes/widget_fixture.h"

namespace engine {
namespace {

class Scale9SpriteTest : public WidgetTest {
  protected:
    // The pieces drawn, as (texture pixels, world rectangle).
    std::vector<std::pair<Rect, Rect>> drawn(Scale9Sprite* sprite) {
        RecordingRenderer renderer;
        // Visited directly with the identity transform, so the recorded world rectangles depend
        // only on the sprite's own position, anchor and size.
        sprite->visit(renderer, AffineTransform::identity());
        std::vector<std::pair<Rect, Rect>> pieces;
        for (const auto& quad : renderer.quads) {
            pieces.emplace_back(quad.source, quad.destWorld);
        }
        return pieces;
    }
};

TEST_F(Scale9SpriteTest, WindowFrameKeepsItsCornersAndStretchesTheRest) {
    auto* frame = render::SpriteFrame::create(solidTexture(180, 180), Rect(0, 0, 180, 180));
    auto* sprite = Scale9Sprite::createWithSpriteFrame(frame, Rect(60, 60, 60, 60));
    sprite->setPreferredSize({550, 450});
    sprite->setPosition(320, 568);  // centred: the frame spans (45, 343) to (595, 793)
    // The corners stay 60 x 60. The middle column is 550 - 2 * 60 = 430 wide and the middle row
    // 450 - 2 * 60 = 330 high, so the right column starts at 45 + 60 + 430 = 535 and the top row
    // at 343 + 60 + 330 = 733.
    const std::vector<std::pair<Rect, Rect>> expected = {
        {{0, 120, 60, 60}, {45, 343, 60, 60}},    {{60, 120, 60, 60}, {105, 343, 430, 60}},
        {{120, 120, 60, 60}, {535, 343, 60, 60}}, {{0, 60, 60, 60}, {45, 403, 60, 330}},
        {{60, 60, 60, 60}, {105, 403, 430, 330}}, {{120, 60, 60, 60}, {535, 403, 60, 330}},
        {{0, 0, 60, 60}, {45, 733, 60, 60}},      {{60, 0, 60, 60}, {105, 733, 430, 60}},
        {{120, 0, 60, 60}, {535, 733, 60, 60}},
    };
    EXPECT_EQ(drawn(sprite), expected);
    EXPECT_EQ(sprite->getOriginalSize(), Size(180, 180));
}

// A size to stretch to, with the number of pieces left and the two opposite corners, which fix the
// caps on all four sides.
struct SliceCase {
    const char* name;
    Size size;
    size_t pieces;
    Scale9Sprite::Slice bottomLeft;
    Scale9Sprite::Slice topRight;
};

TEST_F(Scale9SpriteTest, InsetsCountFromTheTopAndSmallSizesShrinkTheCaps) {
    // A 100 x 80 picture whose centre is (10, 15, 30, 40): caps left 10, right 60, top 15, bottom 25.
    auto* frame = render::SpriteFrame::create(solidTexture(100, 80), Rect(0, 0, 100, 80));
    auto* sprite = Scale9Sprite::createWithSpriteFrame(frame, Rect(10, 15, 30, 40));
    // At 35 x 40 the side caps need 10 + 60 = 70 units, so both are halved to 5 and 30 while still
    // showing all their source pixels. The heights 15 + 25 fill the 40 exactly. That leaves no
    // middle column or row, and four pieces remain.
    const SliceCase cases[] = {
        {"larger", {200, 100}, 9, {{0, 55, 10, 25}, {0, 0, 10, 25}}, {{40, 0, 60, 15}, {140, 85, 60, 15}}},
        {"original", {100, 80}, 9, {{0, 55, 10, 25}, {0, 0, 10, 25}}, {{40, 0, 60, 15}, {40, 65, 60, 15}}},
        {"narrower than the caps",
         {35, 40},
         4,
         {{0, 55, 10, 25}, {0, 0, 5, 25}},
         {{40, 0, 60, 15}, {5, 25, 30, 15}}},
    };
    for (const SliceCase& c : cases) {
        sprite->setContentSize(c.size);
        const auto& slices = sprite->getSlices();
        // This has to stop the test on a mismatch, because front and back must not be called on an
        // empty list.
        ASSERT_EQ(slices.size(), c.pieces) << c.name;
        EXPECT_EQ(slices.front().source, c.bottomLeft.source) << c.name;
        EXPECT_EQ(slices.front().dest, c.bottomLeft.dest) << c.name;
        EXPECT_EQ(slices.back().source, c.topRight.source) << c.name;
        EXPECT_EQ(slices.back().dest, c.topRight.dest) << c.name;
    }
}

TEST_F(Scale9SpriteTest, EmptyInsetsTakeTheMiddleThird) {
    auto* frame = render::SpriteFrame::create(solidTexture(90, 60), Rect(0, 0, 90, 60));
    auto* sprite = Scale9Sprite::createWithSpriteFrame(frame);
    sprite->setPreferredSize({300, 100});
    const auto& slices = sprite->getSlices();
    ASSERT_EQ(slices.size(), 9u);
    // Slice 4 is the centre piece. A third of 90 x 60 is 30 x 20, and stretched to 300 x 100 the
    // centre becomes 300 - 60 = 240 by 100 - 40 = 60.
    EXPECT_EQ(slices[4].source, Rect(30, 20, 30, 20));
    EXPECT_EQ(slices[4].dest, Rect(30, 20, 240, 60));
}

TEST_F(Scale9SpriteTest, TrimmedFrameDrawsOnlyThePixelsItHas) {
    // The original is 100 x 100; the sheet kept columns 20..100 (offset 10 right of centre).
    auto* frame =
        render::SpriteFrame::create(solidTexture(80, 100), Rect(0, 0, 80, 100), {10, 0}, {100, 100});
    auto* sprite = Scale9Sprite::createWithSpriteFrame(frame, Rect(30, 30, 40, 40));
    sprite->setContentSize({200, 100});
    const auto& slices = sprite->getSlices();
    ASSERT_EQ(slices.size(), 9u);
    // Left column: only its last 10 of 30 units exist.
    EXPECT_EQ(slices[0].source, Rect(0, 70, 10, 30));
    // The 20 trimmed columns leave a gap instead of moving the piece, so it starts at x 20 and
    // still ends where the cap ends, at 30.
    EXPECT_EQ(slices[0].dest, Rect(20, 0, 10, 30));
    // The middle column (original 30..70, trimmed 30..70) stretches to 140.
    EXPECT_EQ(slices[1].source, Rect(10, 70, 40, 30));
    // Original columns 30..70 are texture columns 10..50 once the 20 missing ones are taken off.
    // They stretch to 200 - 30 - 30 = 140.
    EXPECT_EQ(slices[1].dest, Rect(30, 0, 140, 30));
}

TEST_F(Scale9SpriteTest, TintsWithTheDisplayedColourAndSkipsWhenTransparent) {
    auto* frame = render::SpriteFrame::create(solidTexture(30, 30), Rect(0, 0, 30, 30));
    auto* sprite = Scale9Sprite::createWithSpriteFrame(frame, Rect(10, 10, 10, 10));
    Node* parent = Node::create();
    // The parent's 128 combines with the sprite's own full opacity into the 128 expected in the
    // tint. Later the sprite's own 0 makes the result 0 whatever the parent has.
    parent->setOpacity(128);
    parent->addChild(sprite);
    sprite->setColor({200, 100, 50});
    RecordingRenderer renderer;
    parent->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.quads.size(), 9u);
    EXPECT_EQ(renderer.quads[0].tint, Color4B(200, 100, 50, 128));
    sprite->setOpacity(0);
    RecordingRenderer none;
    parent->visit(none, AffineTransform::identity());
    EXPECT_TRUE(none.quads.empty());
}

TEST_F(Scale9SpriteTest, MissingFrameIsReportedAndDrawsNothing) {
    // Starts the count at zero, so that the one report below can only come from this frame name.
    resetMissingAssets();
    auto* sprite = Scale9Sprite::createWithSpriteFrameName("no_such_frame.png", Rect(1, 1, 1, 1));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(getMissingAssetCount(), 1u);
    // Without a frame there is nothing to slice, and giving the sprite a size must not produce
    // pieces.
    sprite->setPreferredSize({100, 100});
    EXPECT_TRUE(drawn(sprite).empty());
}

}  // namespace
}  // namespace engine
