/*
 * Builds the loading screen and drives it from the frame update, which keeps two separate timers:
 * one moves the bar on through redraw, the other changes the text through load. The bar is also
 * the clock of the screen, since redraw reads its percentage to decide when to hand over to
 * SceneFlow. The castle's ripple and the coins run as actions beside this and have no say in when
 * the screen ends.
 */
#include "scenes/start/loading.h"

#include <cstdio>

#include "characters/coin.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/progress_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/liquid.h"
#include "engine/nodes/node_grid.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/sprite.h"
#include "engine/platform/user_settings.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "scenes/scene_flow.h"
#include "services/native_code_launcher.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

namespace {

constexpr const char* const TEXTS[] = {"Now Loading", "Now Loading.", "Now Loading..", "Now Loading..."};
constexpr int TEXT_COUNT = 4;
// Longer than the 0.3 s fill in redraw, so a fill has ended before the bar's percentage is read
// again.
constexpr float BAR_SECONDS = 0.85f;
constexpr float TEXT_SECONDS = 0.5f;

}  // namespace

int Loading::_textIndex = 0;

engine::Scene* Loading::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = Loading::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Loading* Loading::create() {
    return engine::createNode(new Loading());
}

void Loading::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    scheduleOnce([](float) { engine::render::TextureCache::getInstance().removeUnusedTextures(); }, 0,
                 "freeUnusedPictures");
}

bool Loading::init() {
    auto* director = engine::Director::getInstance();
    _visibleSize = director->getVisibleSize();
    _origin = director->getVisibleOrigin();
    const float cx = _origin.x + _visibleSize.width / 2;
    const float cy = _origin.y + _visibleSize.height / 2;

    NativeCodeLauncher::sendView("loading");

    if (auto* background = engine::Sprite::create("nowloading_bg.png")) {
        background->setPosition(cx, cy);
        addChild(background);
    }
    if (auto* frame = engine::Sprite::createWithSpriteFrameName("bar.png")) {
        frame->setAnchorPoint(engine::Vec2(0.5f, 1));
        frame->setPosition(cx, cy - 100);
        addChild(frame);
    }
    if (auto* fill = engine::Sprite::createWithSpriteFrameName("bar_n.png")) {
        auto* bar = engine::ProgressTimer::create(fill);
        bar->setType(engine::ProgressTimer::Type::BAR);
        bar->setAnchorPoint(engine::Vec2(0.5f, 1));
        bar->setPosition(cx, cy - 100);
        // Midpoint x 0 with a change rate of (1, 0) makes the bar grow rightwards from its left
        // edge at full height.
        bar->setMidpoint(engine::Vec2(0, 1));
        bar->setBarChangeRate(engine::Vec2(1, 0));
        bar->setPercentage(0);
        addChild(bar, TAG_BAR, TAG_BAR);
    }

    char castleName[32];
    // Level 3 gives castle03.png; even the longest int fits the 32 bytes.
    std::snprintf(castleName, sizeof castleName, "castle%02d.png", DataManager::getInstance()->getCastleLv());
    // The ripple is a grid action, so the castle sits in a NodeGrid for it to act on, while the
    // coins join the layer itself and stay undistorted.
    auto* grid = engine::NodeGrid::create();
    if (auto* castle = engine::Sprite::createWithSpriteFrameName(castleName)) {
        castle->setAnchorPoint(engine::Vec2(0.5f, 0));
        castle->setPosition(cx, cy - 80);
        grid->addChild(castle);
    }
    addChild(grid);
    if (engine::platform::getUserSettings().getInteger("animation", 1) == 1) {
        // A spawn lasts as long as its longest part, so each repeat of the ripple calls coin once.
        auto* burst = engine::Spawn::create(engine::Liquid::create(0.5f, 5, 5, 1, 5),
                                            engine::JumpBy::create(0.1f, engine::Vec2(0, 0), 5, 1),
                                            engine::CallFunc::create([this] { coin(); }));
        grid->runAction(engine::Repeat::create(burst, 100));
    }

    scheduleUpdate();
    load();
    return true;
}

void Loading::update(float dt) {
    _barTimer += dt;
    _textTimer += dt;
    if (_barTimer >= BAR_SECONDS) {
        // Cleared rather than reduced by the interval: after a 2 s frame the bar moves one step,
        // not two.
        _barTimer = 0;
        redraw();
    }
    if (_textTimer >= TEXT_SECONDS) {
        _textTimer = 0;
        load();
    }
}

void Loading::load() {
    const std::string text = TEXTS[_textIndex];
    // The label is made on the first call, from init, and reused later; the cast relies on
    // TAG_TEXT being given to labels alone.
    if (auto* label = static_cast<engine::Label*>(getChildByTag(TAG_TEXT))) {
        label->setString(text);
    } else if (auto* created = TranslateManager::getInstance()->getLabel(text, 32)) {
        created->setTextColor(engine::Color4B(0, 0, 0, 255));
        created->setPosition(_origin.x + _visibleSize.width / 2 + 30,
                             _origin.y + _visibleSize.height / 2 - 200);
        created->setDimensions(300, 100);
        addChild(created, TAG_TEXT, TAG_TEXT);
    }
    _textIndex = (_textIndex + 1) % TEXT_COUNT;
}

void Loading::redraw() {
    auto* bar = static_cast<engine::ProgressTimer*>(getChildByTag(TAG_BAR));
    // Read at 0, 20, 40, 60 and 80, the bar is given another fifth; the sixth call, about 5.1 s
    // in, reads 100 and leaves. A missing bar counts as full, so the screen does not get stuck
    // without its picture.
    const float percentage = bar ? bar->getPercentage() : 100;
    if (percentage >= 100) {
        // Stops update first, so that no later frame asks for the next screen a second time.
        unscheduleUpdate();
        SceneFlow::afterLoading();
        return;
    }
    bar->runAction(engine::ProgressFromTo::create(0.3f, percentage, percentage + 20));
}

void Loading::coin() {
    const float cx = _origin.x + _visibleSize.width / 2;
    const float cy = _origin.y + _visibleSize.height / 2;
    const bool burst = DataManager::getInstance()->getRandom().next() % 20 == 0;
    const int count = burst ? 100 : 1;
    for (int i = 0; i < count; ++i) {
        Coin* coin = Coin::create();
        if (!coin) {
            return;
        }
        coin->setPosition(cx, cy);
        addChild(coin, TAG_COIN, TAG_COIN);
        if (burst) {
            coin->bonusMove();
        } else {
            coin->move();
        }
    }
}
