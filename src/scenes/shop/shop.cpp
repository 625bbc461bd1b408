/*
 * Builds the shop around one scroll view and connects its entries to the purchase windows. The
 * content node is filled first and then put in the scroll view; from then on getContent() finds it
 * by tag for updates in place. An entry's handler notes where the list stands when a touch begins
 * and runs its action only if the list has hardly moved by the end. Windows are added to the shop
 * itself under one shared tag, by which an open one is found again.
 */
#include "scenes/shop/shop.h"

#include <cstdio>

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/ui/button.h"
#include "engine/nodes/ui/scroll_view.h"
#include "engine/platform/file_service.h"
#include "engine/scene/director.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "scenes/common/header.h"
#include "scenes/common/modal.h"
#include "scenes/common/ui.h"
#include "scenes/shop/windows/boost_window.h"
#include "scenes/shop/windows/castle_window.h"
#include "scenes/shop/windows/monster_window.h"
#include "scenes/shop/windows/share_window.h"
#include "services/audio_manager.h"
#include "services/native_code_launcher.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

namespace {
constexpr float SHARE_START_DELAY_SECONDS = 1;
}  // namespace

engine::Scene* Shop::createScene() {
    auto* scene = engine::Scene::create();
    // A failed layer leaves the returned scene empty instead of making it null.
    if (auto* layer = Shop::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Shop* Shop::create() {
    return engine::createNode(new Shop());
}

Shop* Shop::running() {
    auto* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        return nullptr;
    }
    // Only the scene's direct children are searched, which is where createScene() puts the shop.
    for (engine::Node* child : scene->getChildren()) {
        if (auto* shop = dynamic_cast<Shop*>(child)) {
            return shop;
        }
    }
    return nullptr;
}

bool Shop::init() {
    // The frame comes before the list, because showScrollView() fits the list into the room above
    // the bar.
    if (!buildFrame(&UI::showShopBtn)) {
        return false;
    }
    showScrollView();
    if (DataManager::getInstance()->getAdmobFlg()) {
        NativeCodeLauncher::showAdmobInterstitial();
    }
    return true;
}

bool Shop::isTap(float beganY, float endedY) {
    // The sign does not matter, as both directions are checked. From 100 to 104 the list moved by
    // 4, a tap; from 100 to 105 it moved by 5, already a drag.
    const float moved = beganY - endedY;
    return -DRAG_DISTANCE < moved && moved < DRAG_DISTANCE;
}

engine::Vec2 Shop::listPoint(float x, float depth) const {
    // `depth` counts downwards from the list's top, while y grows upwards: depth 200 is y 3040 -
    // 200 = 2840. The visible origin is added to x here because the scroll view itself stands at x
    // 0.
    return engine::Vec2(_origin.x + x, LIST_HEIGHT - depth);
}

engine::Node* Shop::getContent() const {
    // Null until showScrollView() has added the scroll view, so callers have to check the result.
    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(getChildByTag(TAG_SCROLL));
    return scroll ? scroll->getChildByTag(TAG_CONTENT) : nullptr;
}

float Shop::containerY() const {
    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(getChildByTag(TAG_SCROLL));
    return scroll ? scroll->getInnerContainerPosition().y : 0;
}

void Shop::showScrollView() {
    // With alpha 0 the layer's colour does not show; it only carries the entries.
    auto* content = engine::LayerColor::create(engine::Color4B(166, 255, 166, 0));
    content->setContentSize(engine::Size(_visibleSize.width, LIST_HEIGHT));
    // The sections get `content` as a parameter because getContent() cannot find it before it is
    // added below.
    showItem(content);
    showUpgrade(content);
    showMonster(content);

    // With a bar 100 high and a visible height of 1000, the list's window is 900 high and starts
    // 100 above the visible origin. Without a bar it takes the whole height.
    const float barHeight = _bar ? _bar->getContentSize().height : 0;
    auto* scroll = engine::ui::ScrollView::create();
    scroll->setAnchorPoint(engine::Vec2(0, 0));
    scroll->setContentSize(engine::Size(_visibleSize.width, _visibleSize.height - barHeight));
    scroll->setInnerContainerSize(content->getContentSize());
    scroll->addChild(content, TAG_CONTENT, TAG_CONTENT);
    scroll->setBounceEnabled(true);
    scroll->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scroll->setPosition(0, barHeight + _origin.y);
    addChild(scroll, TAG_SCROLL, TAG_SCROLL);

    // These look up the content through getContent(), so they must follow the addChild() of the
    // scroll view; earlier they would find nothing and make no label.
    showFeverLabel();
    showShieldLabel();
    showSnsFeverLabel();
}

engine::ui::Button* Shop::addEntryButton(engine::Node* content, const engine::Vec2& position,
                                         const engine::Vec2& anchor, int tag, std::function<bool()> accepts,
                                         std::function<void()> onTap) {
    auto* button = engine::ui::Button::create("button.png", "", "", engine::ui::TextureResType::PLIST);
    button->setAnchorPoint(anchor);
    button->setPosition(position);
    button->setTouchEnabled(true);
    button->setSwallowTouches(false);
    // `accepts` is asked when the touch ends, so it judges by the state at that moment; a null one
    // refuses nothing. The comparison uses the list's position, not the finger's: a finger that
    // slides a little without moving the list still taps.
    button->addTouchEventListener([this, accepts = std::move(accepts), onTap = std::move(onTap)](
                                      engine::Ref*, engine::ui::Button::TouchEventType type) {
        if (type == engine::ui::Button::TouchEventType::BEGAN) {
            _touchBeganY = containerY();
        } else if (type == engine::ui::Button::TouchEventType::ENDED) {
            if (accepts && !accepts()) {
                return;
            }
            if (isTap(_touchBeganY, containerY())) {
                AudioManager::getInstance()->playSE("btn.mp3");
                onTap();
            }
        }
    });
    content->addChild(button, tag, tag);
    return button;
}

// Accepts null, so callers can pass on the result of a window's create() unchecked.
void Shop::addWindow(engine::Node* window) {
    if (window) {
        addChild(window, TAG_WINDOW, TAG_WINDOW);
    }
}

void Shop::showAddNum() {
    if (_header) {
        _header->showAddNum();
    }
}

void Shop::touchCastle(int castle) {
    addWindow(CastleWindow::create(this, castle));
}

void Shop::touchMonster(int area, int item) {
    addWindow(MonsterWindow::create(this, area, item, false));
}

void Shop::touchLockMonster(int area, int item) {
    addWindow(MonsterWindow::create(this, area, item, true));
}

void Shop::showFeverWindow() {
    addWindow(BoostWindow::create(this, BoostWindow::Kind::FEVER));
}

void Shop::showShieldWindow() {
    addWindow(BoostWindow::create(this, BoostWindow::Kind::SHIELD));
}

void Shop::showMovieWindow() {
    // An open share window is rebuilt in place; adding another would leave two windows under the
    // same tag.
    if (auto* open = dynamic_cast<ShareWindow*>(getChildByTag(TAG_WINDOW))) {
        open->rebuild();
        return;
    }
    addWindow(ShareWindow::create(this));
}

void Shop::startSnsFever() {
    runAction(engine::Sequence::create(engine::DelayTime::create(SHARE_START_DELAY_SECONDS),
                                       engine::CallFunc::create([this] {
                                           // The start comes before the label, as
                                           // showSnsFeverLabel() begins its countdown only if it
                                           // finds share fever on.
                                           DataManager::getInstance()->startSnsFever();
                                           showSnsFeverLabel();
                                       })));
}

void Shop::closeShareWindow() {
    // The cast is to ShopWindow, not ShareWindow, so another kind of shop window found under the
    // tag is closed too.
    if (auto* window = dynamic_cast<ShopWindow*>(getChildByTag(TAG_WINDOW))) {
        window->squashAway();
    }
}

std::string Shop::getShareFilename() const {
    DataManager* data = DataManager::getInstance();
    int picture = 1;
    // The last area with a count above 0 wins, even if areas before it have none. With counts in
    // areas 1 and 3, the picture is 4 and the name "monster/m04.jpg"; with none after area 0 it
    // stays 1.
    for (int area = 1; area < DataManager::AREA_COUNT; ++area) {
        if (data->getAreaNum(area) > 0) {
            picture = area + 1;
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "monster/m%02d.jpg", picture);
    return engine::platform::FileService::getInstance().fullPathForFilename(name);
}
