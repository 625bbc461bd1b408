/*
 * Lays out the navigation bar and, once the tutorial is finished, runs the princess and devil
 * timing from update(). One of showGameBtn, showShopBtn or showRecordBtn draws the background and
 * hands its scene to showBtn, which builds the buttons and stores the scene. That stored scene
 * later decides whether the two robbery methods act. The princess and devil flags live in
 * DataManager, so the marks are polled from there, while the two timers belong to this bar and
 * start from zero with a new one.
 */
#include "scenes/common/ui.h"

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "scenes/scene_flow.h"
#include "services/audio_manager.h"
#include "services/build_settings.h"
#include "services/native_code_launcher.h"
#include "state/data_manager.h"
#include "state/tutorial_state.h"
#include "state/visitor_rules.h"

namespace {

constexpr float DESIGN_HEIGHT = 1136;
constexpr float DESIGN_BAR_HEIGHT = 213;
constexpr float DEVIL_SECONDS = 60;
constexpr float DEVIL_ROBBING_SECONDS = 15;
const engine::Color3B GRAY(166, 166, 166);
constexpr float RECOMMEND_PAUSE_SECONDS = 1;

}  // namespace

UI* UI::create() {
    return engine::createNode(new UI());
}

// The content size is set here because barHeight() reads it, and the children placed later hang
// from that height.
bool UI::init() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 255))) {
        return false;
    }
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    // The height keeps the design's share of the screen: a visible height of 1136 gives a bar of
    // 213, and 568 gives 106.5.
    setContentSize(engine::Size(visible.width, visible.height / DESIGN_HEIGHT * DESIGN_BAR_HEIGHT));
    setPosition(origin);
    setAnchorPoint(engine::Vec2(0, 0));
    scheduleUpdate();
    return true;
}

// Returns null when the frame has no sprite, so callers must check. Two sprites are made because
// the normal and pressed images are separate nodes with their own scale and colour. `onTap` is
// called unchecked and must not be empty.
engine::MenuItemSprite* UI::createButton(const char* frameName, std::function<void()> onTap) {
    auto* normal = engine::Sprite::createWithSpriteFrameName(frameName);
    auto* selected = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!normal || !selected) {
        return nullptr;
    }
    selected->setScale(0.95f);
    selected->setColor(GRAY);
    return engine::MenuItemSprite::create(normal, selected,
                                          [onTap = std::move(onTap)](engine::Ref*) { onTap(); });
}

void UI::addBackground(const char* frameName) {
    if (auto* background = engine::Sprite::createWithSpriteFrameName(frameName)) {
        // Anchored by its top left corner at the bar's height, so a picture taller than the bar
        // runs out at the bottom, not over the list above.
        background->setAnchorPoint(engine::Vec2(0, 1));
        background->setPosition(0, barHeight());
        addChild(background, 0);
    }
}

void UI::showGameBtn() {
    addBackground("menu0.png");
    showBtn(CurrentScene::GAME_SCENE);
}

void UI::showShopBtn() {
    addBackground("menu1.png");
    showBtn(CurrentScene::SHOP_SCENE);
}

void UI::showRecordBtn() {
    addBackground("menu2.png");
    showBtn(CurrentScene::RECORD_SCENE);
}

// Builds the four entries from one table. The entry of the current scene becomes a plain picture,
// so a screen offers no button to itself, and the others become menus that can be found by tag.
void UI::showBtn(CurrentScene scene) {
    showDummyBtn();
    setCurrentScene(scene);

    struct Button {
        const char* frame;
        float x;
        int tag;
        bool plain;
        std::function<void()> onTap;
    };
    const Button buttons[] = {
        {"menu0_b.png", 10, TAG_GAME_BUTTON, scene == CurrentScene::GAME_SCENE,
         [] { SceneFlow::toCastle(); }},
        {"menu1_b.png", 170, TAG_SHOP_BUTTON, scene == CurrentScene::SHOP_SCENE, [] { SceneFlow::toShop(); }},
        {"menu2_b.png", 330, TAG_RECORD_BUTTON, scene == CurrentScene::RECORD_SCENE,
         [] { SceneFlow::toRecords(); }},
        {"menu_b.png", 480, TAG_RECOMMEND_BUTTON, false,
         [] {
             NativeCodeLauncher::sendView("recommend");
             NativeCodeLauncher::openUrl(BuildSettings::getDeveloperUrl());
         }},
    };
    const float y = barHeight() - 10;
    for (const Button& button : buttons) {
        // The plain picture gets no tag, so looking up the current scene's button by tag finds
        // nothing. showUnlockMark has to cope with that on the shop screen.
        if (button.plain) {
            if (auto* picture = engine::Sprite::createWithSpriteFrameName(button.frame)) {
                picture->setAnchorPoint(engine::Vec2(0, 1));
                picture->setPosition(button.x, y);
                addChild(picture, 0);
            }
            continue;
        }
        // The callback keeps its own copy of `onTap`, since the table is a local that is gone
        // before the first tap.
        auto* item = createButton(button.frame, [onTap = button.onTap] {
            AudioManager::getInstance()->playSE("btn.mp3");
            onTap();
        });
        if (!item) {
            continue;
        }
        if (button.tag == TAG_RECOMMEND_BUTTON) {
            // Opening the store page twice for one double tap would open it twice: at most once a second.
            item->setCallback([item, onTap = button.onTap](engine::Ref*) {
                // This callback replaces the one passed to createButton, so it has to play the tap
                // sound itself.
                AudioManager::getInstance()->playSE("btn.mp3");
                onTap();
                item->setEnabled(false);
                item->runAction(
                    engine::Sequence::create(engine::DelayTime::create(RECOMMEND_PAUSE_SECONDS),
                                             engine::CallFunc::create([item] { item->setEnabled(true); })));
            });
        }
        item->setAnchorPoint(engine::Vec2(0, 1));
        item->setPosition(button.x, y);
        auto* menu = engine::Menu::create(item);
        menu->setPosition(0, 0);
        addChild(menu, button.tag, button.tag);
    }
}

// Lays a transparent item whose tap does nothing at z 145, under the button menus at 189 to 192.
void UI::showDummyBtn() {
    const engine::Size size(getContentSize().width, barHeight() + 60);
    auto* normal = engine::Sprite::create();
    auto* selected = engine::Sprite::create();
    // These sprites have no picture to take a size from, so the texture rectangle gives them one.
    normal->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    selected->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    normal->setOpacity(0);
    selected->setOpacity(0);
    auto* item = engine::MenuItemSprite::create(normal, selected, [](engine::Ref*) {});
    item->setAnchorPoint(engine::Vec2(0, 0.5f));
    item->setPosition(getPosition());
    auto* menu = engine::Menu::create(item);
    menu->setPosition(0, 0);
    addChild(menu, TAG_DUMMY, TAG_DUMMY);
}

// Until the tutorial is finished, neither timer advances and no mark or robbery is handled.
void UI::update(float dt) {
    DataManager* data = DataManager::getInstance();
    if (data->getTutorialState() < tutorial_state::FINISHED) {
        return;
    }
    _devilTimer += dt;
    // The minute is used up even when a princess is flagged: no devil is sent then, and the next
    // chance comes after another full interval. The robbing timer is cleared too, so a new devil
    // gets its whole 15 seconds.
    if (_devilTimer > DEVIL_SECONDS) {
        _devilTimer = 0;
        _robbingTimer = 0;
        if (!data->getPrincessFlg()) {
            data->setDevilFlg(true);
        }
    }
    // Both marks are compared with their flags on each frame. The devil's mark is handled before
    // its robbery, so a flag cleared by the robbery takes the mark away on the following frame.
    showPrincessMark();
    robbingCoinPrincess();
    showDevilMark();
    robbingCoinDevil(dt);
}

// The tagged child is the record of whether the mark is up. While it agrees with the flag nothing
// happens, so the music is not restarted on each frame.
void UI::showMark(bool flag, int tag, const char* frameName) {
    engine::Node* mark = getChildByTag(tag);
    if (flag && !mark) {
        AudioManager::getInstance()->playBGM("enemy_battle.mp3");
        if (auto* picture = engine::Sprite::createWithSpriteFrameName(frameName)) {
            picture->setPosition(150, barHeight() - 30);
            addChild(picture, tag, tag);
        }
    } else if (!flag && mark) {
        AudioManager::getInstance()->playBGM("bgm.mp3");
        mark->removeFromParent();
    }
}

void UI::showPrincessMark() {
    showMark(DataManager::getInstance()->getPrincessFlg(), TAG_PRINCESS_MARK, "mark_star.png");
}

void UI::showDevilMark() {
    showMark(DataManager::getInstance()->getDevilFlg(), TAG_DEVIL_MARK, "mark_devil.png");
}

// Acts once the clock has reached the princess's removal time, the exact moment included. The loss
// is worked out from the coins held now, then her next time is reset and the result saved at once.
void UI::robbingCoinPrincess() {
    if (getCurrentScene() == CurrentScene::GAME_SCENE) {
        return;
    }
    DataManager* data = DataManager::getInstance();
    if (data->getClock().now() < data->getRemovePrincessTime()) {
        return;
    }
    data->robCoinNum(visitor_rules::princessTakeOffField(data->getCoinNum()));
    data->resetNextPrincessTime();
    data->save();
}

// Counts only while a devil is flagged and the castle is not the current scene. The limit is
// strict: with steps of 0.5 s the 30th brings the timer to 15 and does nothing, and the 31st robs.
// Unlike the princess's, the amount is worked out from getAddNumAll(), not from the coins held.
void UI::robbingCoinDevil(float dt) {
    DataManager* data = DataManager::getInstance();
    if (getCurrentScene() == CurrentScene::GAME_SCENE || !data->getDevilFlg()) {
        return;
    }
    _robbingTimer += dt;
    if (_robbingTimer <= DEVIL_ROBBING_SECONDS) {
        return;
    }
    _robbingTimer = 0;
    data->setDevilFlg(false);
    data->robCoinNum(visitor_rules::devilTakeOffField(data->getAddNumAll()));
    data->save();
}

// May be called repeatedly, as a mark already there is left alone. Without a shop menu, as on the
// shop screen, the lock test is skipped and the mark is added.
void UI::showUnlockMark() {
    if (getChildByTag(TAG_UNLOCK_MARK)) {
        return;
    }
    // A shop button locked (during the tutorial) offers nothing to look at.
    if (const auto* shop = dynamic_cast<const engine::Menu*>(getChildByTag(TAG_SHOP_BUTTON));
        shop && !shop->isEnabled()) {
        return;
    }
    if (auto* mark = engine::Sprite::createWithSpriteFrameName("mark_shop.png")) {
        mark->setPosition(310, barHeight() - 30);
        addChild(mark, TAG_UNLOCK_MARK, TAG_UNLOCK_MARK);
    }
}
