#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/action/action_manager.h"
#include "engine/action/colour_actions.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/scene/core_fixture.h"

namespace engine {
namespace {

class ActionManagerTest : public CoreTest {
  protected:
    Node* addNode() {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }
    static Action* backAndForth() {
        return RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, {20, 0}), MoveBy::create(0.5f, {-20, 0})));
    }
};

// A node's actions stopped from another node's step, whether that node comes before or after it in
// the frame, never move it again, and a new action then moves it from where it stopped. The node
// also waits on a long delay, which keeps it among the manager's targets when only the move stops.
TEST_F(ActionManagerTest, ActionsStoppedFromAnotherNodesStepStopAtOnce) {
    struct Case {
        const char* name;
        std::function<void(Node* target, Action* running)> stop;
        size_t left;
    };
    const std::vector<Case> cases = {
        {"stop all", [](Node* target, Action*) { target->stopAllActions(); }, 0},
        {"stop one", [](Node* target, Action* running) { target->stopAction(running); }, 1},
        {"stop by tag", [](Node* target, Action*) { target->stopActionByTag(7); }, 1},
    };
    for (const Case& c : cases) {
        for (bool stopperFirst : {true, false}) {
            std::string name = std::string(c.name) + (stopperFirst ? ", stopper first" : ", stopper last");
            Node* target = addNode();
            Node* stopper = addNode();
            Action* running = backAndForth();
            running->setTag(7);
            Vec2 stoppedAt;
            auto runStopper = [&] {
                stopper->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] {
                                                        c.stop(target, running);
                                                        stoppedAt = target->getPosition();
                                                    })));
            };
            // Actions step in the order their nodes first ran one.
            if (stopperFirst) {
                runStopper();
            }
            target->runAction(running);
            target->runAction(DelayTime::create(100));
            if (!stopperFirst) {
                runStopper();
            }
            steps(3, 0.1f);
            EXPECT_GT(stoppedAt.x, 0) << name;
            EXPECT_EQ(target->getNumberOfRunningActions(), c.left) << name;
            // Not even the rest of the frame in which it was stopped moves it.
            EXPECT_VEC2_NEAR(target->getPosition(), stoppedAt, 1e-5f);
            steps(5, 0.1f);
            EXPECT_VEC2_NEAR(target->getPosition(), stoppedAt, 1e-5f);
            target->runAction(MoveBy::create(0.5f, {0, 10}));
            steps(3, 0.1f);
            EXPECT_VEC2_NEAR(target->getPosition(), stoppedAt + Vec2(0, 6), 1e-4f);
            target->removeFromParent();
            stopper->removeFromParent();
        }
    }
}

// When the first of a node's actions ends, the next takes its place; both keep exact time whichever
// was run first and however the frames fall.
TEST_F(ActionManagerTest, ALaterActionTakesOverWhenTheFirstEnds) {
    struct Case {
        std::vector<float> frames;
        float y;
    };
    // A move right by 100 over 0.25 s, beside a forever 1 s trip up by 10 and back.
    const std::vector<Case> cases = {
        {{0.1f, 0.1f, 0.1f}, 6},
        {{0.25f, 0.5f, 0.35f}, 2},
        {std::vector<float>(100, 1.0f / 60), 20.0f / 3},
        {{2.3f}, 6},
        {{0.2f, 0.05f, 0.7f, 0.45f, 0.9f}, 6},
    };
    for (bool moveFirst : {true, false}) {
        for (const Case& c : cases) {
            Node* node = addNode();
            Action* move = MoveBy::create(0.25f, {100, 0});
            Action* trip = RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, {0, 10}), MoveBy::create(0.5f, {0, -10})));
            node->runAction(moveFirst ? move : trip);
            node->runAction(moveFirst ? trip : move);
            for (float dt : c.frames) {
                director->step(dt);
            }
            EXPECT_VEC2_NEAR(node->getPosition(), Vec2(100, c.y), 1e-3f);
            EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
            // One whole trip later: back at the same place, the first move long gone.
            steps(4, 0.25f);
            EXPECT_VEC2_NEAR(node->getPosition(), Vec2(100, c.y), 1e-3f);
            node->removeFromParent();
        }
    }
}

TEST_F(ActionManagerTest, ALongSequenceStopsItsRunningPartAndRunsAgainFromTheStart) {
    std::vector<FiniteTimeAction*> parts;
    for (float x : {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f}) {
        parts.push_back(MoveBy::create(0.1f, {x, 0}));
    }
    Sequence* sequence = Sequence::create(parts);
    EXPECT_NEAR(sequence->getDuration(), 0.5f, 1e-6f);
    Node* first = addNode();
    first->runAction(sequence);
    director->step(0.25f);
    EXPECT_NEAR(first->getPositionX(), 61, 1e-3f);
    first->stopAllActions();
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->getTarget(), nullptr) << "part " << i;
    }
    Node* second = addNode();
    second->runAction(sequence);
    director->step(0.15f);
    EXPECT_NEAR(second->getPositionX(), 6, 1e-3f);
    steps({0.3f, 0.1f});
    EXPECT_NEAR(second->getPositionX(), 11111, 1e-2f);
    EXPECT_EQ(second->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(first->getPositionX(), 61, 1e-3f);
}

// The manager steps a straight move that runs first on its node from a copy of the move's state; a
// spawn around the same moves keeps them on the actions' own steps. Both must place the node on the
// same bits over uneven frames, with outside moves stacking on them, a second action added while a
// move runs, and the moves ending inside frames.
TEST_F(ActionManagerTest, MovesSteppedFromTheManagersCopyMatchTheActionsOwnStepsToTheBit) {
    auto legs = [] {
        return Sequence::create(MoveBy::create(0.3f, {17.3f, -4.1f}), MoveTo::create(0.2f, {5, 9}),
                                MoveBy::create(0.45f, {-2.2f, 31.7f}));
    };
    Node* held = addNode();
    Node* own = addNode();
    held->runAction(RepeatForever::create(legs()));
    own->runAction(RepeatForever::create(Spawn::create(legs())));
    const float frames[] = {0.016f, 0.033f, 0.007f, 0.1f, 0.05f, 0.0167f, 0.29f, 0.021f};
    for (int i = 0; i < 400; ++i) {
        if (i % 37 == 5) {
            for (Node* node : {held, own}) {
                node->setPosition(node->getPosition() + Vec2(3.25f, -1.5f));
            }
        }
        if (i % 53 == 11) {
            for (Node* node : {held, own}) {
                node->runAction(DelayTime::create(0.2f));
            }
        }
        director->step(frames[i % 8]);
        ASSERT_EQ(held->getPositionX(), own->getPositionX()) << "frame " << i;
        ASSERT_EQ(held->getPositionY(), own->getPositionY()) << "frame " << i;
    }
}

// A move stopped in the middle gets its state back from the manager's copy, and runs again from the
// start when it is run again.
TEST_F(ActionManagerTest, AMoveStoppedHalfwayHasItsStateBackAndRunsAgainFromTheStart) {
    Node* node = addNode();
    RefPtr<MoveBy> move = MoveBy::create(1.0f, {100, 0});
    node->runAction(move.get());
    steps(3, 0.1f);
    node->stopAction(move.get());
    EXPECT_DOUBLE_EQ(move->getState().elapsed, 3 * static_cast<double>(0.1f));
    EXPECT_NEAR(move->getState().previousPosition.x, 30, 1e-4f);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4f);
    steps(2, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4f);
    node->runAction(move.get());
    steps(10, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 130, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Nodes whose running action is no move (a fade, a move that has ended and left a delay, a stopped
// move beside a delay) stay where they are whatever frames the manager is given, beside nodes that
// move, and a frame that runs backwards or is no number moves nothing.
TEST_F(ActionManagerTest, NodesWithoutARunningMoveNeverMove) {
    Node* fading = addNode();
    fading->runAction(FadeOut::create(5.0f));
    Node* arrived = addNode();
    arrived->runAction(Sequence::create(MoveBy::create(0.1f, {10, 0}), DelayTime::create(5.0f)));
    Node* stopped = addNode();
    RefPtr<Action> stoppedMove = MoveBy::create(1.0f, {10, 0});
    stopped->runAction(stoppedMove.get());
    stopped->runAction(DelayTime::create(5.0f));
    Node* moving = addNode();
    moving->runAction(backAndForth());
    steps({0.05f, 0.1f});
    stopped->stopAction(stoppedMove.get());
    const Vec2 arrivedAt = arrived->getPosition();
    const Vec2 stoppedAt = stopped->getPosition();
    EXPECT_EQ(arrivedAt, Vec2(10, 0));
    ActionManager* manager = director->getActionManager();
    for (float dt : {0.0f, 1.0f / 60, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.25f}) {
        manager->update(dt);
        EXPECT_EQ(fading->getPosition(), Vec2(0, 0)) << dt;
        EXPECT_EQ(arrived->getPosition(), arrivedAt) << dt;
        EXPECT_EQ(stopped->getPosition(), stoppedAt) << dt;
        EXPECT_FALSE(std::isnan(moving->getPositionX())) << dt;
    }
    EXPECT_GT(fading->getOpacity(), 0);
    EXPECT_LT(fading->getOpacity(), 255);
}

}  // namespace
}  // namespace engine
