#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../windows/windows_fixture.h"
#include "engine/nodes/label.h"
#include "engine/nodes/ui/button.h"
#include "engine/scene/scene.h"
#include "scenes/common/locked_answer.h"
#include "scenes/common/scroll_list.h"
#include "scenes/shop/shop.h"
#include "scenes/shop/windows/share_window.h"
#include "scenes/shop/windows/shop_window.h"
#include "services/translate_manager.h"

namespace windows_test {
namespace {

class ShopTest : public WindowsTest {
  protected:
    void enterShop(const Fields& fields = {}) {
        loadState(fields);
        engine::Scene* scene = Shop::createScene();
        director->runWithScene(scene);
        director->step(0);
        ASSERT_EQ(scene->getChildrenCount(), 1u);
        shop = dynamic_cast<Shop*>(scene->getChildren().front());
        ASSERT_NE(shop, nullptr);
        run(0.3);
        CastleWorld::audio().clearCalls();
    }
    engine::Node* window() const { return shop->getChildByTag(Shop::TAG_WINDOW); }
    std::string statusText(int tag) const {
        return static_cast<engine::Label*>(shop->getContent()->getChildByTag(tag))->getString();
    }
    void pressVideo() { tapAtCentre(engine::Vec2(0, -30)); }
    void pressClose() { tapAtCentre(engine::Vec2(260, 270)); }

    Shop* shop = nullptr;
};

TEST_F(ShopTest, AListTouchIsATapOnlyWhenTheListMovedLessThanFiveUnits) {
    const struct {
        float began;
        float ended;
        bool tap;
    } cases[] = {{-900, -900, true},  {-900, -895.1f, true}, {-900, -904.9f, true},   {-900, -895, false},
                 {-900, -905, false}, {-900, -700, false},   {-2117, -2112.1f, true}, {-2117, -2112, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScrollList::isTap(c.began, c.ended), c.tap) << c.began << " -> " << c.ended;
    }
}

TEST_F(ShopTest, OnlyOpenedAreasHaveItemButtons) {
    enterShop({{"_areaNum0", 1}, {"_areaNum3", 100}});
    for (int area : {0, 1, 3, 11}) {
        const bool opened = area == 0 || area == 3;
        for (int item = 0; item < DataManager::ITEM_COUNT; ++item) {
            EXPECT_EQ(shop->getContent()->getChildByTag(Shop::TAG_ITEM_BUTTON + 3 * area + item) != nullptr,
                      opened)
                << "area " << area << " item " << item;
        }
    }
}

TEST_F(ShopTest, OnlyBuiltCastlesAndTheNextOneOpenAWindowAndHigherOnesAnswerLocked) {
    for (int level : {0, 3}) {
        enterShop({{"_castleLv", level}});
        std::vector<const engine::Node*> buttons;
        for (const engine::Node* child : shop->getContent()->getChildren()) {
            if (dynamic_cast<const engine::ui::Button*>(child) && child->getTag() == Shop::TAG_CASTLE_PART) {
                buttons.push_back(child);
            }
        }
        ASSERT_EQ(buttons.size(), static_cast<size_t>(Shop::CASTLE_COUNT));
        for (int castle = 0; castle < Shop::CASTLE_COUNT; ++castle) {
            const engine::Node* button = buttons[static_cast<size_t>(castle)];
            tap(button->convertToWorldSpace(engine::Vec2(60, 60)));
            const bool opens = castle <= level + 1;
            EXPECT_EQ(window() != nullptr, opens) << "level " << level << " castle " << castle;
            EXPECT_EQ(effects(), std::vector<std::string>{opens ? "btn.mp3" : locked_answer::SOUND})
                << "level " << level << " castle " << castle;
            CastleWorld::audio().clearCalls();
            if (window()) {
                window()->removeFromParent();
            }
        }
    }
}

TEST_F(ShopTest, AClosingWindowIgnoresItsActionButton) {
    const struct {
        const char* name;
        std::function<void(Shop*)> open;
        float buttonY;
    } cases[] = {{"fever", [](Shop* s) { s->showFeverWindow(); }, -100},
                 {"shield", [](Shop* s) { s->showShieldWindow(); }, -100},
                 {"castle", [](Shop* s) { s->touchCastle(1); }, -200},
                 {"monster", [](Shop* s) { s->touchMonster(0, 0); }, -200}};
    for (const auto& c : cases) {
        enterShop({{"_feverPoint", 2}, {"_shieldNum", 2}, {"_coinNum", "100000"}, {"_areaNum0", 1}});
        c.open(shop);
        run(0.3);
        pressClose();
        tapAtCentre(engine::Vec2(0, c.buttonY));
        run(0.5);
        EXPECT_EQ(window(), nullptr) << c.name;
        EXPECT_EQ(data->getFeverPoint(), 2) << c.name;
        EXPECT_EQ(data->getShieldNum(), 2) << c.name;
        EXPECT_FALSE(data->shieldFlg()) << c.name;
        EXPECT_EQ(data->getCastleLv(), 0) << c.name;
        EXPECT_FALSE(data->isOpenedItem(0, 0)) << c.name;
        EXPECT_EQ(data->getCoinNum(), 100000u) << c.name;
        EXPECT_EQ(effects(), std::vector<std::string>{"btn.mp3"}) << c.name;
    }
}

TEST_F(ShopTest, TwoQuickTapsOnTheVideoButtonPlayOneVideoAndASecondIsPossibleAfterOneSecond) {
    enterShop();
    shop->showMovieWindow();
    run(0.3);
    pressVideo();
    pressVideo();
    run(0.5);
    pressVideo();
    EXPECT_EQ(host.plays, 1);
    run(0.6);
    pressVideo();
    EXPECT_EQ(host.plays, 2);
}

TEST_F(ShopTest, AVideoCompletingOverTheOpenWindowStartsShareFeverOnceAndClosesTheWindow) {
    enterShop();
    shop->showMovieWindow();
    run(0.3);
    pressVideo();
    ASSERT_EQ(host.plays, 1);
    NativeCodeLauncher::didCompleteShowMovie();
    const std::string started = statusText(Shop::TAG_SHARE_STATUS);
    EXPECT_TRUE(data->getSnsFeverFlg());
    EXPECT_EQ(started, TranslateManager::getInstance()->getString("remaining") + ":60" +
                           TranslateManager::getInstance()->getString("sec"));
    run(0.3);
    EXPECT_EQ(window(), nullptr);
    // A second report without a new video gives nothing more.
    CastleWorld::clock().advance(30);
    const int64_t left = data->getSnsFeverTimeLeft();
    NativeCodeLauncher::didCompleteShowMovie();
    EXPECT_EQ(data->getSnsFeverTimeLeft(), left);
    run(0.2);
    EXPECT_EQ(statusText(Shop::TAG_SHARE_STATUS), TranslateManager::getInstance()->getString("remaining") +
                                                      ":" + std::to_string(data->getSnsFeverTimeLeft()) +
                                                      TranslateManager::getInstance()->getString("sec"));
}

TEST_F(ShopTest, AVideoCompletingAfterTheShopWasLeftStillStartsShareFeverOnce) {
    for (bool closedFirst : {true, false}) {
        enterShop({{"_snsFeverTime", 0}});
        shop->showMovieWindow();
        run(0.3);
        pressVideo();
        ASSERT_TRUE(NativeCodeLauncher::hasPendingMovieCallback());
        if (closedFirst) {
            pressClose();
            run(0.5);
            ASSERT_EQ(window(), nullptr);
        }
        director->replaceScene(engine::Scene::create());
        run(0.5);
        NativeCodeLauncher::didCompleteShowMovie();
        EXPECT_TRUE(data->getSnsFeverFlg());
        EXPECT_FALSE(data->getSendSnsFlg());
        run(0.5);
    }
}

// Every text of every shop window, in both languages, stays inside the frame and above the button row.
TEST_F(ShopTest, EveryWindowTextFitsBetweenTheFrameAndTheButtons) {
    struct Rect {
        float left, bottom, right, top;
    };
    auto worldRect = [](const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
        return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    };
    std::function<void(const engine::Node*, std::vector<const engine::Label*>&)> labels =
        [&](const engine::Node* node, std::vector<const engine::Label*>& out) {
            if (auto* label = dynamic_cast<const engine::Label*>(node);
                label && !label->getString().empty()) {
                out.push_back(label);
            }
            for (const engine::Node* child : node->getChildren()) {
                labels(child, out);
            }
        };
    const engine::Size visible = director->getVisibleSize();
    const float cx = visible.width / 2;
    const float cy = visible.height / 2;
    for (int language : {DataManager::LANGUAGE_JAPANESE, 1}) {
        for (int level : {0, 5}) {
            enterShop({{"_languageType", language},
                       {"_castleLv", level},
                       {"_areaNum0", 1},
                       {"_areaNum5", 1},
                       {"_areaNum11", 1},
                       {"_snsFeverTime", 0}});
            TranslateManager::getInstance()->load();
            struct Opened {
                std::string what;
                std::function<void()> open;
                float buttonTop;
            };
            std::vector<Opened> windows;
            for (int castle = 0; castle < Shop::CASTLE_COUNT; ++castle) {
                windows.push_back({"castle " + std::to_string(castle),
                                   [this, castle] { shop->touchCastle(castle); }, cy - 155});
            }
            for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
                for (int item = 0; item < DataManager::ITEM_COUNT; ++item) {
                    windows.push_back({"item " + std::to_string(area) + "/" + std::to_string(item),
                                       [this, area, item, level] {
                                           level == 0 ? shop->touchLockMonster(area, item)
                                                      : shop->touchMonster(area, item);
                                       },
                                       cy - 155});
                }
            }
            windows.push_back({"fever", [this] { shop->showFeverWindow(); }, cy - 55});
            windows.push_back({"shield", [this] { shop->showShieldWindow(); }, cy - 55});
            host.videoReady = level == 0;
            windows.push_back({"share", [this] { shop->showMovieWindow(); }, cy + 15});
            for (const Opened& opened : windows) {
                opened.open();
                run(0.3);
                ASSERT_NE(window(), nullptr) << opened.what;
                std::vector<const engine::Label*> found;
                labels(window(), found);
                EXPECT_FALSE(found.empty()) << opened.what;
                for (const engine::Label* label : found) {
                    const Rect r = worldRect(label);
                    const std::string where =
                        opened.what + " (" + std::to_string(language) + "): " + label->getString();
                    EXPECT_GE(r.left, cx - 265) << where;
                    EXPECT_LE(r.right, cx + 265) << where;
                    EXPECT_TRUE(r.bottom >= opened.buttonTop || r.top <= opened.buttonTop - 90) << where;
                }
                window()->removeFromParent();
            }
        }
    }
    loadState();
    TranslateManager::getInstance()->load();
}

}  // namespace
}  // namespace windows_test
