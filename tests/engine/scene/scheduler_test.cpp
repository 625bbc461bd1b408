/*
 * Checks when scheduled callbacks run and what time they are given, by feeding the director frames
 * of chosen length and recording the calls. Most schedules hang on a node in the running scene and
 * are found again by node and key; the last test uses the scheduler directly with no node. The
 * callbacks write to locals of the test by reference, so a schedule must not run after those
 * locals are gone.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/scene/core_fixture.h"
#include "engine/scene/scheduler.h"

namespace engine {
namespace {

using SchedulerTest = CoreTest;

TEST_F(SchedulerTest, CallsComeAtTheirTimesWithTheTimeSinceTheLastCall) {
    struct Case {
        const char* name;
        float interval;
        unsigned times;
        float delay;
        std::vector<float> frames;
        std::vector<std::pair<int, float>> calls;  // (1-based frame, dt)
    };
    // A times of 0 repeats without end, and the first call is due after delay plus interval. For
    // "three times" that is 1.0 + 0.5 = 1.5 s, frame 6 at 0.25 s each, then two frames per call. A
    // repeating interval reports itself even when one frame covers several calls, whereas "once,
    // late frame" reports the whole 2.0 s that passed.
    const std::vector<Case> cases = {
        {"every frame", 0, 0, 0, {0.1f, 0.3f, 0.05f}, {{1, 0.1f}, {2, 0.3f}, {3, 0.05f}}},
        {"every 0.3 s", 0.3f, 0, 0, std::vector<float>(10, 0.1f), {{3, 0.3f}, {6, 0.3f}, {9, 0.3f}}},
        {"a long frame catches up", 0.3f, 0, 0, {1.0f}, {{1, 0.3f}, {1, 0.3f}, {1, 0.3f}}},
        {"once after 1.5 s", 0, 1, 1.5f, std::vector<float>(5, 0.5f), {{3, 1.5f}}},
        {"once, late frame", 0, 1, 1.5f, {1.0f, 1.0f, 1.0f}, {{2, 2.0f}}},
        {"three times", 0.5f, 3, 1.0f, std::vector<float>(14, 0.25f), {{6, 1.5f}, {8, 0.5f}, {10, 0.5f}}},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        scene->addChild(node);
        int frame = 0;
        std::vector<std::pair<int, float>> calls;
        node->schedule([&](float dt) { calls.emplace_back(frame, dt); }, c.interval, c.times, c.delay, "k");
        for (float dt : c.frames) {
            ++frame;
            director->step(dt);
        }
        // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(calls.size(), c.calls.size()) << c.name;
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].first, c.calls[i].first) << c.name << ", call " << i;
            EXPECT_NEAR(calls[i].second, c.calls[i].second, 1e-4f) << c.name << ", call " << i;
        }
        // A counted schedule is forgotten after its last call; an endless one stays until it is
        // cancelled.
        EXPECT_EQ(node->isScheduled("k"), c.times == 0) << c.name;
        // Cancels the endless schedules, whose callbacks refer to this pass's frame and calls.
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, SchedulingAKeyAgainReplacesIt) {
    Node* node = Node::create();
    scene->addChild(node);
    int first = 0;
    int second = 0;
    node->schedule([&](float) { ++first; }, "k");
    node->schedule([&](float) { ++second; }, "k");
    steps(2, 0.1f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    node->unschedule("k");
    director->step(0.1f);
    EXPECT_EQ(second, 2);
}

TEST_F(SchedulerTest, ACallbackCanCancelItselfEvenInAFrameOfSeveralCalls) {
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule(
        [&](float) {
            if (++calls == 2) {
                node->unschedule("k");
            }
        },
        0.1f, "k");
    // One second holds about ten intervals of 0.1 s, so the remaining calls of this frame have to
    // be dropped once the second call cancels the key.
    director->step(1.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(node->isScheduled("k"));
}

TEST_F(SchedulerTest, AScheduleMadeDuringAnUpdateFirstRunsInTheNext) {
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<int> order;
    node->scheduleOnce(
        [&](float) {
            order.push_back(1);
            node->schedule([&](float) { order.push_back(2); }, "later");
        },
        0, "first");
    // The inner schedule has no interval and would be due at once, but must wait for the next
    // step.
    director->step(0.1f);
    EXPECT_EQ(order, std::vector<int>{1});
    director->step(0.1f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(SchedulerTest, CallbacksWithoutANodeAlwaysRun) {
    int calls = 0;
    // With calls due at 0.2 and 0.4 s, five steps of 0.1 s give two. Cancelling takes the same
    // null target and key.
    director->getScheduler()->schedule(
        nullptr, "host", [&](float) { ++calls; }, 0.2f, 0, 0);
    steps(5, 0.1f);
    EXPECT_EQ(calls, 2);
    director->getScheduler()->unschedule(nullptr, "host");
    steps(5, 0.1f);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace engine
