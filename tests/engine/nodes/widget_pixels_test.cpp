/*
 * Draws nodes that stretch, clip, warp or partly fill a picture and checks single pixels of the
 * result. Each test builds its picture in code, places the node at a known position, renders it
 * with drawAlone and probes both sides of each boundary with expectAt, where black is the
 * background. Node positions count y upwards from the bottom, while image rows count from the top,
 * so the tables and masks read upside down compared with the probes.
 */
#include <gtest/gtest.h>

#include "engine/nodes/clipping_node.h"
#include "engine/nodes/node_grid.h"
#include "engine/nodes/pixel_fixture.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/scale9_sprite.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/ui/scroll_view.h"

namespace engine {
namespace {

using WidgetPixelTest = PixelTest;

TEST_F(WidgetPixelTest, NineSliceKeepsCornersAndStretchesEdgesAndMiddle) {
    // A 9 x 9 picture of 3 x 3 cells, one colour each, rows listed from the top.
    const Pixel colours[3][3] = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
                                 {{255, 255, 0, 255}, {255, 255, 255, 255}, {0, 255, 255, 255}},
                                 {{255, 0, 255, 255}, {128, 128, 128, 255}, {255, 128, 0, 255}}};
    render::RgbaImage image{9, 9, {}};
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            // Dividing by 3 picks the cell: pixel x 4, y 7 is in row 2, column 1, the grey one.
            const Pixel& c = colours[y / 3][x / 3];
            image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                                                     static_cast<uint8_t>(c[2]), static_cast<uint8_t>(c[3])});
        }
    }
    auto* frame = render::SpriteFrame::create(render::Texture::createWithImage(image), Rect(0, 0, 9, 9));
    // The inner rectangle marks the centre cell, which leaves a border of 3 pixels on every side.
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame, Rect(3, 3, 3, 3));
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(10, 10);
    // The corners stay 3 x 3 while the middle grows to 34 x 24, covering x 13..47 and y 13..37.
    sprite->setPreferredSize({40, 30});  // spans x 10..50, y 10..40
    drawAlone(sprite);
    // Rows count from the top of the picture, so a probe low on the screen expects row 2. Pixel
    // (12, 12) is the last of the corner and (14, 14) already belongs to the middle.
    const struct {
        int x, y;
        int row, column;
        const char* what;
    } probes[] = {
        {11, 11, 2, 0, "bottom-left corner"},
        {12, 12, 2, 0, "bottom-left corner's inner pixel"},
        {48, 38, 0, 2, "top-right corner"},
        {30, 11, 2, 1, "bottom edge"},
        {30, 38, 0, 1, "top edge"},
        {11, 25, 1, 0, "left edge"},
        {48, 25, 1, 2, "right edge"},
        {30, 25, 1, 1, "middle"},
        {14, 14, 1, 1, "just inside the corner"},
    };
    for (const auto& p : probes) {
        expectAt(p.x, p.y, colours[p.row][p.column], p.what);
    }
    expectAt(9, 25, {0, 0, 0, 255}, "left of the frame");
    expectAt(30, 41, {0, 0, 0, 255}, "above the frame");
}

TEST_F(WidgetPixelTest, ScrollViewShowsItsContentOnlyInsideTheView) {
    ui::ScrollView* view = ui::ScrollView::create();
    view->setContentSize({20, 20});
    view->setInnerContainerSize({20, 60});
    view->setPosition(20, 20);
    Sprite* content = Sprite::create();
    content->setTextureRect(Rect(0, 0, 64, 64));
    content->setAnchorPoint({0, 0});
    content->setPosition(-20, -2);  // reaches far past the view on every side
    content->setColor({255, 0, 0});
    view->addChild(content);
    drawAlone(view);
    expectAt(21, 21, {255, 0, 0, 255}, "inside");
    expectAt(38, 38, {255, 0, 0, 255}, "inside, top right");
    expectAt(19, 30, {0, 0, 0, 255}, "left of the view");
    // The container sits at -40, so the content reaches up to world y 20 - 40 - 2 + 64 = 42. This
    // pixel would be red if the view did not clip.
    expectAt(30, 41, {0, 0, 0, 255}, "above the view");
    expectAt(41, 30, {0, 0, 0, 255}, "right of the view");
}

TEST_F(WidgetPixelTest, WarpedGridMovesThePictureInsideItsAreaOnly) {
    // Left half red, right half blue; the grid's middle vertex pushed 6 units right.
    auto* picture = Sprite::createWithTexture(
        render::Texture::createWithImage(cellStrip({{255, 0, 0, 255}, {0, 0, 255, 255}}, 20, 40)));
    picture->setAnchorPoint({0, 0});
    NodeGrid* grid = NodeGrid::create();
    grid->setPosition(10, 10);  // the picture spans x 10..50, y 10..50; the colours meet at x 30
    grid->addChild(picture);
    // Two by two cells over the 40 x 40 picture are 20 units each, so vertex (1, 1) is the centre
    // at (30, 30).
    ASSERT_TRUE(grid->startGrid(2, 2));
    grid->setVertexDisplacement(1, 1, {6, 0});
    drawAlone(grid);
    // At the height of the centre the colours now meet at x 36, so a pixel that was blue at 33
    // shows red.
    expectAt(33, 30, {255, 0, 0, 255}, "pushed into the blue half", 40);
    expectAt(27, 30, {255, 0, 0, 255}, "red half");
    expectAt(38, 30, {0, 0, 255, 255}, "blue half beyond the push", 40);
    // The border vertices stay put, so 2 units below the top edge the push has shrunk to about 6 *
    // 2 / 20 = 0.6 and the colours still meet close to x 30.
    expectAt(31, 48, {0, 0, 255, 255}, "near the fixed border");
    expectAt(28, 48, {255, 0, 0, 255}, "near the fixed border");
    grid->stopGrid();
    drawAlone(grid);
    // Without the grid the colours meet at x 30 again, which turns this pixel back to blue.
    expectAt(33, 30, {0, 0, 255, 255}, "after the grid");
}

TEST_F(WidgetPixelTest, ProgressBarShowsTheFilledPart) {
    auto* bar = ProgressTimer::create(
        Sprite::createWithTexture(render::Texture::createWithImage(cellStrip({{0, 255, 0, 255}}, 40, 10))));
    bar->setAnchorPoint({0, 0});
    bar->setPosition(10, 10);
    // A midpoint x of 0 with a change rate in x alone makes the bar grow from its left end at full
    // height. A quarter of 40 units fills x 10..20.
    bar->setMidpoint({0, 1});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(25);
    drawAlone(bar);
    expectAt(11, 15, {0, 255, 0, 255}, "filled");
    expectAt(18, 15, {0, 255, 0, 255}, "filled end");
    expectAt(21, 15, {0, 0, 0, 255}, "beyond the quarter");
}

// A red fill from (-32, -32) to (32, 32) of its parent, larger than the stencils below.
Sprite* redFill() {
    // The fill covers the whole of each stencil used below, so a black pixel within a stencil's
    // bounds comes from the stencil's shape and not from a gap in the fill.
    Sprite* fill = Sprite::create();
    fill->setTextureRect(Rect(0, 0, 64, 64));
    fill->setAnchorPoint({0, 0});
    fill->setPosition(-32, -32);
    fill->setColor({255, 0, 0});
    return fill;
}

TEST_F(WidgetPixelTest, ShapedStencilLetsThroughOnlyItsOpaquePixels) {
    // 20 x 20, opaque in an L: the 6 left columns and the 6 bottom rows.
    render::RgbaImage mask{20, 20, std::vector<uint8_t>(20 * 20 * 4, 255)};
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Rows count from the top, so y below 14 is all but the 6 bottom rows.
            if (x >= 6 && y < 14) {
                // Four bytes per pixel with alpha last: pixel x 6, y 0 has its alpha at byte 27.
                // The colour stays white, so only the alpha can shape the stencil.
                mask.pixels[(y * 20 + x) * 4 + 3] = 0;
            }
        }
    }
    Sprite* stencil = Sprite::createWithTexture(render::Texture::createWithImage(mask));
    stencil->setAnchorPoint({0, 0});
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(10, 10);  // the L spans x 10..30, y 10..30
    clip->addChild(redFill());
    drawAlone(clip);
    const Pixel red{255, 0, 0, 255}, black{0, 0, 0, 255};
    // Both strokes are 6 units thick, covering x 10..16 or y 10..16: pixel 15 is the last one
    // inside and 16 the first one outside.
    expectAt(12, 27, red, "upright stroke");
    expectAt(15, 27, red, "upright stroke's right edge");
    expectAt(16, 27, black, "right of the upright stroke");
    expectAt(27, 12, red, "lying stroke");
    expectAt(27, 15, red, "lying stroke's top edge");
    expectAt(27, 16, black, "above the lying stroke");
    expectAt(25, 25, black, "inside the bounds, outside the L");
    expectAt(5, 5, black, "outside the bounds");
}

TEST_F(WidgetPixelTest, TurnedRectangularStencilClipsToItsOwnShape) {
    Node* stencil = Node::create();
    // The node has no picture, so its 20 x 20 rectangle is the whole stencil.
    stencil->setContentSize({20, 20});
    stencil->setAnchorPoint({0.5f, 0.5f});
    stencil->setRotation(45);  // a diamond reaching 14 units from its centre along the axes
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(32, 32);
    clip->addChild(redFill());
    drawAlone(clip);
    const Pixel red{255, 0, 0, 255}, black{0, 0, 0, 255};
    expectAt(32, 32, red, "centre");
    expectAt(44, 32, red, "towards the right tip");
    expectAt(32, 20, red, "towards the bottom tip");
    // This point is 10 units from the centre on both axes. That is inside the diamond's bounds,
    // but the two distances add up to 20, more than the 14 the diamond allows.
    expectAt(42, 42, black, "corner of the bounds, outside the diamond");
    expectAt(22, 22, black, "corner of the bounds, outside the diamond");
}

}  // namespace
}  // namespace engine
