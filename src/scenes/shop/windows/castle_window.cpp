/*
 * Shows one castle with its price, picture and text, and builds it on request. init picks one of
 * three layouts from the castle level and the missing taps: locked, buildable or already built.
 * Only the buildable one has a live button, which leads to tapBuild; there DataManager makes the
 * purchase, and the window is removed before the result is saved and reported.
 */
#include "scenes/shop/windows/castle_window.h"

#include <cstdio>
#include <string>

#include "engine/base/ref.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/sprite.h"
#include "scenes/shop/shop.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/balance.h"
#include "state/data_manager.h"
#include "state/utils.h"

namespace {

// The size of every castle's large picture.
const engine::Size LARGE_PICTURE_SIZE(260, 220);

// Castles count from 0 and their pictures from 1: castle 0 uses "sic01_b.png".
std::string largePicture(int castle) {
    char name[32];
    std::snprintf(name, sizeof name, "sic%02d_b.png", castle + 1);
    return name;
}

}  // namespace

CastleWindow* CastleWindow::create(int castle, std::function<void()> onBuilt) {
    return engine::createNode(new CastleWindow(castle, std::move(onBuilt)));
}

bool CastleWindow::init() {
    if (!ShopWindow::init()) {
        return false;
    }
    DataManager* data = DataManager::getInstance();
    TranslateManager* translate = TranslateManager::getInstance();
    const engine::Vec2 c = centre();
    addFrame(c, 550, 550);
    addCloseButton();
    // Castle 0 has no price, so the "none" text stands in its place.
    addPrice(_castle < 1 ? translate->getString("none")
                         : Utils::coinText(data->getFormatCastleUnlockCoin(_castle)));
    addPicture("sen.png", c + engine::Vec2(0, 100));
    addText(data->getCastleName(_castle), c + engine::Vec2(0, 125));
    addPicture(largePicture(_castle), c + engine::Vec2(0, 150), engine::Vec2(0.5f, 0),
               Shop::TAG_CASTLE_PICTURE + _castle);

    const int level = data->getCastleLv();
    const uint64_t missingTaps = data->getMissingCastleTapNum(_castle);
    const engine::Vec2 detailAt = c + engine::Vec2(-220, 20);
    const engine::Vec2 buttonAt = c + engine::Vec2(0, -200);
    // Missing taps are tested before anything else about an unbuilt castle, so the coins play no
    // part until they are done. A castle at or below the level falls through to the last branch,
    // whatever its tap count.
    if (level < _castle && missingTaps > 0) {
        addGreyButton("btn_build_g.png", buttonAt);
        addButtonLock(buttonAt);
        addText(translate->getString("tapCastle") + std::to_string(missingTaps) +
                    translate->getString("tapCastle2"),
                detailAt, engine::Vec2(0, 1), 450, DETAIL_HEIGHT);
    } else if (level < _castle) {
        auto* normal = engine::Sprite::createWithSpriteFrameName("btn_build.png");
        auto* pressed = engine::Sprite::createWithSpriteFrameName("btn_build_g.png");
        pressed->setScale(0.9f);
        auto* build = engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref*) { tapBuild(); });
        build->setPosition(buttonAt);
        auto* menu = engine::Menu::create(build);
        menu->setPosition(0, 0);
        parts()->addChild(menu);
        addText(data->getCastleDetail(_castle), detailAt, engine::Vec2(0, 1), 450, DETAIL_HEIGHT);
        // Too few coins only mark the price. The button stays live, and a tap is then answered by
        // buyCastle.
        if (!balance::canPay(data->getCoinNum(), data->getCastleUnlockCoin(_castle))) {
            markShort();
        }
    } else {
        addText(data->getCastleDetail(_castle), detailAt, engine::Vec2(0, 1), 450, DETAIL_HEIGHT);
        addGreyButton("btn_build_g2.png", buttonAt);
        addDoneStamp(c + engine::Vec2(0, 150), LARGE_PICTURE_SIZE);
    }
    return true;
}

void CastleWindow::tapBuild() {
    if (isClosing()) {
        return;
    }
    DataManager* data = DataManager::getInstance();
    // A false answer is shown as a refusal and leaves the window open, with nothing claimed or
    // saved.
    if (!data->buyCastle(_castle)) {
        refuse(true);
        return;
    }
    claimAction();
    // The window goes from inside its own button's handler.
    engine::RefPtr<CastleWindow> keep(this);
    AudioManager::getInstance()->playSE("btn.mp3");
    // From here the parent no longer holds the window. `keep` does so until the end of the method,
    // because reportPurchase is still called on it.
    removeFromParent();
    data->save();
    reportPurchase();
}
