#include "scenes/game/game.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

engine::Scene* Game::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = Game::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Game* Game::create() {
    return engine::createNode(new Game());
}

bool Game::init() {
    _translate = TranslateManager::getInstance();
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) {
            engine::Director::getInstance()->end();
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    auto* director = engine::Director::getInstance();
    _visibleSize = director->getVisibleSize();
    _winSize = director->getWinSize();
    _origin = director->getVisibleOrigin();
    engine::log::debug("visible w = %f h = %f", _visibleSize.width, _visibleSize.height);
    engine::log::debug("win w = %f h = %f", _winSize.width, _winSize.height);
    engine::log::debug("origin x = %f y = %f", _origin.x, _origin.y);

    _data = DataManager::getInstance();
    _data->incStartNum();

    showMain();
    return true;
}

void Game::showMain() {
    const float centre = _origin.x + _visibleSize.width / 2;
    const float top = _origin.y + _visibleSize.height;

    auto* background = engine::Sprite::create(_data->getCastleLv() == 5 ? "top_bg_1.png" : "top_bg_0.png");
    const float backgroundHeight = background ? background->getContentSize().height : 0;
    if (background) {
        background->setAnchorPoint(engine::Vec2(0.5f, 1));
        background->setPosition(centre, top);
        addChild(background, TAG_TOP_BACKGROUND, TAG_TOP_BACKGROUND);
    }

    // The hero's backdrop is drawn from 1 and the number (index + 1) of every area with monsters.
    std::vector<int> backdrops{1};
    for (int area = 0; area < 12; ++area) {
        if (_data->getAreaNum(area) >= 1) {
            backdrops.push_back(area + 1);
        }
    }
    for (size_t i = backdrops.size(); i > 1; --i) {
        std::swap(backdrops[i - 1], backdrops[_data->getRandom().next() % i]);
    }
    char name[32];
    std::snprintf(name, sizeof name, "top_hero_bg%02d.png", backdrops.front());
    const engine::Vec2 heroGround(centre, top - backgroundHeight);
    if (auto* heroBackground = engine::Sprite::create(name)) {
        heroBackground->setAnchorPoint(engine::Vec2(0.5f, 0));
        heroBackground->setPosition(heroGround);
        addChild(heroBackground, TAG_TOP_BACKGROUND, TAG_TOP_BACKGROUND);
    }
    if (auto* shadow = engine::Sprite::createWithSpriteFrameName("top_hero_iwakage.png")) {
        shadow->setAnchorPoint(engine::Vec2(0.5f, 0));
        shadow->setPosition(heroGround);
        addChild(shadow, TAG_HERO_SHADOW, TAG_HERO_SHADOW);
    }
}

void Game::onExit() {
    engine::log::debug("onexit");
    engine::Layer::onExit();
    _data->save();
}
