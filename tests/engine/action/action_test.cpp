/*
 * Runs actions on nodes of a running scene and compares the result with values worked out by hand.
 * A test puts a node in the scene, hands it an action, steps the director by chosen frame lengths
 * and reads the node's state, the calls made or the number of running actions. Many tests are
 * tables that feed one kind of action different frame lengths, so that leftover time and rounding
 * are covered. The rounds of a table share one scene, so a node has to be gone before the next
 * round.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/action_manager.h"
#include "engine/action/animate.h"
#include "engine/action/colour_actions.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/progress_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/scene/core_fixture.h"

namespace engine {
namespace {

class ActionTest : public CoreTest {
  protected:
    // The position is set before any action runs, because relative moves and jumps start from
    // where the node stands. The scene holds the node, so the pointer is good only while it stays
    // there.
    Node* addNode(const Vec2& at = {}) {
        Node* node = Node::create();
        node->setPosition(at);
        scene->addChild(node);
        return node;
    }
};

std::string describe(const std::vector<float>& frames) {
    std::string text;
    for (float f : frames) {
        text += std::to_string(f) + " ";
    }
    return text;
}

// The moves last 0.5 s and 0.3 s, so the closing call is due at 0.8 s. Rows cross that mark inside
// a frame (0.79 + 0.02), land on it (48 frames of 1/60 s) or stop one frame short (47). Landing on
// it is the delicate case, as rounding in summed floats could make the call a frame late.
TEST_F(ActionTest, SequenceLastsExactlyTheSumOfItsPartsWhateverTheFrames) {
    struct Case {
        std::vector<float> frames;
        size_t endFrame;  // 1-based frame in which the closing call runs; 0: not yet
        Vec2 position;
    };
    // A single frame of 0.6 s finishes the first move and leaves 0.1 s of the second's 0.3 s, so y
    // is 60 * 0.1 / 0.3 = 20.
    const std::vector<Case> cases = {
        {{0.5f, 0.3f}, 2, {100, 60}},
        {{0.3f, 0.3f, 0.3f}, 3, {100, 60}},
        {{0.79f, 0.02f}, 2, {100, 60}},
        {{0.45f, 0.1f, 0.1f, 0.1f, 0.05f}, 5, {100, 60}},
        {{0.2f, 0.2f, 0.2f, 0.19f, 0.2f}, 5, {100, 60}},
        {{2.0f}, 1, {100, 60}},
        {std::vector<float>(48, 1.0f / 60), 48, {100, 60}},
        {std::vector<float>(47, 1.0f / 60), 0, {100, 60 * (0.3f - 1.0f / 60) / 0.3f}},
        // Time left over by the first move goes to the second in the same frame.
        {{0.6f}, 0, {100, 20}},
        {{0.4f, 0.2f}, 0, {100, 20}},
        {{0.1f, 0.6f}, 0, {100, 40}},
        {{0.5f}, 0, {100, 0}},
        {{0.4f, 0.39f}, 0, {100, 58}},
    };
    for (const Case& c : cases) {
        Node* node = addNode();
        size_t frame = 0;
        size_t endedAt = 0;
        node->runAction(Sequence::create(MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.3f, {0, 60}),
                                         CallFunc::create([&] { endedAt = frame; })));
        for (float dt : c.frames) {
            // Counted before the step, so the closing call records the number of the frame it runs
            // in, starting at 1.
            ++frame;
            director->step(dt);
        }
        EXPECT_EQ(endedAt, c.endFrame) << describe(c.frames);
        EXPECT_VEC2_NEAR(node->getPosition(), c.position, 1e-3f);
        EXPECT_EQ(node->getNumberOfRunningActions(), c.endFrame ? 0u : 1u) << describe(c.frames);
        node->removeFromParent();
    }
}

// The move inside the spawn ends at 0.2 s, but the move after the spawn has to wait for the delay
// to end at 0.5 s. One frame of 0.7 s gives 10 from the first and 100 * 0.2 = 20 from the second,
// 30 in all.
TEST_F(ActionTest, SpawnEndsWithItsLongestPartAndPassesOnWhatIsLeft) {
    struct Case {
        std::vector<float> frames;
        float x;
    };
    // The spawn lasts 0.5 s (its longest part); the move after it gets what is left of the frame.
    const std::vector<Case> cases = {
        {{0.3f}, 10},
        {{0.5f}, 10},
        {{0.7f}, 30},
        {{0.3f, 0.3f}, 20},
        {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.25f}, 35},
    };
    for (const Case& c : cases) {
        Node* node = addNode();
        node->runAction(
            Sequence::create(Spawn::create(DelayTime::create(0.5f), MoveBy::create(0.2f, {10, 0})),
                             MoveBy::create(1.0f, {100, 0})));
        for (float dt : c.frames) {
            director->step(dt);
        }
        EXPECT_NEAR(node->getPositionX(), c.x, 1e-3f) << describe(c.frames);
        node->removeFromParent();
    }
}

// One round is a 0.2 s move by 10 and then a call. After 0.5 s two rounds are done and the third
// is half way, so there are 2 calls and x is 25. A frame far longer than three rounds still gives
// 3 calls.
TEST_F(ActionTest, RepeatRunsExactlyNTimes) {
    struct Case {
        unsigned times;
        std::vector<float> frames;
        int calls;
        float x;
    };
    const std::vector<Case> cases = {
        {3, {0.25f}, 1, 12.5f},
        {3, {0.5f}, 2, 25},
        {3, {0.7f}, 3, 30},
        {3, std::vector<float>(10, 0.1f), 3, 30},
        {3, std::vector<float>(12, 1.0f / 60), 1, 10},
        {3, {5.0f, 5.0f}, 3, 30},
        {1, {0.2f}, 1, 10},
        {0, {1.0f}, 0, 0},
    };
    for (const Case& c : cases) {
        Node* node = addNode();
        int calls = 0;
        node->runAction(Repeat::create(
            Sequence::create(MoveBy::create(0.2f, {10, 0}), CallFunc::create([&] { ++calls; })), c.times));
        for (float dt : c.frames) {
            director->step(dt);
        }
        EXPECT_EQ(calls, c.calls) << c.times << " times over " << describe(c.frames);
        EXPECT_NEAR(node->getPositionX(), c.x, 1e-3f) << c.times << " times over " << describe(c.frames);
        node->removeFromParent();
    }
}

// A call takes no time, so the repeat uses up its whole count in the first frame. The later steps
// show that it does not start over.
TEST_F(ActionTest, RepeatOfAnInstantActionRunsAllItsTimesInOneFrame) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    director->step(0.016f);
    EXPECT_EQ(calls, 4);
    steps(3, 0.016f);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsExactTimeOverManyCycles) {
    // A 1 s back-and-forth: after 10.25 s it is a quarter of the way out on its eleventh cycle.
    const std::vector<std::vector<float>> framings = {
        std::vector<float>(615, 1.0f / 60),
        [] {
            std::vector<float> frames(34, 0.3f);
            frames.push_back(0.05f);
            return frames;
        }(),
        {10.25f},
    };
    // Each framing adds up to 10.25 s: 615 / 60, 34 * 0.3 + 0.05, and one frame that has to run
    // through ten whole cycles by itself. Time lost at the end of a cycle would add up and shift
    // the final x away from 5.
    for (const auto& frames : framings) {
        Node* node = addNode();
        node->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0}))));
        for (float dt : frames) {
            director->step(dt);
        }
        EXPECT_NEAR(node->getPositionX(), 5, 1e-2f) << frames.size() << " frames";
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        node->removeFromParent();
    }
}

// An action without duration never uses up the frame's time, so the forever repeat has to stop
// after one round a frame or the step would not return.
TEST_F(ActionTest, RepeatForeverOfAnInstantActionRunsOnceAFrame) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    steps(5, 0.1f);
    EXPECT_EQ(calls, 5);
}

// A hop of height h stands 4 * h * t * (1 - t) above the straight line at fraction t of the hop.
// For two hops in 1 s, 0.125 s is a quarter of the first, so y is 4 * 50 * 0.25 * 0.75 = 37.5. The
// jump to (110, -60) is also a quarter done at 0.125 s: y = 10 - 17.5 + 22.5 = 15.
TEST_F(ActionTest, JumpsFollowTheirParabolas) {
    struct Case {
        std::function<FiniteTimeAction*()> make;
        Vec2 start;
        float time;
        Vec2 position;
    };
    auto twoHops = [] { return JumpBy::create(1.0f, {100, 0}, 50, 2); };
    auto jumpTo = [] { return JumpTo::create(0.5f, {110, -60}, 30, 1); };
    // A jump alongside a move: the displacements add up.
    auto jumpAndMove = [] {
        // Both parts change the node's position in the same frame, so neither may overwrite what
        // the other has added.
        return Spawn::create(JumpBy::create(1.0f, {0, 0}, 50, 1), MoveBy::create(1.0f, {100, 0}));
    };
    const std::vector<Case> cases = {
        {twoHops, {0, 0}, 0.125f, {12.5f, 37.5f}}, {twoHops, {0, 0}, 0.25f, {25, 50}},
        {twoHops, {0, 0}, 0.5f, {50, 0}},          {twoHops, {0, 0}, 0.75f, {75, 50}},
        {twoHops, {0, 0}, 1.0f, {100, 0}},         {twoHops, {0, 0}, 3.0f, {100, 0}},
        {jumpTo, {10, 10}, 0.125f, {35, 15}},      {jumpTo, {10, 10}, 0.25f, {60, 5}},
        {jumpTo, {10, 10}, 0.5f, {110, -60}},      {jumpAndMove, {0, 0}, 0.5f, {50, 50}},
        {jumpAndMove, {0, 0}, 1.0f, {100, 0}},
    };
    for (const Case& c : cases) {
        Node* node = addNode(c.start);
        node->runAction(c.make());
        director->step(c.time);
        EXPECT_VEC2_NEAR(node->getPosition(), c.position, 1e-3f);
        node->removeFromParent();
    }
}

// The setters have to come before runAction, as the actions take their start from the node.
// Opacity and colour are whole numbers, so half of a fade from 200 to 255, 227.5, reads as 228. A
// rotation to an angle goes the shorter way round: 350 to 10 is 20 up, with 360 half way, and 350
// to -90 is 80 down, with 310 half way. At the end the angle reads as the one asked for, 10 and
// not 370.
TEST_F(ActionTest, PropertyActionsRunFromTheStateAtTheirStart) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<float(const Node*)> read;
        float half;
        float end;
    };
    auto opacity = [](const Node* n) { return static_cast<float>(n->getOpacity()); };
    auto green = [](const Node* n) { return static_cast<float>(n->getColor().g); };
    auto scaleX = [](const Node* n) { return n->getScaleX(); };
    auto scaleY = [](const Node* n) { return n->getScaleY(); };
    auto rotation = [](const Node* n) { return n->getRotation(); };
    // The node starts at opacity 200, white, scale (1, 2), rotation 350.
    const std::vector<Case> cases = {
        {"fade to", [] { return FadeTo::create(1, 100); }, opacity, 150, 100},
        {"fade out", [] { return FadeOut::create(1); }, opacity, 100, 0},
        {"fade in", [] { return FadeIn::create(1); }, opacity, 228, 255},
        {"tint to", [] { return TintTo::create(1, 255, 0, 0); }, green, 128, 0},
        {"scale to x", [] { return ScaleTo::create(1, 3, 4); }, scaleX, 2, 3},
        {"scale to y", [] { return ScaleTo::create(1, 3, 4); }, scaleY, 3, 4},
        {"scale to uniform", [] { return ScaleTo::create(1, 0); }, scaleY, 1, 0},
        {"scale by", [] { return ScaleBy::create(1, 2); }, scaleY, 3, 4},
        {"rotate by", [] { return RotateBy::create(1, 90); }, rotation, 395, 440},
        {"rotate to, the short way up", [] { return RotateTo::create(1, 10); }, rotation, 360, 10},
        {"rotate to, the short way down", [] { return RotateTo::create(1, -90); }, rotation, 310, -90},
    };
    for (const Case& c : cases) {
        Node* node = addNode();
        node->setOpacity(200);
        node->setScale(1, 2);
        node->setRotation(350);
        node->runAction(c.make());
        director->step(0.5f);
        EXPECT_NEAR(c.read(node), c.half, 1e-3f) << c.name;
        director->step(0.6f);
        EXPECT_NEAR(c.read(node), c.end, 1e-3f) << c.name;
        node->removeFromParent();
    }
}

// The first frame runs the tint, the hide and the placing together and spends its 0.05 s on the
// delay. The second completes the 0.1 s, and the show and the last tint follow in that same frame.
TEST_F(ActionTest, ZeroDurationActionsApplyAtOnce) {
    Node* node = addNode();
    node->runAction(Sequence::create(TintTo::create(0, 255, 0, 0), Hide::create(), Place::create({7, 8}),
                                     DelayTime::create(0.1f), Show::create(),
                                     TintTo::create(0, 255, 255, 255)));
    director->step(0.05f);
    EXPECT_EQ(node->getColor(), Color3B::RED);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    director->step(0.05f);
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
    EXPECT_TRUE(node->isVisible());
}

// The ways the game wraps an action that removes its node: each must leave nothing running on a freed node.
TEST_F(ActionTest, AnActionCanRemoveItsOwnNode) {
    struct Case {
        const char* name;
        std::function<Action*(Node*, bool* after)> make;
    };
    auto removeCall = [](Node* node) { return CallFunc::create([node] { node->removeFromParent(); }); };
    // Placed right after the removal in each wrapper, so it is set only if the wrapper goes on
    // once its node has left.
    auto flag = [](bool* after) { return CallFunc::create([after] { *after = true; }); };
    const std::vector<Case> cases = {
        {"sequence",
         [&](Node* n, bool* a) { return Sequence::create(DelayTime::create(0.1f), removeCall(n), flag(a)); }},
        {"remove self", [&](Node*, bool* a) { return Sequence::create(RemoveSelf::create(), flag(a)); }},
        {"repeat",
         [&](Node* n, bool* a) {
             return Repeat::create(Sequence::create(DelayTime::create(0.05f), removeCall(n), flag(a)), 3);
         }},
        {"repeat forever",
         [&](Node* n, bool* a) {
             return RepeatForever::create(Sequence::create(DelayTime::create(0.05f), removeCall(n), flag(a)));
         }},
        {"spawn",
         [&](Node* n, bool* a) {
             return Spawn::create(Sequence::create(removeCall(n), flag(a)), MoveBy::create(1, {10, 0}));
         }},
    };
    for (const Case& c : cases) {
        bool destroyed = false;
        bool after = false;
        Probe* node = Probe::create(&destroyed);
        scene->addChild(node);
        node->runAction(c.make(node, &after));
        // A second action that would run for ever: the removal has to end it too, although it
        // comes from inside the first one's step.
        node->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
        director->step(0.2f);
        EXPECT_FALSE(after) << c.name;
        EXPECT_TRUE(destroyed) << c.name;
        EXPECT_EQ(scene->getChildrenCount(), 0u) << c.name;
        steps(3, 0.2f);
        EXPECT_FALSE(after) << c.name;
    }
}

// The third call, due at 0.2 s, stops the very repeat that is running it. The 20 frames cover 1 s,
// so a repeat that went on would make several more calls.
TEST_F(ActionTest, ACallCanStopTheRepeatItRunsIn) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] {
                                                               if (++calls == 3) {
                                                                   node->stopAllActions();
                                                               }
                                                           }),
                                                           DelayTime::create(0.1f))));
    steps(20, 0.05f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// After 0.6 s the delay has ended by itself and two actions remain. Stopping the move leaves x at
// 60, while the scale goes on to 1.1 s of its 2 s, 1 + 2 * 0.55 = 2.1.
TEST_F(ActionTest, StoppingByTagAndCountingRunningActions) {
    Node* node = addNode();
    Action* move = MoveBy::create(1, {100, 0});
    move->setTag(5);
    Action* scale = ScaleTo::create(2, 3);
    scale->setTag(7);
    node->runAction(move);
    node->runAction(scale);
    node->runAction(DelayTime::create(0.5f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    director->step(0.6f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopActionByTag(5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    EXPECT_EQ(node->getActionByTag(7), scale);
    director->step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3f);
    EXPECT_NEAR(node->getScale(), 2.1f, 1e-3f);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    director->step(0.5f);
    EXPECT_NEAR(node->getScale(), 2.1f, 1e-3f);
}

// An action has one target at a time, so the second node's request is ignored and the first node's
// run goes on undisturbed.
TEST_F(ActionTest, ARunningActionCannotBeRunTwice) {
    Node* a = addNode();
    Node* b = addNode();
    Action* move = MoveBy::create(1, {100, 0});
    a->runAction(move);
    b->runAction(move);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    director->step(0.5f);
    EXPECT_NEAR(a->getPositionX(), 50, 1e-3f);
    EXPECT_EQ(b->getPositionX(), 0);
}

// Leaving the scene without cleanup keeps the action and its elapsed time, so the move picks up at
// 50 when the node returns.
TEST_F(ActionTest, ActionsWaitWhileTheirNodeIsOutOfTheRunningScene) {
    RefPtr<Node> node = Node::create();
    node->runAction(MoveBy::create(1, {100, 0}));
    director->step(0.5f);
    EXPECT_EQ(node->getPositionX(), 0);
    scene->addChild(node.get());
    director->step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
    node->removeFromParentAndCleanup(false);
    director->step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
    scene->addChild(node.get());
    director->step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3f);
    // With cleanup the action is gone for good.
    node->runAction(MoveBy::create(1, {100, 0}));
    node->removeFromParent();
    scene->addChild(node.get());
    director->step(1);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3f);
    node->removeFromParent();
}

struct Frame : Ref {};

// Keeps every frame it is told to show, in order, so a frame set twice in a row would be seen.
class FrameProbe : public Node, public FrameTarget {
  public:
    static FrameProbe* create() { return createNode(new FrameProbe()); }
    void setAnimationFrame(Ref* frame) override { shown.push_back(frame); }
    std::vector<Ref*> shown;
};

// Three frames of 0.1 s played twice last 0.6 s, and each round steps 0.7 s to get past the end.
// With steps of 0.05 s or 1/60 s one animation frame spans several of them, yet it may be set only
// once per turn.
TEST_F(ActionTest, AnimationShowsEachFrameInTurnForEveryLoop) {
    std::vector<RefPtr<Frame>> frames = {new Frame, new Frame, new Frame};
    for (auto& frame : frames) {
        frame->release();  // the RefPtr holds the only reference
    }
    std::vector<Ref*> raw = {frames[0].get(), frames[1].get(), frames[2].get()};
    const std::vector<Ref*> expected = {raw[0], raw[1], raw[2], raw[0], raw[1], raw[2]};
    for (float frameTime : {0.05f, 0.1f, 1.0f / 60}) {
        FrameProbe* probe = FrameProbe::create();
        scene->addChild(probe);
        Animation* animation = Animation::create(raw, 0.1f, 2);
        EXPECT_NEAR(animation->getDuration(), 0.6f, 1e-6f);
        probe->runAction(Animate::create(animation));
        EXPECT_EQ(probe->shown, std::vector<Ref*>{raw[0]}) << "the first frame shows at once";
        // Rounded, because 0.7f / frameTime can fall just below a whole number and truncation
        // would then lose a step.
        steps(static_cast<int>(std::lround(0.7f / frameTime)), frameTime);
        EXPECT_EQ(probe->shown, expected) << "frames of " << frameTime << " s";
        EXPECT_EQ(probe->getNumberOfRunningActions(), 0u);
        probe->removeFromParent();
    }
}

class ProgressProbe : public Node, public ProgressTarget {
  public:
    static ProgressProbe* create() { return createNode(new ProgressProbe()); }
    float getPercentage() const override { return percentage; }
    void setPercentage(float p) override { percentage = p; }
    float percentage = 20;
};

// The first action starts from the bar's own 20, so half way to 80 is 50. The second brings its
// own start of 0 and ignores the 80 left behind, so a quarter of the way is 25.
TEST_F(ActionTest, ProgressActionsMoveThePercentage) {
    ProgressProbe* bar = ProgressProbe::create();
    scene->addChild(bar);
    bar->runAction(ProgressTo::create(1, 80));
    director->step(0.5f);
    EXPECT_NEAR(bar->percentage, 50, 1e-3f);
    director->step(0.5f);
    EXPECT_NEAR(bar->percentage, 80, 1e-3f);
    bar->runAction(ProgressFromTo::create(1, 0, 100));
    director->step(0.25f);
    EXPECT_NEAR(bar->percentage, 25, 1e-3f);
}

}  // namespace
}  // namespace engine
