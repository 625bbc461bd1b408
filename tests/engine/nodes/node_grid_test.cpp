#include "engine/nodes/node_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/action/composite_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/nodes/liquid.h"
#include "engine/nodes/recording_renderer.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/widget_fixture.h"

namespace engine {
namespace {

// A grid node at (200, 300) holding a 100 x 80 picture from its origin.
class NodeGridTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        grid = NodeGrid::create();
        grid->setPosition(200, 300);
        picture = Sprite::createWithTexture(solidTexture(100, 80));
        picture->setAnchorPoint({0, 0});
        grid->addChild(picture);
        scene->addChild(grid);
    }

    RecordingRenderer draw() {
        RecordingRenderer renderer;
        director->drawScene(renderer);
        return renderer;
    }

    NodeGrid* grid = nullptr;
    Sprite* picture = nullptr;
};

TEST_F(NodeGridTest, RippleWarpsThePictureOnlyWhileItRuns) {
    EXPECT_EQ(draw().quads.size(), 1u);
    grid->runAction(Liquid::create(1.0f, 5, 4, 1, 5));
    steps(15);  // a quarter of the way
    ASSERT_TRUE(grid->isGridActive());
    EXPECT_EQ(grid->getActiveGridArea(), Rect(0, 0, 100, 80));
    RecordingRenderer warped = draw();
    EXPECT_TRUE(warped.quads.empty());
    // Cut along the grid: 5 x 4 cells, two triangles each.
    ASSERT_EQ(warped.triangles.size(), 5u * 4 * 6);

    float largest = 0;
    for (const render::Vertex& v : warped.triangles) {
        // Where the vertex was before the warp, from its texture coordinate (rows run downwards).
        Vec2 rest(200 + v.texCoord.x, 300 + (80 - v.texCoord.y));
        Vec2 shift = v.position - rest;
        bool border = rest.x == 200 || rest.x == 300 || rest.y == 300 || rest.y == 380;
        if (border) {
            EXPECT_EQ(shift, Vec2()) << rest.x << "," << rest.y;
        }
        // At a quarter of the way the sway is at most 5 * 0.75 units.
        EXPECT_LE(std::fabs(shift.x), 3.75f + 1e-3f);
        EXPECT_LE(std::fabs(shift.y), 3.75f + 1e-3f);
        largest = std::max({largest, std::fabs(shift.x), std::fabs(shift.y)});
        Vec2 expected = grid->getVertexDisplacement(static_cast<int>(std::lround(v.texCoord.x / 20)),
                                                    static_cast<int>(std::lround((80 - v.texCoord.y) / 20)));
        EXPECT_NEAR(shift.x, expected.x, 1e-3);
        EXPECT_NEAR(shift.y, expected.y, 1e-3);
    }
    EXPECT_GT(largest, 1.0f);

    steps(46);
    EXPECT_FALSE(grid->isGridActive());
    RecordingRenderer after = draw();
    EXPECT_EQ(after.quads.size(), 1u);
    EXPECT_TRUE(after.triangles.empty());
}

TEST_F(NodeGridTest, OnlyTheGridAreaIsWarped) {
    Sprite* outside = Sprite::createWithTexture(solidTexture(30, 30));
    outside->setAnchorPoint({0, 0});
    outside->setPosition(150, 0);
    grid->addChild(outside);
    grid->setGridRect(Rect(0, 0, 100, 80));
    grid->runAction(Liquid::create(1.0f, 2, 2, 1, 5));
    steps(10);
    RecordingRenderer renderer = draw();
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_EQ(renderer.quads[0].destWorld, Rect(350, 300, 30, 30));
    EXPECT_EQ(renderer.triangles.size(), 2u * 2 * 6);
}

TEST_F(NodeGridTest, PicturesAndFillsAreCutAlongTheGridAndKeepTheirMirroring) {
    grid->setGridRect(Rect(0, 0, 100, 80));
    grid->runAction(Liquid::create(1.0f, 4, 4, 1, 0));  // no sway: the cut alone shows
    steps(1);
    picture->setFlippedX(true);
    Sprite* fill = Sprite::create();
    fill->setTextureRect(Rect(0, 0, 50, 40));
    fill->setAnchorPoint({0, 0});
    fill->setColor({0, 255, 0});
    grid->addChild(fill);
    RecordingRenderer renderer = draw();
    EXPECT_TRUE(renderer.quads.empty());
    EXPECT_TRUE(renderer.fills.empty());
    // The picture: 4 x 4 pieces; the 50 x 40 fill spans 2 x 2 cells.
    ASSERT_EQ(renderer.triangles.size(), (16u + 4u) * 6);
    const render::Vertex& first = renderer.triangles[0];
    // Mirrored: the bottom-left corner shows the bottom-right pixel of the picture.
    EXPECT_EQ(first.position, Vec2(200, 300));
    EXPECT_EQ(first.texCoord, Vec2(100, 80));
    EXPECT_EQ(renderer.triangles.back().color, Color4B(0, 255, 0, 255));
}

TEST_F(NodeGridTest, BlendModeOfAWarpedPictureStaysWithIt) {
    picture->setBlendMode(render::BlendMode::Additive);
    grid->runAction(Liquid::create(1.0f, 2, 2, 1, 5));
    steps(1);
    // What the target is asked for while the picture draws, and what it is left with.
    struct ModeRecorder : RecordingRenderer {
        void drawTriangles(const render::Texture& texture,
                           std::span<const render::Vertex> vertices) override {
            modes.push_back(getBlendMode());
            RecordingRenderer::drawTriangles(texture, vertices);
        }
        std::vector<render::BlendMode> modes;
    } renderer;
    director->drawScene(renderer);
    EXPECT_EQ(renderer.modes, std::vector<render::BlendMode>{render::BlendMode::Additive});
    EXPECT_EQ(renderer.getBlendMode(), render::BlendMode::Normal);
}

TEST_F(NodeGridTest, StoppingTheRippleOrRepeatingItManagesTheGrid) {
    grid->runAction(Repeat::create(Liquid::create(0.5f, 3, 3, 1, 5), 2));
    steps(35);  // into the second ripple
    EXPECT_TRUE(grid->isGridActive());
    grid->stopAllActions();
    EXPECT_FALSE(grid->isGridActive());
    EXPECT_EQ(draw().quads.size(), 1u);

    // A ripple on a node that is not a grid changes nothing and ends normally.
    picture->runAction(Liquid::create(0.2f, 3, 3, 1, 5));
    steps(15);
    EXPECT_EQ(picture->getNumberOfRunningActions(), 0u);
    // An empty grid node has no area to warp.
    NodeGrid* empty = NodeGrid::create();
    scene->addChild(empty);
    empty->runAction(Liquid::create(0.5f, 3, 3, 1, 5));
    steps(1);
    EXPECT_FALSE(empty->isGridActive());
}

TEST_F(NodeGridTest, RunsTogetherWithAJump) {
    grid->runAction(Spawn::create(Liquid::create(0.25f, 5, 5, 1, 5), JumpBy::create(0.05f, {0, 0}, 5, 1)));
    steps(2);
    EXPECT_GT(grid->getPositionY(), 300);
    EXPECT_TRUE(grid->isGridActive());
    steps(20);
    EXPECT_EQ(grid->getPosition(), Vec2(200, 300));
    EXPECT_FALSE(grid->isGridActive());
}

}  // namespace
}  // namespace engine
