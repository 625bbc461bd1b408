#include "scenes/setting/setting.h"

#include "scenes/scene_flow.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/menu_item_toggle.h"
#include "engine/nodes/sprite.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/user_settings.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_scene.h"
#include "scenes/setting/select_language.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

namespace {

constexpr int SELECT_LABEL_SIZE = 36;
constexpr float SELECT_LABEL_ROTATION = -3;
const engine::Color4B SELECT_LABEL_COLOUR(60, 24, 110, 255);
// The three switches' right edges, one above the other, right of the window's centre.
constexpr float SWITCH_X = 260;
// The back button's top right corner: inside the screen's right edge, under the language panel.
constexpr float BACK_MARGIN = 20;
constexpr float BACK_DEPTH = 720;

int storedValue(const char* key) {
    // The second argument is the value for an absent key. As 1 passes both tests in
    // showSwitches(), a switch that was never touched shows as on.
    return engine::platform::getUserSettings().getInteger(key, 1);
}

void store(const char* key, int value) {
    auto& settings = engine::platform::getUserSettings();
    settings.setInteger(key, value);
    // Flushed with each change, so a choice does not wait for some later write.
    settings.flush();
}

// Puts `item` in a menu of its own at (0, 0), added to `parent` with `z` as its z-order and tag.
void addMenu(engine::Node* parent, engine::MenuItem* item, int z) {
    auto* menu = engine::Menu::create(item);
    // With the menu at the origin, the item's position can be given in the parent's coordinates.
    menu->setPosition(0, 0);
    parent->addChild(menu, z, z);
}

}  // namespace

engine::Scene* Setting::createScene() {
    auto* scene = engine::Scene::create();
    // Without a layer the scene is still returned, only empty.
    if (auto* layer = Setting::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Setting* Setting::create() {
    return engine::createNode(new Setting());
}

bool Setting::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    auto* keys = engine::EventListenerKeyboard::create();
    // backToGame() is static, so the handler captures nothing and holds no pointer to this layer.
    keys->onKeyReleased = [](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) {
            backToGame();
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    auto* director = engine::Director::getInstance();
    // These three must be filled before the first show method runs, since top(), centreX() and the
    // switches' positions are computed from them.
    _visibleSize = director->getVisibleSize();
    _winSize = director->getWinSize();
    _origin = director->getVisibleOrigin();

    showBackground();
    showBackBtn();
    showSwitches();
    showFooter();
    showLanguageBtn();
    return true;
}

engine::MenuItemToggle* Setting::getSwitch(const char* key) const {
    // Made a std::string so that == compares the characters; two const char pointers would be
    // compared by address. `key` must not be null. Until showSwitches() has run, the result is
    // null for the three known keys as well.
    const std::string name = key;
    if (name == PUSH_KEY) {
        return _push;
    }
    if (name == SOUND_KEY) {
        return _sound;
    }
    if (name == SE_KEY) {
        return _se;
    }
    return nullptr;
}

void Setting::showBackground() {
    // The locale picks the picture: "ja", for example, gives "system_bg_ja.png". If no sprite can
    // be made from the file, the screen does without a background and the rest is still built.
    const std::string file = "system_bg_" + TranslateManager::getInstance()->getLocale() + ".png";
    auto* background = engine::Sprite::create(file);
    if (!background) {
        return;
    }
    background->setAnchorPoint(engine::Vec2(0.5f, 0));
    // The anchor is the middle of the bottom edge, so going down from top() by the picture's own
    // height makes the upper edges meet. With top() at 1000 and a height of 900, the bottom edge
    // lies at 100.
    background->setPosition(centreX(), top() - background->getContentSize().height);
    addChild(background, TAG_BACKGROUND, TAG_BACKGROUND);
}

void Setting::showBackBtn() {
    auto* normal = engine::Sprite::createWithSpriteFrameName("system_b_re.png");
    auto* selected = engine::Sprite::createWithSpriteFrameName("system_b_re.png");
    selected->setScale(0.95f);
    selected->setColor(engine::Color3B::GRAY);
    auto* item = engine::MenuItemSprite::create(normal, selected, [](engine::Ref*) {
        AudioManager::getInstance()->playSE("btn.mp3");
        backToGame();
    });
    item->setAnchorPoint(engine::Vec2(1, 1));
    // Below the language panel: higher up it would cover the language bar's title.
    item->setPosition(_origin.x + _visibleSize.width - BACK_MARGIN, top() - BACK_DEPTH);
    addMenu(this, item, TAG_MENU);
}

void Setting::showSwitches() {
    const float cw = _origin.x + _winSize.width / 2;
    auto makeSwitch = [this](engine::MenuItem::Callback callback, bool on, const engine::Vec2& position) {
        auto picture = [](const char* frame) {
            return engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(frame), nullptr);
        };
        auto* toggle = engine::MenuItemToggle::createWithCallback(
            std::move(callback), picture("system_b_off.png"), picture("system_b_on.png"));
        toggle->setSelectedIndex(on ? 1 : 0);
        toggle->setAnchorPoint(engine::Vec2(1, 0));
        toggle->setPosition(position);
        auto* menu = engine::Menu::create(toggle);
        menu->setPosition(0, 0);
        addChild(menu);
        return toggle;
    };
    // Notifications count as wanted for any value but 0; music and effects sound only at exactly 1.
    _push = makeSwitch([this](engine::Ref*) { tapPush(); }, storedValue(PUSH_KEY) != 0,
                       engine::Vec2(cw + SWITCH_X, top() - 205));
    _sound = makeSwitch([this](engine::Ref*) { tapSound(); }, storedValue(SOUND_KEY) == 1,
                        engine::Vec2(cw + SWITCH_X, top() - 310));
    _se = makeSwitch([this](engine::Ref*) { tapSe(); }, storedValue(SE_KEY) == 1,
                     engine::Vec2(cw + SWITCH_X, top() - 415));
}

void Setting::showFooter() {
    auto* footer = engine::Sprite::createWithSpriteFrameName("system_footer_l.png");
    footer->setAnchorPoint(engine::Vec2(0, 0.5f));
    footer->setPosition(-_origin.x, top() - 563);
    addChild(footer);
    auto* select = engine::Sprite::createWithSpriteFrameName("system_footer_l_select.png");
    select->setPosition(centreX(), top() - 642);
    addChild(select);
}

void Setting::showLanguageBtn() {
    auto picture = [] {
        auto* button = engine::Sprite::createWithSpriteFrameName("system_b_select.png");
        const engine::Size size = button->getContentSize();
        if (auto* label = TranslateManager::getInstance()->getLabel(
                TranslateManager::getInstance()->getString("select"), SELECT_LABEL_SIZE)) {
            label->setPosition(size.width / 2, size.height / 2);
            label->setRotation(SELECT_LABEL_ROTATION);
            // Dark on the light purple: white would read at about 2.3:1.
            label->setTextColor(SELECT_LABEL_COLOUR);
            button->addChild(label);
        }
        return button;
    };
    auto* item = engine::MenuItemSprite::create(picture(), picture(), [](engine::Ref*) {
        AudioManager::getInstance()->playSE("btn.mp3");
        SceneFlow::toLanguageSelection();
    });
    item->setPosition(centreX() + 140, top() - 635);
    addMenu(this, item, TAG_MENU);
}

// Each switch's picture has already moved on when its handler runs: the new picture is the value
// stored, so the picture and the setting always agree.
void Setting::tapPush() {
    AudioManager::getInstance()->playSE("btn.mp3");
    // Stored before the rescheduling below, which depends on whether notifications are wanted and
    // so has to find the new value.
    store(PUSH_KEY, static_cast<int>(_push->getSelectedIndex()));
    // Cancels every pending notification, and schedules them anew only while they are wanted.
    DataManager* data = DataManager::getInstance();
    data->setLocalNotification(data->getNextPrincessTime());
}

void Setting::tapSound() {
    AudioManager::getInstance()->playSE("btn.mp3");
    AudioManager* audio = AudioManager::getInstance();
    if (_sound->getSelectedIndex() == 0) {
        audio->stopBGM();
        store(SOUND_KEY, 0);
        return;
    }
    // Stored before the music is asked for, since music sounds only while the setting is exactly
    // 1.
    store(SOUND_KEY, 1);
    // The castle screen's music from its beginning. Any other track (a visitor's) gives way to it and
    // leaves it the current track; a running fever plays its own track instead, also from its start.
    if (audio->getCurrentBGM() == AudioManager::BGM) {
        audio->restartBGM();
    } else {
        audio->playBGM(AudioManager::BGM);
    }
}

void Setting::tapSe() {
    store(SE_KEY, static_cast<int>(_se->getSelectedIndex()));
    // After the store: turning effects on clicks, turning them off is silent.
    AudioManager::getInstance()->playSE("btn.mp3");
}

void Setting::backToGame() {
    SceneFlow::backFromSettings();
}
