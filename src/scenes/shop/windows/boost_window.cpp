#include "scenes/shop/windows/boost_window.h"

#include <string>

#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/sprite.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

BoostWindow* BoostWindow::create(Kind kind, std::function<void()> onUsed) {
    return engine::createNode(new BoostWindow(kind, std::move(onUsed)));
}

bool BoostWindow::init() {
    if (!ShopWindow::init()) {
        return false;
    }
    DataManager* data = DataManager::getInstance();
    TranslateManager* translate = TranslateManager::getInstance();
    const bool fever = _kind == Kind::FEVER;
    const engine::Vec2 c = centre();
    addFrame(c + engine::Vec2(0, 50), 550, 450);
    addCloseButton();
    addPicture("sen.png", c + engine::Vec2(0, 160));
    addText(translate->getString(fever ? "fever4" : "shield"), c + engine::Vec2(0, 185));
    addPicture(fever ? "sii_fever.png" : "sii_shield.png", c + engine::Vec2(-200, 170),
               engine::Vec2(0.5f, 0));
    const int stock = fever ? data->getFeverPoint() : data->getShieldNum();
    if (auto* count = addText(
            translate->getString("num") + " : " + std::to_string(stock) + translate->getString("num2"),
            c + engine::Vec2(-220, 100), engine::Vec2(0, 0), 450)) {
        count->setLocalZOrder(TAG_PRICE);
        count->setTag(TAG_PRICE);
    }
    addText(translate->getString(fever ? "feverDeskliption2" : "sheldDeskliption"),
            c + engine::Vec2(-220, 90), engine::Vec2(0, 1), 450, BOOST_DETAIL_HEIGHT);

    const engine::Vec2 buttonAt = c + engine::Vec2(0, -100);
    if (fever ? data->getFeverFlg() : data->shieldFlg()) {
        addPicture("btn_use_g.png", buttonAt);
    } else {
        auto* normal = engine::Sprite::createWithSpriteFrameName("btn_use.png");
        auto* pressed = engine::Sprite::createWithSpriteFrameName("btn_use.png");
        pressed->setColor(engine::Color3B::GRAY);
        pressed->setScale(0.95f);
        auto* use = engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref*) { tapUse(); });
        use->setPosition(buttonAt);
        auto* menu = engine::Menu::create(use);
        menu->setPosition(0, 0);
        parts()->addChild(menu);
    }
    return true;
}

void BoostWindow::tapUse() {
    if (isClosing()) {
        return;
    }
    DataManager* data = DataManager::getInstance();
    const bool fever = _kind == Kind::FEVER;
    if (!(fever ? data->startFeverTime() : data->startShield())) {
        refuse(false);
        return;
    }
    claimAction();
    AudioManager::getInstance()->playSE("btn.mp3");
    if (!fever) {
        data->setLocalNotification(data->getNextPrincessTime());
    }
    data->save();
    reportPurchase();
    squashAway();
}
