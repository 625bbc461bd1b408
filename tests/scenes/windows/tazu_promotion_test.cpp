/*
 * Checks the two forms of a promotion, a popup and an animated banner, against an answer served by
 * the fixture's fake server. A test opens a layer, serves the promotion, shows the popup or banner
 * and taps at fixed places, then reads what the recording host was asked: the screens reported and
 * the store addresses opened. The host's lists grow over a whole test, so they are cleared where
 * only the next step's entries count.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/ui/scroll_view.h"
#include "engine/render/texture.h"
#include "scenes/game/tazu_banner.h"
#include "scenes/game/windows/login_bonus_window.h"
#include "scenes/game/windows/tazu_popup_window.h"
#include "state/data_manager.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

// Finds the parts that the tests measure: openMessage pops the popup up and hands out its message
// area, messageBox gives the bounds of the text inside it, and shownRed tells the banner's two
// pictures apart.
class TazuPromotionTest : public WindowsTest {
  protected:
    // The banner's animated picture: the first node with the banner's tag that is a sprite.
    engine::Sprite* bannerPicture() const {
        // A shown banner puts two nodes with the same tag on the layer, so a plain lookup by tag
        // could return the one without a picture.
        for (engine::Node* child : layer->getChildren()) {
            if (child->getTag() == TazuBanner::TAG) {
                if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
                    return sprite;
                }
            }
        }
        return nullptr;
    }
    // The popup of `promotion`, popped up; answers its message's area, which is checked to lie inside
    // the frame and above the play button.
    engine::ui::ScrollView* openMessage(const std::string& promotion) {
        openLayer();
        servePromotion(true, promotion);
        auto* popup = TazuPopupWindow::show(layer, ads.get());
        // Fatal assertions work only in functions returning void, so a failure is recorded by hand
        // and null returned; callers must check for it.
        if (!popup) {
            ADD_FAILURE() << "no popup";
            return nullptr;
        }
        run(0.3);
        auto* view = dynamic_cast<engine::ui::ScrollView*>(
            popup->getChildLayer()->getChildByTag(TazuPopupWindow::TAG_MESSAGE_VIEW));
        if (!view) {
            ADD_FAILURE() << "no message area";
            return nullptr;
        }
        const engine::Rect area = view->getClippingWorldRect();
        // The popup's centre. The area may reach 275 to either side and 200 up; the play button's
        // centre is 120 down, and 45 above that is kept free, so the area's bottom may not be
        // lower than 75 below the centre.
        const engine::Vec2 centre =
            director->getVisibleOrigin() + engine::Vec2(320, director->getVisibleSize().height / 2);
        EXPECT_GE(area.getMinX(), centre.x - 275);
        EXPECT_LE(area.getMaxX(), centre.x + 275);
        EXPECT_LE(area.getMaxY(), centre.y + 200);
        EXPECT_GE(area.getMinY(), centre.y - 120 + 45);
        return view;
    }
    // The message's bounds on the screen; it is never scaled down to fit.
    static engine::Rect messageBox(engine::ui::ScrollView* view) {
        const auto& children = view->getChildren();
        // The area must hold exactly one child, a label; otherwise the failure is recorded and an
        // empty rectangle returned.
        auto* label = children.size() == 1 ? dynamic_cast<engine::Label*>(children.front()) : nullptr;
        if (!label) {
            ADD_FAILURE() << "the area holds no lone message";
            return {};
        }
        EXPECT_EQ(label->getFitScale(), 1.0f);
        return label->getNodeToWorldTransform().applyToRect(
            engine::Rect(engine::Vec2(), label->getContentSize()));
    }
    // The colour of the picture the banner shows now.
    int shownRed() const {
        // The first byte of a picture is its red value. The served pictures are each of one
        // colour, with red 200 in the first and 40 in the second; -1 stands for no texture. The
        // banner must be on the layer.
        const auto* texture = bannerPicture()->getTexture();
        return texture ? texture->getImage().pixels[0] : -1;
    }
};

TEST_F(TazuPromotionTest, ThePopupComesOnlyAfterTheTutorialInJapaneseOncePerVersion) {
    struct Case {
        int tutorialState;
        int language;
        int storedVersion;
        bool shown;
    };
    // The served popup has version 3. The first three cases each miss one condition: the tutorial
    // is one step short, the language is not Japanese, or version 3 was already seen. Only the
    // last, with the older version 2 stored, passes.
    for (const Case& c : {Case{35, DataManager::LANGUAGE_JAPANESE, 0, false},
                          Case{36, DataManager::LANGUAGE_CHINESE, 0, false},
                          Case{36, DataManager::LANGUAGE_JAPANESE, 3, false},
                          Case{36, DataManager::LANGUAGE_JAPANESE, 2, true}}) {
        SCOPED_TRACE(testing::Message() << c.tutorialState << " " << c.language << " " << c.storedVersion);
        openLayer({{"_tutorialState", c.tutorialState},
                   {"_languageType", c.language},
                   {"_popupVersion", c.storedVersion}});
        // The promotion manager outlives the layers, so a popup served in an earlier case is still
        // there and is not served again.
        if (!ads->getTazuPopup().present) {
            servePromotion();
        }
        host.screens.clear();
        EXPECT_EQ(TazuPopupWindow::show(layer, ads.get()) != nullptr, c.shown);
        EXPECT_EQ(windowsOpen(), c.shown ? 1 : 0);
        EXPECT_EQ(data->getPopupVersion(), c.shown ? 3 : c.storedVersion);
        EXPECT_EQ(host.screens,
                  c.shown ? std::vector<std::string>{"tazupopupshow"} : std::vector<std::string>{});
        if (c.shown) {
            // Used up and saved: neither this screen nor the next build offers it again.
            run(0.3);
            // Closes the popup by its upper right corner, without touching the play button.
            tapAtCentre(engine::Vec2(265, 190));
            run(0.4);
            EXPECT_EQ(windowsOpen(), 0);
            EXPECT_EQ(TazuPopupWindow::show(layer, ads.get()), nullptr);
            data->load();
            EXPECT_EQ(data->getPopupVersion(), 3);
        }
    }
}

TEST_F(TazuPromotionTest, PlayOpensTheStoreOnceAndTheMessageBreaksAtBackslashN) {
    openLayer();
    servePromotion();
    auto* popup = TazuPopupWindow::show(layer, ads.get());
    ASSERT_NE(popup, nullptr);
    // The JSON text decodes to a backslash followed by the letter n, two characters; the label
    // must hold a real line break in their place.
    EXPECT_TRUE(showsText(popup, "New game!\nPlay it now"));
    run(0.3);
    host.screens.clear();
    tapAtCentre(engine::Vec2(0, -120));
    // The second tap comes while the popup is still closing and must add neither a click nor a
    // second store address.
    tapAtCentre(engine::Vec2(0, -120));
    EXPECT_EQ(host.screens, std::vector<std::string>{"tazupopupclick"});
    EXPECT_EQ(host.urls, std::vector<std::string>{"market://details?id=jp.example.popgame"});
    run(0.4);
    EXPECT_EQ(windowsOpen(), 0);
}

TEST_F(TazuPromotionTest, AShortMessageStandsInTheMiddleOfItsArea) {
    engine::ui::ScrollView* view = openMessage(PROMOTION);
    ASSERT_NE(view, nullptr);
    const engine::Rect box = messageBox(view);
    EXPECT_LT(box.size.height, view->getClippingWorldRect().size.height);
    EXPECT_NEAR(box.getMidY(), view->getClippingWorldRect().getMidY(), 1);
}

TEST_F(TazuPromotionTest, ALongMessageScrollsInItsAreaInsteadOfRunningOutOfThePopup) {
    std::string longText;
    // The size counts bytes: a pass adds 14 characters of three bytes in UTF-8 and the three-byte
    // escape, 45 in all, so 45 passes give 2025 bytes and as many lines.
    while (longText.size() < 2000) {
        longText += "新しいゲームのおしらせです。\\\\n";
    }
    std::string promotion = PROMOTION;
    // Four backslashes in the source are two in the string, just as in the raw text of PROMOTION.
    // The two must match exactly: if find failed, replace would throw.
    const std::string message = "New game!\\\\nPlay it now";
    promotion.replace(promotion.find(message), message.size(), longText);
    engine::ui::ScrollView* view = openMessage(promotion);
    ASSERT_NE(view, nullptr);
    const engine::Rect area = view->getClippingWorldRect();
    const engine::Rect box = messageBox(view);
    EXPECT_GT(box.size.height, area.size.height);
    // It starts at its top, and a drag up brings its later lines into the area.
    EXPECT_NEAR(box.getMaxY(), area.getMaxY(), 1);
    const float start = view->getInnerContainerPosition().y;
    auto* dispatcher = director->getEventDispatcher();
    // Touches are sent one by one because a tap does not move: the finger goes from 10 above the
    // area's bottom to 10 below its top.
    dispatcher->dispatchTouchBegan(0, engine::Vec2(area.getMidX(), area.getMinY() + 10));
    dispatcher->dispatchTouchMoved(0, engine::Vec2(area.getMidX(), area.getMaxY() - 10));
    dispatcher->dispatchTouchEnded(0, engine::Vec2(area.getMidX(), area.getMaxY() - 10));
    run(1);
    EXPECT_GT(view->getInnerContainerPosition().y, start + 50);
    EXPECT_EQ(windowsOpen(), 1) << "scrolling the message leaves the popup open";
}

TEST_F(TazuPromotionTest, APopupAndABannerWhoseAppIsNoPackageNameAreShownButOpenNothing) {
    std::string promotion = PROMOTION;
    // Puts text that is no package name in place of both app names, the popup's and the banner's.
    for (const std::string id : {"jp.example.popgame", "jp.example.banner"}) {
        promotion.replace(promotion.find(id), id.size(), "javascript:open()");
    }
    openLayer();
    servePromotion(true, promotion);
    auto* popup = TazuPopupWindow::show(layer, ads.get());
    ASSERT_NE(popup, nullptr);
    run(0.3);
    host.screens.clear();
    tapAtCentre(engine::Vec2(0, -120));
    // The click is still reported. That no address was opened is checked at the end for popup and
    // banner together, as the list of addresses is not cleared in between.
    EXPECT_EQ(host.screens, std::vector<std::string>{"tazupopupclick"});
    run(0.4);
    EXPECT_EQ(windowsOpen(), 0) << "the play button still closes the popup";

    ASSERT_TRUE(TazuBanner::show(layer, ads.get()));
    host.screens.clear();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    // The middle of a 150-unit square at the right edge whose top is 278 below the screen's top:
    // 75 in from the right and 353 down.
    tap(origin + engine::Vec2(visible.width - 75, visible.height - 278 - 75));
    EXPECT_EQ(host.urls, std::vector<std::string>{});
    EXPECT_EQ(host.screens, std::vector<std::string>{});
}

TEST_F(TazuPromotionTest, TheBannerNeedsTheFinishedTutorialAndEveryPicture) {
    struct Case {
        int tutorialState;
        int language;
        bool pictures;
        bool shown;
    };
    // Missing pictures or an unfinished tutorial keep the banner away; unlike the popup, it does
    // not depend on the language.
    for (const Case& c : {Case{36, DataManager::LANGUAGE_JAPANESE, false, false},
                          Case{35, DataManager::LANGUAGE_JAPANESE, true, false},
                          Case{36, DataManager::LANGUAGE_CHINESE, true, true},
                          Case{36, DataManager::LANGUAGE_JAPANESE, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.tutorialState << " " << c.language << " " << c.pictures);
        // A fresh manager and an empty cache, so that pictures fetched for one case cannot serve
        // the next.
        resetPromotion();
        openLayer({{"_tutorialState", c.tutorialState}, {"_languageType", c.language}});
        servePromotion(c.pictures);
        EXPECT_EQ(TazuBanner::show(layer, ads.get()), c.shown);
        EXPECT_EQ(countTagged(layer, TazuBanner::TAG), c.shown ? 2 : 0);
    }
}

TEST_F(TazuPromotionTest, TheBannerAnimatesItsPicturesAndATapOpensTheStoreAndStays) {
    openLayer();
    servePromotion();
    ASSERT_TRUE(TazuBanner::show(layer, ads.get()));
    // One frame puts the first picture up; after that the pictures change every quarter of a
    // second, so half a second brings the first one back.
    run(1.0 / 60);
    EXPECT_EQ(shownRed(), 200);
    run(0.25);
    EXPECT_EQ(shownRed(), 40);
    run(0.25);
    EXPECT_EQ(shownRed(), 200);

    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Vec2 tapArea = origin + engine::Vec2(visible.width - 75, visible.height - 278 - 75);
    tap(tapArea);
    // A double tap opens the store once: the tap area rests for a second.
    tap(tapArea);
    EXPECT_EQ(host.urls, std::vector<std::string>{"market://details?id=jp.example.banner"});
    EXPECT_EQ(host.screens, std::vector<std::string>{"tazuadclick_jp.example.banner"});
    // Half a second after the first tap the area still rests and the tap is ignored; after another
    // half it opens the store again.
    run(0.5);
    tap(tapArea);
    EXPECT_EQ(host.urls.size(), 1u);
    run(0.5);
    EXPECT_EQ(countTagged(layer, TazuBanner::TAG), 2);
    tap(tapArea);
    EXPECT_EQ(host.urls.size(), 2u);
}

}  // namespace
}  // namespace windows_test
