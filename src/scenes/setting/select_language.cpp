/*
 * Shows a window with two language rows and applies a choice in two stages. A tap writes the
 * language code to the player data and redraws the marks; closing, by button or back key, compares
 * that code with the one remembered at opening and reloads names, texts and pictures only if they
 * differ. Both ways out lead to the settings screen. The visible size and origin must be read
 * before the window is built, since its layout is computed from them.
 */
#include "scenes/setting/select_language.h"

#include "scenes/scene_flow.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "scenes/common/window_parts.h"
#include "scenes/setting/setting.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

namespace {

constexpr float WINDOW_WIDTH = 550;
constexpr float WINDOW_HEIGHT = 500;
constexpr int TEXT_SIZE = 36;
constexpr float ROW_WIDTH = 400;
constexpr float ROW_HEIGHT = 50;
// The rows stand this far above and below the centre. With a row height of 50 the touch areas run
// from 25 to 75 on either side, leaving a gap of 50 between them.
constexpr float ROW_OFFSET = 50;
constexpr float NAME_X = -170;
constexpr float MARK_X = 170;
const engine::Color4B BACKDROP_DIM(0, 0, 0, 150);

}  // namespace

engine::Scene* SelectLanguage::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = SelectLanguage::create()) {
        scene->addChild(layer);
    }
    return scene;
}

SelectLanguage* SelectLanguage::create() {
    return engine::createNode(new SelectLanguage());
}

bool SelectLanguage::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) {
            // The back key leaves as the close button does: a changed choice is applied.
            tapClose();
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    auto* director = engine::Director::getInstance();
    _visibleSize = director->getVisibleSize();
    _winSize = director->getWinSize();
    _origin = director->getVisibleOrigin();
    // Read before a row can be tapped, since tapRow overwrites the stored code that tapClose
    // compares with this one.
    _languageType = DataManager::getInstance()->getLanguageType();

    showWindow();
    return true;
}

void SelectLanguage::showWindow() {
    const engine::Vec2 centre(_origin.x + _visibleSize.width / 2, _origin.y + _visibleSize.height / 2);
    // The settings screen it was opened from, dimmed, rather than a black that merges with the
    // window's bars.
    const std::string backdrop = "system_bg_" + TranslateManager::getInstance()->getLocale() + ".png";
    if (auto* background = engine::Sprite::create(backdrop)) {
        background->setAnchorPoint(engine::Vec2(0.5f, 0));
        // The anchor is the bottom middle, so subtracting the height puts the picture's top edge
        // at the top of the visible area; a taller picture runs off the bottom.
        background->setPosition(centre.x,
                                _origin.y + _visibleSize.height - background->getContentSize().height);
        addChild(background);
    }
    addChild(engine::LayerColor::create(BACKDROP_DIM));
    window_parts::addFrame(this, centre, WINDOW_WIDTH, WINDOW_HEIGHT);
    window_parts::addButton(
        this, "batsu.png", centre + engine::Vec2(260, 245), [this](engine::Ref*) { tapClose(); }, true);
    window_parts::addText(this, "LANGUAGE SELECTION", TEXT_SIZE, centre + engine::Vec2(0, 200));
    window_parts::addPicture(this, "sen.png", centre + engine::Vec2(0, 150));

    auto addRow = [this, &centre](const char* key, float dy, int languageType) {
        window_parts::addKeyText(this, key, TEXT_SIZE, centre + engine::Vec2(NAME_X, dy),
                                 engine::Vec2(0, 0.5f));
        // A sprite made without a picture gets its size from the texture rectangle, which gives
        // the row a touch area of 400 by 50; opacity 0 keeps it unseen. The normal and selected
        // states each need a sprite of their own.
        auto invisible = [] {
            auto* sprite = engine::Sprite::create();
            sprite->setTextureRect(engine::Rect(0, 0, ROW_WIDTH, ROW_HEIGHT));
            sprite->setOpacity(0);
            return sprite;
        };
        auto* row = engine::MenuItemSprite::create(
            invisible(), invisible(), [this, languageType](engine::Ref*) { tapRow(languageType); });
        row->setPosition(centre + engine::Vec2(0, dy));
        auto* menu = engine::Menu::create(row);
        menu->setPosition(0, 0);
        addChild(menu);
    };
    addRow("lang_zh-tw", ROW_OFFSET, TranslateManager::LANGUAGE_ZH_TW);
    addRow("lang_ja", -ROW_OFFSET, TranslateManager::LANGUAGE_JA);

    showCheck();
}

void SelectLanguage::showCheck() {
    // The old marks go first, or each tap would stack another pair under the same tags. On the
    // first call there are none to remove.
    removeChildByTag(TAG_CHINESE_MARK);
    removeChildByTag(TAG_JAPANESE_MARK);
    const engine::Vec2 centre(_origin.x + _visibleSize.width / 2, _origin.y + _visibleSize.height / 2);
    const int current = DataManager::getInstance()->getLanguageType();
    auto addMark = [this, &centre, current](float dy, int tag, int languageType) {
        auto* mark = engine::Sprite::createWithSpriteFrameName("system_language.png");
        mark->setPosition(centre + engine::Vec2(MARK_X, dy));
        // An unknown code marks neither language. The other language's mark is not shown: a dark
        // tick would read as a second choice.
        mark->setColor(current == languageType ? CURRENT_TINT : OTHER_TINT);
        mark->setVisible(current == languageType);
        addChild(mark, 0, tag);
    };
    addMark(ROW_OFFSET, TAG_CHINESE_MARK, TranslateManager::LANGUAGE_ZH_TW);
    addMark(-ROW_OFFSET, TAG_JAPANESE_MARK, TranslateManager::LANGUAGE_JA);
}

void SelectLanguage::tapRow(int languageType) {
    DataManager::getInstance()->setLanguageType(languageType);
    showCheck();
}

void SelectLanguage::tapClose() {
    AudioManager::getInstance()->playSE("btn.mp3");
    const int current = DataManager::getInstance()->getLanguageType();
    // Tapping the other language and then the first one again leaves the codes equal, so nothing
    // is reloaded.
    if (current != _languageType) {
        applyLanguage(current);
    }
    // Comes after the reload, because the settings screen reads its texts while it is being built.
    SceneFlow::backToSettings();
}

void SelectLanguage::applyLanguage(int languageType) {
    DataManager* data = DataManager::getInstance();
    // The loaders below take no language argument, so the new code is stored before they run.
    data->setLanguageType(languageType);
    data->loadNamedict();
    data->save();
    TranslateManager* translate = TranslateManager::getInstance();
    translate->load();
    translate->loadImg();
}
