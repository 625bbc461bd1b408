/*
 * Builds the window for a fever or a shield and puts the boost into use. init reads the stock and
 * whether the boost is running, then lays out either a tappable button or a grey one, with a live
 * countdown under it for a fever. A tap goes to tapUse, which lets DataManager start the boost
 * and, on success, saves, reports to the opener and squashes the window away. A refused start
 * leaves it open.
 */
#include "scenes/shop/windows/boost_window.h"

#include <string>

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/sprite.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

namespace {
// The room the time left takes below the button, and how far below the button's centre it stands.
constexpr float TIME_LEFT_ROOM = 60;
// With the button centre at -100 the time left stands at -180, just under the normal frame's lower
// edge at 50 - 225 = -175; hence the taller frame.
constexpr float TIME_LEFT_BELOW = 80;
constexpr float TIME_LEFT_REFRESH_SECONDS = 0.1f;
}  // namespace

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
    // Read once, so frame and button keep this state as long as the window is open. Only the time
    // left is refreshed.
    const bool inUse = fever ? data->getFeverFlg() : data->shieldFlg();
    // A running fever's time left goes under the grey button: the frame reaches lower for it.
    if (fever && inUse) {
        // Moving the centre down by half the added height keeps the top edge in place: 20 + 255 is
        // 275, as 50 + 225 is. The lower edge goes from -175 to -235.
        addFrame(c + engine::Vec2(0, 50 - TIME_LEFT_ROOM / 2), 550, 450 + TIME_LEFT_ROOM);
    } else {
        addFrame(c + engine::Vec2(0, 50), 550, 450);
    }
    addCloseButton();
    addPicture("sen.png", c + engine::Vec2(0, 160));
    addText(translate->getString(fever ? "fever4" : "shield"), c + engine::Vec2(0, 185));
    addPicture(fever ? "sii_fever.png" : "sii_shield.png", c + engine::Vec2(-200, 170),
               engine::Vec2(0.5f, 0));
    const int stock = fever ? data->getFeverPoint() : data->getShieldNum();
    if (auto* count = addText(
            translate->getString("num") + " : " + std::to_string(stock) + translate->getString("num2"),
            c + engine::Vec2(-220, 100), engine::Vec2(0, 0), 450)) {
        // The count line takes the price's tag, as the stock is what a boost is paid with. This
        // has to happen before markShort below.
        count->setLocalZOrder(TAG_PRICE);
        count->setTag(TAG_PRICE);
    }
    if (stock <= 0) {
        markShort();
    }
    addText(translate->getString(fever ? "feverDeskliption2" : "sheldDeskliption"),
            c + engine::Vec2(-220, 90), engine::Vec2(0, 1), 450, BOOST_DETAIL_HEIGHT);

    const engine::Vec2 buttonAt = c + engine::Vec2(0, -100);
    if (inUse) {
        addGreyButton("btn_use_g.png", buttonAt);
        if (fever) {
            showTimeLeft(buttonAt + engine::Vec2(0, -TIME_LEFT_BELOW));
        }
    } else {
        auto* normal = engine::Sprite::createWithSpriteFrameName("btn_use.png");
        auto* pressed = engine::Sprite::createWithSpriteFrameName("btn_use.png");
        pressed->setColor(engine::Color3B::GRAY);
        pressed->setScale(0.95f);
        auto* use = engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref*) { tapUse(); });
        use->setPosition(buttonAt);
        // The menu sits at the origin, so the button's position counts directly in the coordinates
        // of parts().
        auto* menu = engine::Menu::create(use);
        menu->setPosition(0, 0);
        parts()->addChild(menu);
    }
    return true;
}

void BoostWindow::showTimeLeft(const engine::Vec2& position) {
    auto* label = addText(timeLeftText(), position);
    if (!label) {
        return;
    }
    // The action runs on the very label it captures and belongs to it. It repeats without end,
    // also after the fever is over.
    label->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(TIME_LEFT_REFRESH_SECONDS),
                                 engine::CallFunc::create([label] { label->setString(timeLeftText()); }))));
}

// Once the fever has ended it gives the "fever3" text instead of a time, so an open window changes
// over at the next refresh. It is static, so the repeating callback needs no pointer to the
// window.
std::string BoostWindow::timeLeftText() {
    DataManager* data = DataManager::getInstance();
    TranslateManager* translate = TranslateManager::getInstance();
    if (!data->getFeverFlg()) {
        return translate->getString("fever3");
    }
    return translate->getString("remaining") + ":" + std::to_string(data->getFeverTimeLeft()) +
           translate->getString("sec");
}

void BoostWindow::tapUse() {
    if (isClosing()) {
        return;
    }
    DataManager* data = DataManager::getInstance();
    const bool fever = _kind == Kind::FEVER;
    // The start call itself decides. When it answers false nothing is saved or reported, and the
    // action stays unclaimed.
    if (!(fever ? data->startFeverTime() : data->startShield())) {
        refuse(false);
        return;
    }
    claimAction();
    AudioManager::getInstance()->playSE("btn.mp3");
    // Asked after startShield, so the time given to the notification is the one that holds with
    // the shield in use.
    if (!fever) {
        data->setLocalNotification(data->getNextPrincessTime());
    }
    // Saved before the report, so the opener's callback runs when the use is already stored.
    data->save();
    reportPurchase();
    squashAway();
}
