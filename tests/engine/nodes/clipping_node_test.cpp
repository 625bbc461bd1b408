/*
 * Checks how a clipping node turns its stencil, a plain box or a picture, into one world rectangle
 * and keeps its children's drawing inside it. The tests build the node through a shared fixture,
 * then query that rectangle, draw a frame into a recording renderer, or both. Stencil changes made
 * after creation must show in later queries.
 */
#include "engine/nodes/clipping_node.h"

#include <gtest/gtest.h>

#include "engine/action/transform_actions.h"
#include "engine/nodes/recording_renderer.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/widget_fixture.h"
#include "engine/scene/layer_color.h"

namespace engine {
namespace {

class ClippingNodeTest : public WidgetTest {
  protected:
    // A clipping node at (100, 100) holding one 300 x 300 colour layer from its origin.
    ClippingNode* clipWith(Node* stencil) {
        auto* clip = ClippingNode::create(stencil);
        clip->setPosition(100, 100);
        clip->addChild(LayerColor::create({255, 0, 0, 255}, 300, 300));
        scene->addChild(clip);
        return clip;
    }
};

TEST_F(ClippingNodeTest, RectangularStencilClipsItsChildrenExactly) {
    ClippingNode* clip = clipWith(box(100, 50, 10, 20));
    RecordingRenderer renderer;
    director->drawScene(renderer);
    ASSERT_EQ(renderer.clips.size(), 1u);
    EXPECT_EQ(renderer.clips[0], Rect(110, 120, 100, 50));
    EXPECT_EQ(clip->getClippingWorldRect(), Rect(110, 120, 100, 50));
    // The children are drawn inside the clip, and the clip is popped after them.
    for (const auto& fill : renderer.fills) {
        EXPECT_EQ(fill.clipDepth, 1);
    }
    EXPECT_EQ(renderer.depth, 0);
}

TEST_F(ClippingNodeTest, PictureStencilClipsToItsPixelsAboveTheThreshold) {
    // 40 x 40: opaque block at columns 10..29, rows 5..14 (from the top); faint rows 30..39.
    render::RgbaImage image{40, 40, std::vector<uint8_t>(40 * 40 * 4, 0)};
    auto paint = [&](int x0, int x1, int y0, int y1, uint8_t alpha) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                image.pixels[(y * 40 + x) * 4 + 3] = alpha;
            }
        }
    };
    paint(10, 30, 5, 15, 255);
    paint(0, 40, 30, 40, 100);
    Sprite* stencil = Sprite::createWithTexture(render::Texture::createWithImage(image));
    stencil->setAnchorPoint({0, 0});
    ClippingNode* clip = clipWith(stencil);
    // Picture rows count down while world y counts up: rows 5..14 of 40 become y 25..34, hence
    // 125, and flipped they become 5..14, hence 105. The faint alpha, 100 / 255 = 0.39, passes
    // only the zero threshold, where it stretches the area to 40 columns and down to y 0.
    const struct {
        float threshold;
        bool flipY;
        Rect clip;
    } cases[] = {
        {0.0f, false, {100, 100, 40, 35}},
        {0.5f, false, {110, 125, 20, 10}},
        {0.5f, true, {110, 105, 20, 10}},
        {1.0f, false, {100, 100, 0, 0}},  // nothing exceeds full alpha: an empty clip
    };
    for (const auto& c : cases) {
        clip->setAlphaThreshold(c.threshold);
        stencil->setFlippedY(c.flipY);
        Rect area = clip->getClippingWorldRect();
        EXPECT_EQ(area, c.clip) << c.threshold << (c.flipY ? " flipped" : "");
    }
    // Nothing passes an empty stencil.
    RecordingRenderer renderer;
    // The last case left the threshold at 1, so this frame is drawn with the empty clip.
    director->drawScene(renderer);
    EXPECT_TRUE(renderer.fills.empty());
}

TEST_F(ClippingNodeTest, StencilRunsWithTheNodeAndAnInvisibleOneShowsNothing) {
    // Held here because the stencil is queried again after its clipping node has left the scene.
    RefPtr<Node> stencil = box(50, 50);
    ClippingNode* clip = clipWith(stencil.get());
    EXPECT_TRUE(stencil->isRunning());
    stencil->runAction(MoveBy::create(0.5f, {40, 0}));
    // Enough steps to finish the half-second move, so the clip has followed the stencil by the
    // full 40 units.
    steps(31);
    EXPECT_EQ(clip->getClippingWorldRect(), Rect(140, 100, 50, 50));
    stencil->setVisible(false);
    RecordingRenderer renderer;
    director->drawScene(renderer);
    EXPECT_TRUE(renderer.fills.empty());
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}

}  // namespace
}  // namespace engine
