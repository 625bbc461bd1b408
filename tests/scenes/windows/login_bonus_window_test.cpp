#include <string>

#include "scenes/game/windows/login_bonus_window.h"
#include "scenes/game/windows/tazu_popup_window.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

class LoginBonusWindowTest : public WindowsTest {
  protected:
    // The state of a player whose last bonus was yesterday.
    Fields bonusDue(int shields, int bonusNum) const {
        return {{"_lastLoginBonusDate", data->today() - 1},
                {"_shieldNum", shields},
                {"_loginBonusNum", bonusNum}};
    }
    void pressOk() { tapAtCentre(engine::Vec2(0, -200)); }
};

TEST_F(LoginBonusWindowTest, OkGrantsOneShieldCappedAtNineOnceAndSavesTheDay) {
    struct Case {
        int shields;
        int bonusNum;
        int shieldsAfter;
        int bonusNumAfter;
    };
    for (const Case& c : {Case{0, 0, 1, 1}, Case{8, 4, 9, 5}, Case{9, 5, 9, 0}}) {
        SCOPED_TRACE(c.shields);
        openLayer(bonusDue(c.shields, c.bonusNum));
        ASSERT_TRUE(data->loginBonus());
        ASSERT_NE(LoginBonusWindow::show(layer, ads.get()), nullptr);
        run(0.3);
        // Until OK is pressed nothing is taken: the bonus stays due for the next build of the screen.
        EXPECT_TRUE(data->loginBonus());
        EXPECT_EQ(data->getShieldNum(), c.shields);
        // A quick double tap, and a third tap while the window squashes away.
        pressOk();
        pressOk();
        run(0.05);
        pressOk();
        run(0.3);
        EXPECT_EQ(windowsOpen(), 0);
        data->load();
        EXPECT_EQ(data->getShieldNum(), c.shieldsAfter);
        EXPECT_EQ(data->getLoginBonusNum(), c.bonusNumAfter);
        EXPECT_EQ(data->getLastLoginBonusDate(), data->today());
        EXPECT_FALSE(data->loginBonus());
    }
}

TEST_F(LoginBonusWindowTest, ThePopupWaitsForTheBonusAndComesHalfASecondAfterOk) {
    openLayer(bonusDue(0, 0));
    servePromotion();
    LoginBonusWindow::show(layer, ads.get());
    // The scene build tries the popup while the bonus window is open: refused, version kept.
    EXPECT_EQ(TazuPopupWindow::show(layer, ads.get()), nullptr);
    EXPECT_EQ(data->getPopupVersion(), 0);
    run(0.3);
    pressOk();
    run(0.4);
    EXPECT_EQ(windowsOpen(), 0);
    run(0.2);
    ASSERT_EQ(windowsOpen(), 1);
    EXPECT_NE(dynamic_cast<TazuPopupWindow*>(layer->getChildByTag(Modal::TAG)), nullptr);
    EXPECT_EQ(data->getPopupVersion(), 3);
}

TEST_F(LoginBonusWindowTest, TheWindowShowsTheBonusTexts) {
    openLayer(bonusDue(0, 0));
    auto* window = LoginBonusWindow::show(layer, ads.get());
    auto* translate = TranslateManager::getInstance();
    for (const char* key : {"loginBonus", "shield2", "loginBonusText", "itemCaution"}) {
        EXPECT_TRUE(showsText(window, translate->getString(key))) << key;
    }
    EXPECT_EQ(layer->getChildByTag(Modal::TAG), window);
}

}  // namespace
}  // namespace windows_test
