/*
 * Builds the frame that list screens have in common and saves the game data when such a screen is
 * left. buildFrame must succeed before a subclass uses the stored geometry, header or bar; both
 * nodes are kept as plain pointers and live on as children of this layer. Their tags double as
 * z-orders, which puts them above the background at 0.
 */
#include "scenes/common/bar_screen.h"

#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "scenes/common/header.h"
#include "scenes/common/ui.h"
#include "scenes/scene_flow.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

bool BarScreen::buildFrame(void (UI::*showBar)()) {
    _translate = TranslateManager::getInstance();
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) {
            SceneFlow::backToCastle();
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    beforeHeader();

    auto* director = engine::Director::getInstance();
    _visibleSize = director->getVisibleSize();
    _winSize = director->getWinSize();
    _origin = director->getVisibleOrigin();

    _header = Header::create();
    if (!_header) {
        return false;
    }
    _header->showCoinNum();
    _header->showAddNum();
    addChild(_header, Header::TAG, Header::TAG);

    // A missing background is only left out, whereas a missing header or bar makes the build fail.
    if (auto* background = engine::Sprite::createWithSpriteFrameName("shop_bg.png")) {
        background->setAnchorPoint(engine::Vec2(0.5f, 1));
        background->setPosition(_origin.x + _visibleSize.width / 2, _origin.y + _visibleSize.height);
        background->setScale(1.1f);
        addChild(background, 0);
    }

    _bar = UI::create();
    if (!_bar) {
        return false;
    }
    (_bar->*showBar)();
    addChild(_bar, UI::TAG, UI::TAG);
    return true;
}

float BarScreen::headerDepth() const {
    // Header::init places the header 105 + 45 units below the visible top, so the depth is 150
    // whatever the screen height; without a header it is 0.
    return _header ? _origin.y + _visibleSize.height - _header->getPositionY() : 0;
}

void BarScreen::onExit() {
    engine::log::debug("onexit");
    engine::Layer::onExit();
    DataManager::getInstance()->save();
}
