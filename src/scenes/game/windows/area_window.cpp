#include "scenes/game/windows/area_window.h"

#include <cstdio>
#include <string>

#include "characters/coin.h"
#include "engine/action/colour_actions.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/nodes/clipping_node.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/scale9_sprite.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/ui/scroll_view.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "scenes/common/header.h"
#include "scenes/common/ui.h"
#include "scenes/common/window_parts.h"
#include "scenes/game/game.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"
#include "state/tutorial_state.h"
#include "state/utils.h"
#include "story/scenario.h"

namespace {

constexpr float CLOSE_STEP_SECONDS = 0.1f;
constexpr float HINT_BLINK_SECONDS = 0.5f;
// The description starts at cy - 20, so 130 takes it down to cy - 150, while the 90 high button at
// cy - 200 reaches up to cy - 155. That leaves a gap of 5, so moving either one means working this
// out again.
constexpr float DESCRIPTION_MAX_HEIGHT = 130;
// The price runs from 170 left of the window's centre to 30 inside its right edge.
constexpr float PRICE_MAX_WIDTH = 415;
// Counted from the start of animAreaOpen, where the last labels finish fading in at 3.5 s, so the
// story starts half a second after the row is complete.
constexpr float STORY_DELAY_SECONDS = 4;
const engine::Color3B WHITE(255, 255, 255);

// Areas count from 0 but the frame names from 1, with two digits: area 0 with "_1.png" gives
// "m_01_1.png".
std::string monsterFrame(int area, const char* suffix) {
    char name[32];
    std::snprintf(name, sizeof name, "m_%02d%s", area + 1, suffix);
    return name;
}

// The pressed look is the same frame at nine tenths of its size and grey, so a button needs one
// picture only. It takes a second sprite because the scale and the colour are set on the sprite
// itself.
engine::MenuItemSprite* pressable(const char* frame, engine::MenuItem::Callback callback) {
    auto* normal = engine::Sprite::createWithSpriteFrameName(frame);
    auto* selected = engine::Sprite::createWithSpriteFrameName(frame);
    selected->setScale(0.9f);
    selected->setColor(engine::Color3B::GRAY);
    return engine::MenuItemSprite::create(normal, selected, std::move(callback));
}

// The count line: its caption and the area's monsters, grouped as every count is.
std::string countText(int area) {
    return TranslateManager::getInstance()->getString("summonsNum") + " : " +
           Utils::formatNumber(DataManager::getInstance()->getAreaNum(area));
}

// With the menu at 0, 0 the item's own position counts in the window's coordinates, so callers
// place a button just like a sprite.
engine::Menu* menuOf(engine::MenuItem* item) {
    auto* menu = engine::Menu::create(item);
    menu->setPosition(0, 0);
    return menu;
}

}  // namespace

AreaWindow* AreaWindow::create(Game* game, int area) {
    return engine::createNode(new AreaWindow(game, area));
}

bool AreaWindow::init() {
    if (!Modal::init()) {
        return false;
    }
    // This must be settled before addContent, which picks the picture, the texts and the button
    // from it. It stays right for as long as the window is open, since a release, the one step
    // that leaves zero, removes the window.
    _summon = DataManager::getInstance()->getAreaNum(_area) > 0;
    addContent();
    return true;
}

void AreaWindow::addContent() {
    DataManager* data = DataManager::getInstance();
    TranslateManager* translate = TranslateManager::getInstance();
    auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const float cx = origin.x + visible.width / 2;
    const float cy = origin.y + visible.height / 2;

    auto* frame = engine::Scale9Sprite::create("window_waku.png", engine::Rect(0, 0, 180, 180),
                                               engine::Rect(60, 60, 60, 60));
    frame->setContentSize(engine::Size(550, 550));
    frame->setPosition(cx, cy);
    addChild(frame, 0);

    auto* close = pressable("batsu.png", [this](engine::Ref*) { tapClose(); });
    close->setPosition(cx + 260, cy + 270);
    addChild(menuOf(close), 0);

    auto* monster =
        engine::Sprite::createWithSpriteFrameName(monsterFrame(_area, _summon ? "_1.png" : "_1_secret.png"));
    monster->setAnchorPoint(engine::Vec2(0.5f, 0));
    monster->setPosition(cx, cy + 150);
    addChild(monster, 0);

    auto* separator = engine::Sprite::createWithSpriteFrameName("sen.png");
    separator->setPosition(cx, cy + 100);
    addChild(separator, 0);

    const std::string name = _summon ? data->getMonsterName(_area) : std::string(10, '?');
    if (auto* line = translate->getLabel(translate->getString("inhabiting") + " : " + name, 32)) {
        line->setTextColor(engine::Color4B(255, 255, 255, 255));
        line->setPosition(cx, cy + 125);
        addChild(line, 0);
    }
    const std::string detail = _summon ? data->getMonsterDetail(_area) : std::string(22, '?');
    if (auto* description = translate->getLabel(detail, 32)) {
        window_parts::spaceLines(description);
        description->setTextColor(engine::Color4B(255, 255, 255, 255));
        description->setAnchorPoint(engine::Vec2(0, 1));
        description->setPosition(cx - 220, cy - 20);
        description->setMaxLineWidth(450);
        // Its lines end above the action button (90 high at cy - 200), whatever the language's line height.
        description->setMaxHeight(DESCRIPTION_MAX_HEIGHT);
        addChild(description, 0);
    }

    auto* action =
        pressable(_summon ? "btn_summons.png" : "btn_release.png", [this](engine::Ref*) { tapAction(); });
    action->setPosition(cx, cy - 200);
    addChild(menuOf(action), 0);

    if (data->getTutorialState() == tutorial_state::FIRST_RELEASE) {
        auto* hint = engine::Sprite::create("tutorial_y.png");
        hint->setPosition(cx, cy - 320);
        addChild(hint, 0);
        hint->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::DelayTime::create(HINT_BLINK_SECONDS), engine::Hide::create(),
                                     engine::DelayTime::create(HINT_BLINK_SECONDS), engine::Show::create())));
    }

    if (auto* line = translate->getLabel(countText(_area), 32)) {
        line->setTextColor(engine::Color4B(255, 255, 255, 255));
        line->setAnchorPoint(engine::Vec2(0, 0));
        line->setPosition(cx - 220, cy);
        addChild(line, TAG_COUNT_LINE, TAG_COUNT_LINE);
    }
    auto* price = engine::Label::createWithBMFont("logotypegothic.fnt",
                                                  Utils::coinText(data->getFormatSummonAreaCoinNum(_area)));
    price->setColor(WHITE);
    price->setAnchorPoint(engine::Vec2(0, 0));
    price->setPosition(cx - 170, cy + 40);
    price->setMaxWidth(PRICE_MAX_WIDTH);
    addChild(price, TAG_PRICE, TAG_PRICE);
    if (auto* coin = Coin::create()) {
        coin->setPosition(cx - 200, cy + 57);
        coin->setScale(0.7f);
        addChild(coin, TAG_COIN_ICON, TAG_COIN_ICON);
    }
}

void AreaWindow::redrawAreaNum() {
    if (auto* line = static_cast<engine::Label*>(getChildByTag(TAG_COUNT_LINE))) {
        line->setString(countText(_area));
    }
}

void AreaWindow::redrawSummonNum() {
    if (auto* price = static_cast<engine::Label*>(getChildByTag(TAG_PRICE))) {
        price->setString(Utils::coinText(DataManager::getInstance()->getFormatSummonAreaCoinNum(_area)));
    }
}

// Both the close button and the back key end here, and beginClosing lets only the first of them
// through, so the sound, the animation and showMonster happen once. The window flattens to a strip
// in 0.1 s, shrinks sideways in another 0.1 s and then removes itself, while showMonster runs at
// once without waiting for that.
void AreaWindow::tapClose() {
    if (!beginClosing()) {
        return;
    }
    AudioManager::getInstance()->playSE("btn.mp3");
    engine::log::debug("close");
    runAction(engine::Sequence::create(engine::ScaleTo::create(CLOSE_STEP_SECONDS, 1, 0.1f),
                                       engine::ScaleTo::create(CLOSE_STEP_SECONDS, 0.1f, 0.1f),
                                       engine::RemoveSelf::create()));
    _game->showMonster(_area);
}

void AreaWindow::refuse() {
    AudioManager::getInstance()->playSE("error.mp3");
    if (auto* price = getChildByTag(TAG_PRICE)) {
        // One bounce takes 0.2 s and is played twice, so the price stays red for 0.4 s. The last
        // steps put back scale 1 and white, which leaves the label as addContent made it.
        auto* bounce = engine::Sequence::create(engine::ScaleTo::create(0.1f, 1, 1.2f),
                                                engine::ScaleTo::create(0.1f, 1, 1));
        price->runAction(engine::Sequence::create(engine::TintTo::create(0, 255, 0, 0),
                                                  engine::Repeat::create(bounce, 2),
                                                  engine::TintTo::create(0, 255, 255, 255)));
    }
    if (auto* coin = dynamic_cast<Coin*>(getChildByTag(TAG_COIN_ICON))) {
        coin->rotate();
    }
}

void AreaWindow::tapAction() {
    if (isClosing()) {
        return;
    }
    DataManager* data = DataManager::getInstance();
    const DataManager::AreaSummon summon = data->summonAreaMonster(_area);
    if (!summon.paid) {
        refuse();
        return;
    }
    // A release removes this window from inside its own button's handler.
    engine::RefPtr<AreaWindow> keep(this);
    AudioManager::getInstance()->playSE("btn.mp3");
    if (summon.unlocksShopItem) {
        if (auto* bar = dynamic_cast<UI*>(_game->getChildByTag(Game::TAG_BAR))) {
            bar->showUnlockMark();
        }
    }
    _game->redrawAreaAddNum(_area);
    _game->redrawAreaNum(_area);
    if (auto* header = dynamic_cast<Header*>(_game->getChildByTag(Game::TAG_HEADER))) {
        header->showAddNum();
    }
    if (_summon) {
        _game->redrawWindowAreaSummonNum(_area);
        _game->redrawWindowAreaNum(_area);
    } else {
        if (data->getTutorialState() == tutorial_state::FIRST_RELEASE) {
            data->incTutorialState();
        }
        if (data->getTutorialState() == tutorial_state::SECOND_RELEASE) {
            data->incTutorialState();
        }
        removeFromParent();
        _game->animAreaOpen(_area);
    }
    data->save();
}

void Game::showAreaWindow(int area) {
    if (auto* window = AreaWindow::create(this, area)) {
        addChild(window, TAG_WINDOW, TAG_WINDOW);
    }
}

void Game::redrawWindowAreaNum(int area) {
    // Other nodes use this tag too, such as the story added in animAreaOpen, so the cast checks
    // the type. The area is compared as well, so a window open for another area is left alone.
    auto* window = dynamic_cast<AreaWindow*>(getChildByTag(TAG_WINDOW));
    if (window && window->getArea() == area) {
        window->redrawAreaNum();
    }
}

void Game::redrawWindowAreaSummonNum(int area) {
    auto* window = dynamic_cast<AreaWindow*>(getChildByTag(TAG_WINDOW));
    if (window && window->getArea() == area) {
        window->redrawSummonNum();
    }
}

void Game::animAreaOpen(int area) {
    auto* list = areaList();
    if (!list) {
        return;
    }
    engine::log::debug("areaopen = %d", area);
    auto* flash = engine::Sprite::createWithSpriteFrameName("area_bg_secret00.png");
    const float h = flash->getContentSize().height;
    const float cx = centreX();
    const float rowCentre = LIST_HEIGHT - h * static_cast<float>(area) - h / 2;

    flash->setPosition(cx, rowCentre);
    flash->setOpacity(0);
    list->addChild(flash, TAG_OPEN_FLASH, TAG_OPEN_FLASH);
    auto* pulse =
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.95f), engine::ScaleTo::create(0.2f, 1.0f));
    flash->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::FadeTo::create(0, 255),
        engine::Spawn::create(engine::Repeat::create(pulse, 5), engine::FadeOut::create(1.0f)),
        engine::RemoveSelf::create()));

    auto* stencil = engine::Sprite::createWithSpriteFrameName("mask.png");
    auto* clip = engine::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0);
    clip->setPosition(cx, rowCentre);
    auto* beams = engine::Sprite::create("area_bg_secret01.png");
    beams->setPosition(120, 150);
    clip->addChild(beams);
    list->addChild(clip, TAG_OPEN_BEAMS, TAG_OPEN_BEAMS);
    beams->runAction(engine::Spawn::create(engine::RotateTo::create(2, 60), engine::FadeOut::create(2)));
    clip->runAction(engine::Sequence::create(engine::DelayTime::create(1), engine::RemoveSelf::create()));

    for (auto [tag, dx] :
         {std::pair{TAG_LEFT_DOOR + area, -500.0f}, std::pair{TAG_RIGHT_DOOR + area, 500.0f}}) {
        if (auto* door = list->getChildByTag(tag)) {
            door->runAction(engine::Sequence::create(engine::DelayTime::create(1),
                                                     engine::MoveBy::create(2, engine::Vec2(dx, 0)),
                                                     engine::RemoveSelf::create()));
        }
    }
    if (auto* hidden = list->getChildByTag(TAG_HIDDEN_PICTURE + area)) {
        hidden->runAction(engine::Sequence::create(
            engine::DelayTime::create(2.5f), engine::FadeOut::create(0.5f),
            engine::CallFunc::create([] { AudioManager::getInstance()->playSE("congratulations2.mp3"); }),
            engine::RemoveSelf::create()));
    }
    for (int tag : {TAG_AREA_INCOME + area, TAG_AREA_NAME + area}) {
        if (auto* label = list->getChildByTag(tag)) {
            label->runAction(
                engine::Sequence::create(engine::DelayTime::create(3), engine::FadeIn::create(0.5f)));
        }
    }
    if (auto* count = list->getChildByTag(TAG_AREA_COUNT + area)) {
        count->runAction(
            engine::Sequence::create(engine::DelayTime::create(3), engine::FadeIn::create(0.5f),
                                     engine::CallFunc::create([this, area] { showMonster(area); })));
    }

    // From the third area on, the area's story chapter counts as unlocked at once and plays over the
    // screen when the opening is over.
    if (area >= 2) {
        char file[64];
        std::snprintf(file, sizeof file, "plist/_e_%02d_%s.plist", area + 1, _translate->getLocale().c_str());
        const int key = _data->getStoryKey(file);
        if (key >= 0) {
            _data->setShowStoryDate(key);
        }
        runAction(engine::Sequence::create(engine::DelayTime::create(STORY_DELAY_SECONDS),
                                           engine::CallFunc::create([this, name = std::string(file)] {
                                               auto* story = Scenario::create();
                                               if (!story) {
                                                   return;
                                               }
                                               story->loadFile(name);
                                               addChild(story, TAG_WINDOW, TAG_WINDOW);
                                               story->start();
                                           })));
    }
}
