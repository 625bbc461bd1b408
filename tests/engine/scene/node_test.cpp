/*
 * Exercises the scene graph: child order and tags, drawing, cascading of opacity and colour,
 * transforms, life-cycle calls and schedules bound to a node. The two probe nodes write into a
 * vector owned by the test, so the order in which the engine calls them can be compared with an
 * expected list. Tests that need a running node attach it to the fixture's scene and move time on
 * through the director, while the drawing and cascade tests visit or read a detached tree
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/null/null_renderer.h"
#include "engine/scene/core_fixture.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_color.h"

namespace engine {
namespace {

using NodeTest = CoreTest;

std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (const Node* child : parent->getChildren()) {
        tags.push_back(child->getTag());
    }
    return tags;
}

// Records the order in which nodes draw.
class DrawProbe : public Node {
  public:
    // The vector is not owned and has to outlive the probe's last draw, because draw() writes
    // through the pointer.
    static DrawProbe* create(std::vector<int>* order, int id) {
        auto* probe = new DrawProbe();
        probe->_order = order;
        probe->_id = id;
        return createNode(probe);
    }
    void draw(render::Renderer&, const AffineTransform&) override { _order->push_back(_id); }

  private:
    std::vector<int>* _order = nullptr;
    int _id = 0;
};

TEST_F(NodeTest, ChildrenKeepLocalZOrderAndEqualZKeepsTheOrderOfAdding) {
    Node* parent = Node::create();
    scene->addChild(parent);
    // The index is the tag, so the sorted children are z -1 (tag 5), 0 (tag 4), 1 (tags 1, 3 and 6
    // as added), 2 (tag 2) and 3 (tag 0).
    const int zs[] = {3, 1, 2, 1, 0, -1, 1};
    for (int tag = 0; tag < 7; ++tag) {
        parent->addChild(Node::create(), zs[tag], tag);
    }
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{5, 4, 1, 3, 6, 2, 0}));
    // A new z-order puts the child after the siblings that already have it.
    parent->getChildByTag(1)->setLocalZOrder(1);
    // Tag 1 had z 1 before the call as well, so setting an unchanged value still moves it behind
    // tags 3 and 6.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{5, 4, 3, 6, 1, 2, 0}));
    parent->getChildByTag(0)->setLocalZOrder(-5);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{0, 5, 4, 3, 6, 1, 2}));
    parent->removeChildByTag(4);
    EXPECT_EQ(parent->getChildByTag(4), nullptr);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{0, 5, 3, 6, 1, 2}));
}

TEST_F(NodeTest, TagsFindTheFirstChildInOrder) {
    Node* parent = Node::create();
    Node* later = Node::create();
    Node* earlier = Node::create();
    // Both children carry tag 202. The one added second has the lower z and so stands first in the
    // list, which decides the lookup.
    parent->addChild(later, 5, 202);
    parent->addChild(earlier, 1, 202);
    EXPECT_EQ(parent->getChildByTag(202), earlier);
    EXPECT_EQ(parent->getChildByTag(199), nullptr);
    // addChild without a tag keeps the child's own; a child with a parent is refused.
    Node* tagged = Node::create();
    tagged->setTag(187);
    // This z-order has to survive the addChild below, which is given none; 9 puts the node behind
    // the siblings at 1 and 5.
    tagged->setLocalZOrder(9);
    parent->addChild(tagged);
    EXPECT_EQ(parent->getChildByTag(187), tagged);
    EXPECT_EQ(parent->getChildren().back(), tagged);
    Node* other = Node::create();
    other->addChild(tagged);
    EXPECT_EQ(tagged->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    // A node is refused as its own child too, since that would make a cycle; the count stays at
    // the three added above.
    parent->addChild(parent);
    EXPECT_EQ(parent->getChildrenCount(), 3u);
}

TEST_F(NodeTest, DrawsNegativeZUnderTheParentAndSkipsInvisibleSubtrees) {
    std::vector<int> order;
    DrawProbe* root = DrawProbe::create(&order, 0);
    DrawProbe* hidden = DrawProbe::create(&order, 4);
    root->addChild(DrawProbe::create(&order, 1), 1);
    root->addChild(DrawProbe::create(&order, 2), -1);
    root->addChild(hidden, 0);
    hidden->addChild(DrawProbe::create(&order, 5));
    root->addChild(DrawProbe::create(&order, 3), -1);
    // Hiding this node must also take node 5 out of the drawing, although node 5 itself stays
    // visible.
    hidden->setVisible(false);
    render::NullRenderer renderer;
    root->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(order, (std::vector<int>{2, 3, 0, 1}));
}

TEST_F(NodeTest, OpacityAndColourCascadeToDescendants) {
    struct Case {
        uint8_t parentOpacity;
        bool parentCascades;
        uint8_t childOpacity;
        uint8_t childShown;
        uint8_t grandchildShown;
    };
    // The displayed value is the product over 255: 128 * 128 / 255 is 64.25, expected as 64. With
    // the parent's cascade off, the child shows its own 128. The grandchild's own opacity is 255,
    // so it should show what the child shows.
    const std::vector<Case> cases = {
        {255, true, 255, 255, 255},  {128, true, 128, 64, 64}, {0, true, 255, 0, 0},
        {128, false, 128, 128, 128}, {200, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RefPtr<Node> parent = Node::create();
        Node* child = Node::create();
        Node* grandchild = Node::create();
        parent->addChild(child);
        child->addChild(grandchild);
        parent->setOpacity(c.parentOpacity);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        child->setOpacity(c.childOpacity);
        EXPECT_EQ(child->getDisplayedOpacity(), c.childShown)
            << int(c.parentOpacity) << " " << int(c.childOpacity);
        EXPECT_EQ(grandchild->getDisplayedOpacity(), c.grandchildShown);
        EXPECT_EQ(grandchild->getOpacity(), 255);
    }
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setColor({255, 128, 0});
    child->setColor({128, 255, 255});
    // Colour multiplies channel by channel: 255 * 128 / 255 = 128, 128 * 255 / 255 = 128 and 0 *
    // 255 / 255 = 0.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(128, 128, 0));
    child->setCascadeColorEnabled(false);
    // The flag governs what a node passes down, so the grandchild shows its own white without the
    // child's tint or the parent's.
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B::WHITE);
    // Changes reach the descendants at once, with nothing to propagate.
    parent->setColor(Color3B::WHITE);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 255, 255));
}

TEST_F(NodeTest, ColourLayerDoesNotPassItsDimmingOnAndFillsTheVisibleArea) {
    director->setFrameSize(1080, 1920);
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 90));
    Node* window = Node::create();
    dim->addChild(window);
    // The width stays 640 and the height follows the frame's shape: 640 * 1920 / 1080 is 1137.8,
    // expected as 1138.
    EXPECT_EQ(dim->getContentSize(), Size(640, 1138));
    EXPECT_EQ(dim->getDisplayedOpacity(), 90);
    // If the layer cascaded, its black and its 90 would darken the window placed on it.
    EXPECT_EQ(window->getDisplayedOpacity(), 255);
    EXPECT_EQ(window->getDisplayedColor(), Color3B::WHITE);
    render::NullRenderer renderer;
    dim->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(renderer.getCounts().fillRects, 1);
}

TEST_F(NodeTest, TransformsTurnClockwiseAboutTheAnchor) {
    Node* node = Node::create();
    scene->addChild(node);
    node->setContentSize({20, 10});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 100);
    // The position is where the anchor lies, so the corner is 100 - 0.5 * 20 = 90 and 100 - 0.5 *
    // 10 = 95.
    EXPECT_EQ(node->getBoundingBox(), Rect(90, 95, 20, 10));
    EXPECT_VEC2_NEAR(node->convertToWorldSpace({0, 0}), Vec2(90, 95), 1e-4f);
    EXPECT_VEC2_NEAR(node->convertToNodeSpaceAR({100, 100}), Vec2(0, 0), 1e-4f);
    node->setRotation(90);
    // The right-hand edge turns to the bottom.
    EXPECT_VEC2_NEAR(node->convertToWorldSpace({20, 5}), Vec2(100, 90), 1e-4f);
    // The quarter turn swaps the sides, so the box is 10 wide and 20 high around (100, 100) and
    // its corner is (95, 90).
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 95, 1e-4f);
    EXPECT_NEAR(box.origin.y, 90, 1e-4f);
    EXPECT_NEAR(box.size.width, 10, 1e-4f);
    EXPECT_NEAR(box.size.height, 20, 1e-4f);
    node->setRotation(0);
    node->setScale(2, 3);
    // Scaling also works from the anchor: 40 by 30 around (100, 100) starts at (80, 85).
    EXPECT_EQ(node->getBoundingBox(), Rect(80, 85, 40, 30));
    // A child's world point goes through both transforms and back.
    Node* child = Node::create();
    node->addChild(child);
    child->setPosition(10, 5);
    child->setScale(0.5f);
    Vec2 world = child->convertToWorldSpace({4, 2});
    // The child's half scale turns (4, 2) into (2, 1), its position makes that (12, 6), and the
    // parent's scale and corner give (104, 103).
    EXPECT_VEC2_NEAR(world, Vec2(80 + (10 + 2) * 2, 85 + (5 + 1) * 3), 1e-4f);
    EXPECT_VEC2_NEAR(child->convertToNodeSpace(world), Vec2(4, 2), 1e-4f);
}

TEST_F(NodeTest, LayersArePlacedByTheirCornerAndTurnAboutTheirCentre) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), Size(640, 1136));
    layer->setPosition(10, 20);
    EXPECT_VEC2_NEAR(layer->convertToWorldSpace({0, 0}), Vec2(10, 20), 1e-4f);
    layer->setScale(0.5f);
    // (320, 568) is the middle of the 640 by 1136 layer and stays put under scaling, while the
    // corner moves in by half of the lost size, 160 and 284.
    EXPECT_VEC2_NEAR(layer->convertToWorldSpace({320, 568}), Vec2(330, 588), 1e-3f);
    EXPECT_VEC2_NEAR(layer->convertToWorldSpace({0, 0}), Vec2(10 + 160, 20 + 284), 1e-3f);
}

// Records the life-cycle calls of a node under a name.
class LifeProbe : public Node {
  public:
    static LifeProbe* create(std::vector<std::string>* log, const std::string& name) {
        auto* probe = new LifeProbe();
        probe->_log = log;
        probe->_label = name;
        return createNode(probe);
    }
    // The base class is called before logging here and after logging in onExit, so a parent's line
    // comes after its children's on entering and before theirs on leaving.
    void onEnter() override {
        Node::onEnter();
        _log->push_back(_label + " enter");
    }
    void onExit() override {
        _log->push_back(_label + " exit");
        Node::onExit();
    }

  private:
    std::vector<std::string>* _log = nullptr;
    std::string _label;
};

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    std::vector<std::string> log;
    // The reference keeps the parent alive after removeFromParent, so its state can still be read
    // at the end.
    RefPtr<LifeProbe> parent = LifeProbe::create(&log, "parent");
    parent->addChild(LifeProbe::create(&log, "child"));
    EXPECT_TRUE(log.empty()) << "nothing enters outside the running scene";
    scene->addChild(parent.get());
    EXPECT_EQ(log, (std::vector<std::string>{"child enter", "parent enter"}));
    EXPECT_TRUE(parent->getChildren()[0]->isRunning());
    log.clear();
    // The parent is already running, so the new child has to enter during addChild.
    parent->addChild(LifeProbe::create(&log, "late"));
    EXPECT_EQ(log, (std::vector<std::string>{"late enter"}));
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"parent exit", "child exit", "late exit"}));
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(parent->getChildren()[0]->isRunning());
}

TEST_F(NodeTest, ANodeCanRemoveItselfFromItsOwnSchedule) {
    bool destroyed = false;
    int calls = 0;
    Probe* node = Probe::create(&destroyed);
    scene->addChild(node);
    node->schedule(
        [&, node](float) {
            ++calls;
            // This drops the node while its own callback is running. It must live until the
            // callback returns, yet be gone by the end of the step.
            node->removeFromParent();
            EXPECT_FALSE(destroyed) << "freed inside its own callback";
        },
        "tick");
    node->scheduleOnce([&](float) { ++calls; }, 0.0f, "other");
    director->step(0.1f);
    EXPECT_TRUE(destroyed);
    // The removal's cleanup cancelled the other schedule before its turn in the same frame.
    EXPECT_EQ(calls, 1);
    steps(3, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(NodeTest, RemovalCancelsSchedulesOrPausesThemWithoutCleanup) {
    RefPtr<Node> node = Node::create();
    scene->addChild(node.get());
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0.1f, "tick");
    steps(3, 0.1f);
    EXPECT_EQ(calls, 3);
    // Without cleanup: paused, and the time away does not count.
    node->removeFromParentAndCleanup(false);
    steps(5, 0.1f);
    EXPECT_EQ(calls, 3);
    scene->addChild(node.get());
    // The last call left nothing on the clock and the five steps away add nothing, so two halves
    // of 0.05 are needed to reach the 0.1 interval.
    director->step(0.05f);
    EXPECT_EQ(calls, 3);
    director->step(0.05f);
    EXPECT_EQ(calls, 4);
    // With cleanup: gone for good.
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled("tick"));
    scene->addChild(node.get());
    steps(5, 0.1f);
    EXPECT_EQ(calls, 4);
    node->removeFromParent();
}

TEST_F(NodeTest, ReplacingTheSceneCancelsTheOldScenesSchedulesAndActions) {
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->scheduleUpdate();
    node->schedule([&](float) { ++calls; }, "tick");
    director->step(0.1f);
    EXPECT_EQ(calls, 1);
    // Holds the node past its scene, so its schedule and running state can be asked for after the
    // replacement.
    RefPtr<Node> kept = node;
    director->replaceScene(Scene::create());
    // The old schedule may not fire even in the first step after the replacement, or the count
    // would pass 1.
    steps(3, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(kept->isScheduled("tick"));
    EXPECT_FALSE(kept->isRunning());
}

}  // namespace
}  // namespace engine
