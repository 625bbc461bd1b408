/*
 * Runs the shop screen: a scrolling list whose entries open windows, with callbacks that refresh
 * the screen after a window's action. The frame comes first, then the list and its sections, then
 * the boost labels. The windows share one tag, through which the screen later finds the open one
 * to rebuild or close it. The callbacks handed to the windows capture the screen itself, so they
 * rely on it still existing when they run.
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
#include "scenes/common/scroll_list.h"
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
    // Only the scene's direct children are searched, which is where createScene puts the layer.
    for (engine::Node* child : scene->getChildren()) {
        if (auto* shop = dynamic_cast<Shop*>(child)) {
            return shop;
        }
    }
    return nullptr;
}

bool Shop::init() {
    if (!buildFrame(&UI::showShopBtn)) {
        return false;
    }
    showScrollView();
    if (DataManager::getInstance()->getAdmobFlg()) {
        NativeCodeLauncher::showAdmobInterstitial();
    }
    return true;
}

engine::Vec2 Shop::listPoint(float x, float depth) const {
    // Node y grows upwards while depth grows downwards: depth 0 is the content's top edge and
    // depth 300 lies 300 below it. The x is shifted by the visible origin.
    return engine::Vec2(_origin.x + x, LIST_HEIGHT - depth);
}

engine::Node* Shop::getContent() const {
    return _list ? _list->getContent() : nullptr;
}

ScrollList* Shop::getList() const {
    return _list;
}

void Shop::showScrollView() {
    auto* content = engine::LayerColor::create(engine::Color4B(166, 255, 166, 0));
    content->setContentSize(engine::Size(_visibleSize.width, LIST_HEIGHT));
    const float barHeight = _bar ? _bar->getContentSize().height : 0;
    // The list fills the height left above the bottom bar: for example, 1136 visible with a bar of
    // 100 gives 1036, starting at the bar's top edge. _list is assigned before the sections are
    // filled because addEntryButton uses it.
    _list =
        ScrollList::create(content, TAG_CONTENT,
                           engine::Size(_visibleSize.width, _visibleSize.height - barHeight), headerDepth());
    _list->setPosition(0, barHeight + _origin.y);
    addChild(_list, TAG_SCROLL, TAG_SCROLL);
    showItem(content);
    showUpgrade(content);
    showMonster(content);

    showFeverLabel();
    showShieldLabel();
    showSnsFeverLabel();
}

engine::ui::Button* Shop::addEntryButton(engine::Node* content, const engine::Vec2& position,
                                         const engine::Vec2& anchor, int tag, std::function<bool()> locked,
                                         std::function<void()> onTap, std::function<void()> onLocked) {
    auto* button = engine::ui::Button::create("button.png", "", "", engine::ui::TextureResType::PLIST);
    button->setAnchorPoint(anchor);
    button->setPosition(position);
    // The touch frame would show as a second rounded edge beside the card's own.
    button->setOpacity(0);
    _list->addEntry(button,
                    [locked = std::move(locked), onTap = std::move(onTap), onLocked = std::move(onLocked)] {
                        // The lock is asked at each tap, not when the button is built, so an entry
                        // unlocked meanwhile opens without a new button. An empty `locked` means
                        // the entry is open; a locked tap skips the button sound and does nothing
                        // if `onLocked` is empty. `onTap` must be set.
                        if (locked && locked()) {
                            if (onLocked) {
                                onLocked();
                            }
                            return;
                        }
                        AudioManager::getInstance()->playSE("btn.mp3");
                        onTap();
                    });
    content->addChild(button, tag, tag);
    return button;
}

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
    addWindow(CastleWindow::create(castle, [this, castle] {
        showAddNum();
        animStamp(castle);
    }));
}

void Shop::touchMonster(int area, int item) {
    addWindow(MonsterWindow::create(area, item, false, [this, area, item] {
        animStamp(area, item);
        showAddNum();
    }));
}

void Shop::touchLockMonster(int area, int item) {
    addWindow(MonsterWindow::create(area, item, true, nullptr));
}

void Shop::showFeverWindow() {
    addWindow(BoostWindow::create(BoostWindow::Kind::FEVER, [this] {
        showFeverLabel();
        setFeverCount();
    }));
}

void Shop::showShieldWindow() {
    addWindow(BoostWindow::create(BoostWindow::Kind::SHIELD, [this] {
        showShieldLabel();
        setShieldCount();
    }));
}

void Shop::showMovieWindow() {
    // The cast gives null both when no window is open and when the one found is of another kind,
    // and a new share window is added then. An open share window is rebuilt in place, so that a
    // second is not laid over it.
    if (auto* open = dynamic_cast<ShareWindow*>(getChildByTag(TAG_WINDOW))) {
        open->rebuild();
        return;
    }
    addWindow(ShareWindow::create());
}

void Shop::startSnsFever() {
    // The start and the label wait one second in a single sequence; the label comes last, after
    // the fever has been started.
    runAction(engine::Sequence::create(engine::DelayTime::create(SHARE_START_DELAY_SECONDS),
                                       engine::CallFunc::create([this] {
                                           DataManager::getInstance()->startSnsFever();
                                           showSnsFeverLabel();
                                       })));
}

void Shop::closeShareWindow() {
    // Matches any ShopWindow found under the window tag, not just a share window; with none open
    // nothing happens.
    if (auto* window = dynamic_cast<ShopWindow*>(getChildByTag(TAG_WINDOW))) {
        window->squashAway();
    }
}

std::string Shop::getShareFilename() const {
    DataManager* data = DataManager::getInstance();
    int picture = 1;
    for (int area = 1; area < DataManager::AREA_COUNT; ++area) {
        if (data->getAreaNum(area) > 0) {
            // Later areas overwrite earlier ones, so the highest area with a count above 0
            // decides: counts in areas 1 and 3 give picture 4, monster/m04.jpg. With none from
            // area 1 on, picture 1 stays.
            picture = area + 1;
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "monster/m%02d.jpg", picture);
    return engine::platform::FileService::getInstance().fullPathForFilename(name);
}
