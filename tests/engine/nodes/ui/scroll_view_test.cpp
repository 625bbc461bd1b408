#include "engine/nodes/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/recording_renderer.h"
#include "engine/nodes/widget_fixture.h"

namespace engine::ui {
namespace {

// Equal to the default step of steps(), so a movement per frame times 60 is a speed per second.
constexpr float FRAME = 1.0f / 60;

// A 400 x 500 view at (100, 200) over a 400 x 2000 container; it starts showing the top, at y -1500.
class ScrollViewTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        view = ScrollView::create();
        view->setContentSize({400, 500});
        view->setInnerContainerSize({400, 2000});
        view->setPosition(100, 200);
        view->setBounceEnabled(true);
        view->addEventListener([this](Ref*, ScrollView::EventType type) { events.push_back(type); });
        scene->addChild(view);
    }

    float offsetY() const { return view->getInnerContainerPosition().y; }

    // A drag that moves `perFrame` units up every frame for `frames` frames, then lets go.
    void fling(float perFrame, int frames, float x = 300, float y = 300) {
        began(x, y);
        for (int i = 1; i <= frames; ++i) {
            // Time has to pass before each move, or the drag would have no measurable speed. With
            // perFrame 20 the finger travels at 20 * 60 = 1200 units per second.
            steps(1);
            moved(x, y + perFrame * static_cast<float>(i));
        }
        // The release is at the point of the last move with no frame between, so the finger does
        // not count as resting.
        ended(x, y + perFrame * static_cast<float>(frames));
    }

    // Steps until the view comes to rest; false when it does not within 10 s.
    bool settle(float dt = FRAME) {
        // The number of steps follows dt, so the limit stays at 10 s of simulated time: about 600
        // steps at 1/60.
        for (int i = 0; i < static_cast<int>(10 / dt); ++i) {
            if (!view->isAutoScrolling()) {
                return true;
            }
            director->step(dt);
        }
        // Catches a motion that came to rest on the very last step.
        return !view->isAutoScrolling();
    }

    ScrollView* view = nullptr;
    std::vector<ScrollView::EventType> events;
};

TEST_F(ScrollViewTest, StartsWithTheTopInViewAndKeepsChildrenInTheContainer) {
    // The lowest offset is the view's height less the container's: 500 - 2000 = -1500.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -1500));
    EXPECT_EQ(view->getMinContainerOffset(), Vec2(0, -1500));
    Node* content = Node::create();
    view->addChild(content, 2, 2);
    EXPECT_EQ(content->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildByTag(2), content);
    EXPECT_EQ(view->getChildrenCount(), 1u);
    view->removeChild(content);
    EXPECT_EQ(view->getChildByTag(2), nullptr);
    // A container smaller than the view is grown to it; nothing scrolls.
    view->setInnerContainerSize({100, 100});
    EXPECT_EQ(view->getInnerContainerSize(), Size(400, 500));
    EXPECT_EQ(view->getMinContainerOffset(), Vec2(0, 0));
    // It follows the view: a smaller view lets the asked-for size show again.
    view->setContentSize({100, 50});
    EXPECT_EQ(view->getInnerContainerSize(), Size(100, 100));
    // The top stays in view, so the offset is 50 - 100 = -50.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -50));
}

TEST_F(ScrollViewTest, ContainerFollowsTheFingerAlongItsDirectionOnly) {
    view->setInertiaScrollEnabled(false);
    began(300, 300);
    moved(340, 420);
    // The finger went 40 right and 120 up; the sideways part is dropped and -1500 + 120 = -1380.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -1380));
    moved(200, 400);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -1400));
    ended(200, 400);
    steps(30);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -1400));

    view->setDirection(ScrollView::Direction::HORIZONTAL);
    view->setInnerContainerSize({1000, 500});
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    began(300, 300);
    moved(150, 500);
    ended(150, 500);
    // Now the 200 units upwards are dropped and only the 150 to the left count.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-150, 0));
}

TEST_F(ScrollViewTest, DragIsConvertedIntoTheViewsOwnUnits) {
    view->setInertiaScrollEnabled(false);
    scene->removeChild(view, false);
    Node* holder = Node::create();
    holder->setScale(2);
    holder->addChild(view);
    scene->addChild(holder);
    // The view now covers world x 200..1000, y 400..1400; 100 world units are 50 of the view's.
    began(500, 500);
    moved(500, 600);
    ended(500, 600);
    EXPECT_FLOAT_EQ(offsetY(), -1450);
}

TEST_F(ScrollViewTest, OnlyTouchesInsideTheViewAreTaken) {
    int* beneath = listenBeneath();
    // The view spans x 100..500 and y 200..700. Both extreme corners belong to it, and one unit
    // further out does not.
    const struct {
        Vec2 point;
        bool taken;
    } cases[] = {
        {{100, 200}, true}, {{500, 700}, true}, {{99, 300}, false}, {{300, 701}, false}, {{300, 150}, false}};
    for (const auto& c : cases) {
        int before = *beneath;
        began(c.point.x, c.point.y);
        moved(c.point.x, c.point.y + 10);
        ended(c.point.x, c.point.y + 10);
        // An unchanged count beneath means that the view took the touch.
        EXPECT_EQ(*beneath == before, c.taken) << c.point.x << "," << c.point.y;
    }
    view->setSwallowTouches(false);
    int before = *beneath;
    tap(300, 300);
    EXPECT_EQ(*beneath, before + 1);
    view->setTouchEnabled(false);
    float y = offsetY();
    began(300, 300);
    moved(300, 400);
    ended(300, 400);
    EXPECT_EQ(offsetY(), y);
}

// The wheel turned over a view scrolls it, notch by notch, within its range and never past an edge;
// a wheel outside the view, or over a list that takes no touches, leaves it for what is beneath.
TEST_F(ScrollViewTest, TheMouseWheelScrollsTheViewUnderThePointer) {
    auto wheel = [this](float x, float y, float notches) {
        director->getEventDispatcher()->dispatchMouseScroll(Vec2(x, y), notches);
    };
    int beneath = 0;
    auto* below = EventListenerMouse::create();
    below->onMouseScroll = [&](const Vec2&, float, Event*) { ++beneath; };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(below, 1);

    const struct {
        Vec2 at;
        float notches;
        float offset;  // the container's y after the turn
        int beneath;   // the turns that reached the listener beneath so far
    } turns[] = {
        {{300, 300}, -1, -1500 + ScrollView::WHEEL_STEP, 0},  // towards the user: further down
        {{300, 300}, 1, -1500, 0},                            // back to the top
        {{300, 300}, 3, -1500, 0},                            // never past the top
        {{300, 150}, -1, -1500, 1},                           // below the view
        {{300, 300}, -100, 0, 1},                             // never past the bottom
        {{300, 300}, -2.5f, 0, 1},                            // at the end the view still takes it
    };
    for (const auto& t : turns) {
        wheel(t.at.x, t.at.y, t.notches);
        EXPECT_FLOAT_EQ(offsetY(), t.offset) << t.at.y << " " << t.notches;
        EXPECT_EQ(beneath, t.beneath) << t.at.y << " " << t.notches;
    }
    EXPECT_EQ(events.back(), ScrollView::EventType::SCROLLING_ENDED);

    view->setTouchEnabled(false);
    wheel(300, 300, 1);
    EXPECT_FLOAT_EQ(offsetY(), 0);
    EXPECT_EQ(beneath, 2);
}

TEST_F(ScrollViewTest, WithoutBounceTheContainerStopsAtTheEdges) {
    view->setBounceEnabled(false);
    view->setInertiaScrollEnabled(false);
    began(300, 600);
    moved(300, 300);  // would show above the top
    EXPECT_EQ(offsetY(), -1500);
    moved(300, 690);
    ended(300, 690);
    // The part of the drag cut off at the edge is not owed back: the finger's 390 units up from
    // 300 all count, and -1500 + 390 = -1110.
    EXPECT_EQ(offsetY(), -1110);
    // Five drags of 480 units are 2400, more than the 1110 left, so the container must stop at 0.
    for (int i = 0; i < 5; ++i) {
        began(300, 210);
        moved(300, 690);
        ended(300, 690);
    }
    EXPECT_EQ(offsetY(), 0);
}

TEST_F(ScrollViewTest, PastAnEdgeTheDragGivesHalfAndSpringsBackOnRelease) {
    began(300, 600);
    moved(300, 400);  // 200 units past the top
    // Half of the 200 units counts: -1500 - 100 = -1600.
    EXPECT_FLOAT_EQ(offsetY(), -1600);
    moved(300, 500);  // back 100: the way back out of the overshoot counts half too
    EXPECT_FLOAT_EQ(offsetY(), -1550);
    moved(300, 700);  // 200 up: 100 of it undoes the overshoot at half speed, the rest is inside
    EXPECT_FLOAT_EQ(offsetY(), -1400);
    // 400 units down from -1400: the first 100 reach the edge and the other 300 count half, so the
    // release happens near -1650.
    moved(300, 300);
    ended(300, 300);
    ASSERT_LT(offsetY(), -1500);
    EXPECT_TRUE(settle());
    EXPECT_EQ(offsetY(), -1500);
}

TEST_F(ScrollViewTest, FlingGlidesOnSlowsDownAndStopsInsideTheRange) {
    // The range becomes 19500 units, which leaves the glide room to die out before it meets an
    // edge.
    view->setInnerContainerSize({400, 20000});
    float start = offsetY();
    fling(20, 10);  // 1200 units per second
    float released = offsetY();
    EXPECT_FLOAT_EQ(released - start, 200);
    steps(1);
    float firstFrame = offsetY() - released;
    // At the release speed one frame covers 1200 / 60 = 20 units; the tolerance allows for the
    // slowing within that frame.
    EXPECT_NEAR(firstFrame, 1200 * FRAME, 1.0);
    steps(1);
    EXPECT_LT(offsetY() - released - firstFrame, firstFrame);  // slower
    ASSERT_TRUE(settle());
    // The glide covers v0 / k, less the speed it still had when it stopped.
    float glide = offsetY() - released;
    EXPECT_NEAR(glide, 1200 / ScrollView::INERTIA_DECAY,
                ScrollView::REST_SPEED / ScrollView::INERTIA_DECAY + 1);
}

TEST_F(ScrollViewTest, GlideDoesNotDependOnTheFrameRate) {
    view->setInnerContainerSize({400, 20000});
    fling(20, 10);
    float released = offsetY();
    steps(30, FRAME);
    float at60 = offsetY();

    // Setting the size again puts the container back at its start, so the second fling repeats the
    // first. The assertion below checks that both were released at the same offset.
    view->setInnerContainerSize({400, 20000});
    fling(20, 10);
    ASSERT_FLOAT_EQ(offsetY(), released);
    // 15 steps of 1/30 s cover the same half second as the 30 steps of 1/60 s above.
    steps(15, 2 * FRAME);
    EXPECT_NEAR(offsetY(), at60, 0.05);
}

TEST_F(ScrollViewTest, SlowReleasesAndPausedFingersDoNotGlide) {
    view->setInnerContainerSize({400, 20000});
    // A release this slow must leave the container at rest.
    fling(0.5f, 10);  // 30 units per second
    EXPECT_FALSE(view->isAutoScrolling());
    began(300, 300);
    steps(1);
    moved(300, 400);
    // The move before the pause must no longer count towards the release speed.
    steps(30);  // holds still for half a second
    ended(300, 400);
    EXPECT_FALSE(view->isAutoScrolling());
    view->setInertiaScrollEnabled(false);
    fling(30, 10);
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(ScrollViewTest, GlideIntoAnEdgeOvershootsAndComesBackWithBounce) {
    view->setInertiaScrollEnabled(true);
    // The finger goes 200 units past the top and half of that counts, so the container is released
    // near -1600.
    fling(-40, 5);  // downwards, past the top at 2400 units per second
    float furthest = offsetY();
    // The step limit of 10 s ends the loop even if the motion does not stop; the check after it
    // then reports that.
    for (int i = 0; i < 600 && view->isAutoScrolling(); ++i) {
        steps(1);
        furthest = std::min(furthest, offsetY());
    }
    EXPECT_LT(furthest, -1500 - 10);
    EXPECT_GT(furthest, -1500 - 250);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(offsetY(), -1500);

    view->setBounceEnabled(false);
    // At offset 0 the upward fling pushes straight against the bottom edge, where without bounce
    // the container may not pass 0 in any frame.
    view->jumpToBottom();
    fling(40, 5);
    bool beyond = false;
    for (int i = 0; i < 600 && view->isAutoScrolling(); ++i) {
        steps(1);
        beyond = beyond || offsetY() > 0;
    }
    EXPECT_FALSE(beyond);
    EXPECT_EQ(offsetY(), 0);
}

TEST_F(ScrollViewTest, ATouchStopsTheGlide) {
    view->setInnerContainerSize({400, 20000});
    fling(20, 10);
    steps(5);
    began(300, 300);
    float held = offsetY();
    steps(10);
    EXPECT_EQ(offsetY(), held);
    // The finger lifts without having moved, so the glide it stopped must not start again.
    ended(300, 300);
    steps(10);
    EXPECT_EQ(offsetY(), held);
}

TEST_F(ScrollViewTest, ContentOffsetIsClampedAndAnimates) {
    view->setContentOffset({0, -700});
    EXPECT_EQ(offsetY(), -700);
    view->setContentOffset({50, 300});
    // The container is as wide as the view, so x can only be 0, and y is cut from 300 to 0.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    view->setContentOffset({0, -5000});
    EXPECT_EQ(offsetY(), -1500);

    events.clear();
    view->setContentOffset({0, -500}, true);
    // The animated call itself moves nothing; the first movement comes with the next step.
    EXPECT_EQ(offsetY(), -1500);
    steps(1);
    float early = offsetY();
    EXPECT_GT(early, -1500);
    EXPECT_LT(early, -500);
    // The cast drops any part of a frame, so one more step makes sure that the whole duration has
    // passed.
    steps(static_cast<int>(ScrollView::OFFSET_ANIMATION_DURATION / FRAME) + 1);
    EXPECT_EQ(offsetY(), -500);
    EXPECT_FALSE(view->isAutoScrolling());
    // A beginning, at least one move and an end; asserting the size also keeps front() and back()
    // valid.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), ScrollView::EventType::SCROLLING_BEGAN);
    EXPECT_EQ(events.back(), ScrollView::EventType::SCROLLING_ENDED);
    EXPECT_EQ(std::count(events.begin(), events.end(), ScrollView::EventType::SCROLLING_ENDED), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), ScrollView::EventType::SCROLLING_BEGAN), 1);

    // Set directly, a position past the edge is taken as it is.
    view->setInnerContainerPosition({0, 40});
    // Bounce is on, and still no spring may pull the container back from 40 units past the edge.
    steps(30);
    EXPECT_EQ(offsetY(), 40);
}

TEST_F(ScrollViewTest, ReportsEveryMoveOfADragAndOneEndAfterTheSpring) {
    began(300, 600);
    moved(300, 550);
    moved(300, 500);
    ended(300, 500);  // 50 past the top: springs back
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), ScrollView::EventType::SCROLLING_BEGAN);
    EXPECT_EQ(std::count(events.begin(), events.end(), ScrollView::EventType::SCROLLING), 2);
    // The release is not the end of the scrolling: the end is reported only once the spring has
    // finished.
    EXPECT_EQ(std::count(events.begin(), events.end(), ScrollView::EventType::SCROLLING_ENDED), 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(events.back(), ScrollView::EventType::SCROLLING_ENDED);
    EXPECT_EQ(std::count(events.begin(), events.end(), ScrollView::EventType::SCROLLING_ENDED), 1);
    // A touch that moves nothing reports nothing.
    events.clear();
    tap(300, 300);
    steps(5);
    EXPECT_TRUE(events.empty());
}

TEST_F(ScrollViewTest, ClipsItsContentToTheViewAndItemsOutsideItCannotBeTouched) {
    int taps = 0;
    auto* item = MenuItemSprite::create(box(100, 100), nullptr, [&](Ref*) { ++taps; });
    item->setAnchorPoint({0, 0});
    item->setPosition(0, 1400);  // container y 1400..1500: world 100..200, under the view
    Menu* menu = Menu::create(item, nullptr);
    view->addChild(menu);
    // The point is on the item but below the view, whose bottom is at world y 200.
    tap(150, 150);
    EXPECT_EQ(taps, 0);
    // Scrolled into view by 100 units it can be touched.
    view->setContentOffset({0, -1400});
    // The item now covers world y 200..300, so this point is inside both the item and the view.
    tap(150, 250);
    EXPECT_EQ(taps, 1);

    RecordingRenderer renderer;
    director->drawScene(renderer);
    ASSERT_EQ(renderer.clips.size(), 1u);
    // The clip is the view's own rectangle in world units, not that of the much taller container.
    EXPECT_EQ(renderer.clips[0], Rect(100, 200, 400, 500));
    EXPECT_EQ(renderer.depth, 0);
}

}  // namespace
}  // namespace engine::ui
