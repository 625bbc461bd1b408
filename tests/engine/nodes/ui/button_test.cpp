/*
 * Drives a button with simulated touches and checks the events, clicks, pictures and scale that
 * come out. The fixture registers two sheet frames, builds the button from them and puts it in the
 * running scene, with listeners that log into events and clicks. Tests send touches in world
 * coordinates, step frames where an animation needs time, and then compare the log, clearing it
 * first when earlier touches would get in the way.
 */
#include "engine/nodes/ui/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/label.h"
#include "engine/nodes/recording_renderer.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/ui/scroll_view.h"
#include "engine/nodes/widget_fixture.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

namespace engine::ui {
namespace {

using Type = Button::TouchEventType;

// A 120 x 60 button centred at (200, 200), built from sheet frames; every event is logged.
class ButtonTest : public WidgetTest {
  protected:
    void SetUp() override {
        // The base set-up has to run first: it creates the director and the scene that the button
        // is added to.
        WidgetTest::SetUp();
        auto& frames = render::SpriteFrameCache::getInstance();
        // Both frames go into the shared cache before Button::create, which is given just their
        // names.
        frames.addSpriteFrame(render::SpriteFrame::create(solidTexture(120, 60), Rect(0, 0, 120, 60)),
                              "button_test_normal.png");
        frames.addSpriteFrame(render::SpriteFrame::create(solidTexture(120, 60), Rect(0, 0, 120, 60)),
                              "button_test_pressed.png");
        button =
            Button::create("button_test_normal.png", "button_test_pressed.png", "", TextureResType::PLIST);
        button->setPosition(200, 200);
        button->addTouchEventListener([this](Ref* sender, Type type) {
            EXPECT_EQ(sender, button);
            events.push_back(type);
        });
        button->addClickEventListener([this](Ref*) { ++clicks; });
        scene->addChild(button);
    }

    Button* button = nullptr;
    std::vector<Type> events;
    int clicks = 0;
};

struct ButtonPath {
    const char* name;
    std::vector<Vec2> points;  // began, moves..., ended
    std::vector<Type> events;
};

TEST_F(ButtonTest, ReportsTheTouchAndClicksOnlyWhenLiftedOnTheButton) {
    // The button covers x 140..260 and y 170..230, so the corner tap at (140, 170) lands exactly
    // on its edge and still counts, while (200, 300) lies above it.
    const ButtonPath paths[] = {
        {"tap", {{200, 200}, {200, 200}}, {Type::BEGAN, Type::ENDED}},
        {"tap at a corner", {{140, 170}, {140, 170}}, {Type::BEGAN, Type::ENDED}},
        {"tap outside", {{100, 200}, {100, 200}}, {}},
        {"moves within", {{190, 190}, {210, 210}, {220, 215}}, {Type::BEGAN, Type::MOVED, Type::ENDED}},
        {"moves out, lifted outside",
         {{200, 200}, {200, 300}, {200, 300}},
         {Type::BEGAN, Type::MOVED, Type::CANCELED}},
        {"moves out and back",
         {{200, 200}, {200, 300}, {200, 210}, {200, 210}},
         {Type::BEGAN, Type::MOVED, Type::MOVED, Type::ENDED}},
    };
    for (const ButtonPath& path : paths) {
        events.clear();
        clicks = 0;
        began(path.points.front().x, path.points.front().y);
        // Only the points between the first and the last are moves; a path of two points skips the
        // loop and is a plain tap.
        for (size_t i = 1; i + 1 < path.points.size(); ++i) {
            moved(path.points[i].x, path.points[i].y);
        }
        ended(path.points.back().x, path.points.back().y);
        EXPECT_EQ(events, path.events) << path.name;
        // A click is expected exactly when the last expected event is ENDED. The size check comes
        // first because back() on an empty list is undefined, as for the tap outside.
        bool ended = !path.events.empty() && path.events.back() == Type::ENDED;
        EXPECT_EQ(clicks, ended ? 1 : 0) << path.name;
        EXPECT_FALSE(button->isHighlighted()) << path.name;
    }
    // The events are not cleared here, but the last path closed with ENDED, so a CANCELED at the
    // back can only come from this touch.
    clicks = 0;
    began(200, 200);
    cancelled(200, 200);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), Type::CANCELED);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ShowsThePressedPictureWhileTheFingerIsOnIt) {
    EXPECT_EQ(button->getContentSize(), Size(120, 60));
    began(200, 200);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(button->getPressedRenderer()->isVisible());
    EXPECT_FALSE(button->getNormalRenderer()->isVisible());
    // Well outside the button while the finger is still down: the highlight has to go on the move,
    // without waiting for the release.
    moved(400, 400);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(button->getNormalRenderer()->isVisible());
    ended(400, 400);
}

TEST_F(ButtonTest, ZoomsWhilePressedWhenThePressedActionIsOn) {
    button->loadTexturePressed("");
    button->setPressedActionEnabled(true);
    button->setZoomScale(0.2f);
    began(200, 200);
    // Six frames are 0.1 s, by which time the zoom must have reached its full 1 + 0.2 = 1.2; the
    // same wait after the release brings it back to 1.
    steps(6);
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScale(), 1.2f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);  // the button's own scale is the game's
    ended(200, 200);
    steps(6);
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScale(), 1.0f);
}

TEST_F(ButtonTest, SwallowingDecidesWhetherTheTouchGoesOnBeneath) {
    // The counter goes up only for touches that get past the button, as the listener sits on a
    // node at z-order -100.
    int* beneath = listenBeneath();
    tap(200, 200);
    EXPECT_EQ(*beneath, 0);
    button->setSwallowTouches(false);
    tap(200, 200);
    EXPECT_EQ(*beneath, 1);
    // Both taps click: swallowing affects what lies beneath, not the button itself.
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, DisabledOrTouchDisabledButtonsTakeNoTouches) {
    int* beneath = listenBeneath();
    button->setEnabled(false);
    tap(200, 200);
    // No disabled picture: the normal one, in grey.
    EXPECT_TRUE(button->getNormalRenderer()->isVisible());
    EXPECT_EQ(button->getNormalRenderer()->getColor(), Color3B::GRAY);
    button->setEnabled(true);
    EXPECT_EQ(button->getNormalRenderer()->getColor(), Color3B::WHITE);
    button->setTouchEnabled(false);
    tap(200, 200);
    EXPECT_TRUE(events.empty());
    // One tap while disabled and one while touch-disabled both went through to the listener
    // beneath.
    EXPECT_EQ(*beneath, 2);
    // Disabled while pressed: lifting the finger cancels.
    button->setTouchEnabled(true);
    began(200, 200);
    button->setEnabled(false);
    ended(200, 200);
    // The log was still empty before this touch, so the whole list can be compared and not just
    // its end.
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::CANCELED}));
}

TEST_F(ButtonTest, AHandlerMayRemoveTheButton) {
    button->addTouchEventListener([this](Ref*, Type type) {
        events.push_back(type);
        if (type == Type::ENDED) {
            // The button leaves its parent while its own touch is still being handled. The click
            // must still be counted once, and the following frame must run without it.
            button->removeFromParent();
        }
    });
    tap(200, 200);
    steps(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ButtonTest, InAListItIsTouchedOnlyWhereTheViewShowsIt) {
    scene->removeChild(button, false);
    ScrollView* view = ScrollView::create();
    view->setContentSize({400, 100});
    view->setInnerContainerSize({400, 400});
    view->setPosition(0, 150);  // shows world y 150..250; the container's top is at 250
    button->setSwallowTouches(false);
    // The container is 300 taller than the view, so its offset is -300 and world y is 150 - 300 +
    // 350 = 200.
    button->setPosition(200, 350);  // container y 350 = world y 200: in view
    view->addChild(button);
    scene->addChild(view);
    tap(200, 200);
    EXPECT_EQ(clicks, 1);
    // The button now spans world y 100..160 and the view starts at 150, so the tap at 130 is on
    // the button but outside the view. The click count has to stay at 1.
    button->setPosition(200, 280);  // world 130, below the view
    tap(200, 130);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PictureFileButtonsAndTitleOnlyButtons) {
    // Adding the texture under this name first lets the button be created from it without a
    // picture on disk.
    render::TextureCache::getInstance().addTexture("button_test_file.png", solidTexture(90, 30));
    Button* file = Button::create("button_test_file.png");
    EXPECT_EQ(file->getContentSize(), Size(90, 30));
    EXPECT_EQ(file->getPressedRenderer(), nullptr);

    Button* titled = Button::create();
    titled->setTitleFontSize(32);
    titled->setTitleText("2026/12/23 A");
    titled->enableTitleOutline({0, 0, 0, 255}, 1);
    ASSERT_NE(titled->getTitleRenderer(), nullptr);
    EXPECT_EQ(titled->getTitleRenderer()->getString(), "2026/12/23 A");
    // With no picture the title is the button.
    EXPECT_EQ(titled->getContentSize(), titled->getTitleRenderer()->getContentSize());
    // Changing the font after the text, size and outline were set must keep both the string and
    // the size of 32.
    titled->setTitleFontName("Sans");
    EXPECT_EQ(titled->getTitleRenderer()->getString(), "2026/12/23 A");
    EXPECT_FLOAT_EQ(titled->getTitleRenderer()->getFontSize(), 32);
}

}  // namespace
}  // namespace engine::ui
