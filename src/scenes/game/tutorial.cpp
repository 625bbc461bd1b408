#include "scenes/game/tutorial.h"

#include <cstdio>

#include "characters/devil.h"
#include "characters/flight_route.h"
#include "characters/hero.h"
#include "characters/princess.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/ui/scroll_view.h"
#include "engine/scene/director.h"
#include "scenes/common/modal.h"
#include "scenes/common/ui.h"
#include "scenes/game/game.h"
#include "scenes/game/windows/login_bonus_window.h"
#include "services/audio_manager.h"
#include "services/native_code_launcher.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"
#include "state/tutorial_state.h"
#include "story/scenario.h"

// The end of the tutorial is defined in two places; if the values drifted apart, code testing one
// would disagree with code testing the other, so the build stops instead.
static_assert(tutorial_state::FINISHED == DataManager::TUTORIAL_FINISHED);

namespace {

constexpr float BLINK_SECONDS = 0.5f;
// Closing a window takes two of these steps, 0.2 seconds in all.
constexpr float WINDOW_CLOSE_STEP_SECONDS = 0.1f;
constexpr float REWARD_SLIDE_SECONDS = 0.3f;
constexpr float REWARD_WAIT_SECONDS = 1.0f;

// The centre and the upper and right edges of the visible rectangle, with its origin already added
// in, so positions derived from them hold even when the rectangle does not start at 0.
struct Screen {
    float centreX;
    float centreY;
    float top;
    float right;
};

Screen screen() {
    const auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    return {origin.x + size.width / 2, origin.y + size.height / 2, origin.y + size.height,
            origin.x + size.width};
}

// Null when the scroll view is missing or the node under its tag is of another type; callers test
// for it.
engine::ui::ScrollView* areaScroll(Game& game) {
    return dynamic_cast<engine::ui::ScrollView*>(game.getChildByTag(Game::TAG_AREA_SCROLL));
}

// The list is a child of the scroll view, not of the game, so it takes two lookups. Null when
// either is missing.
engine::Node* areaList(Game& game) {
    auto* scroll = areaScroll(game);
    return scroll ? scroll->getChildByTag(Game::TAG_AREA_LIST) : nullptr;
}

// Undoes a lock on a menu: taps work again and white removes any colour tint. A null node, or one
// that is not a menu, fails the cast and is passed over.
void unlockMenu(engine::Node* node) {
    if (auto* menu = dynamic_cast<engine::Menu*>(node)) {
        menu->setEnabled(true);
        menu->setColor(engine::Color3B::WHITE);
    }
}

}  // namespace

// The tutorial pictures are kept per language: with the locale "en" the folder is tutorial_en/.
std::string Tutorial::pictureFolder() {
    return "tutorial_" + TranslateManager::getInstance()->getLocale() + "/";
}

// A state without a case here is one of waiting and falls through to the default. One example is
// TAPPING, which Game::showTapNum ends at the fifteenth castle tap. A new step must raise the
// state itself or bear being repeated at the following polls.
void Tutorial::poll() {
    DataManager* data = DataManager::getInstance();
    const Screen view = screen();
    switch (data->getTutorialState()) {
        case tutorial_state::START_OPENING_STORY:
            playScenario("plist/_tutorial00_%s.plist");
            data->incTutorialState();
            break;
        case tutorial_state::SHOW_TAP_HINT:
            addPointer(false, view.centreX, view.top - 350);
            showTutorialWindow("tutorial_w_01.png");
            data->incTutorialState();
            break;
        case tutorial_state::SHOW_RELEASE_HINT:
            removePointer(false);
            showTutorialWindow("tutorial_w_02.png");
            data->incTutorialState();
            break;
        case tutorial_state::POINT_AT_FIRST_AREA:
            // The position is in the list's own coordinates, with y growing upwards. Twelve rows
            // of 212 make 2544, so 2344 lies in the top row, which spans 2332 to 2544.
            addPointer(true, view.right - 80, Game::LIST_HEIGHT - 200);
            data->incTutorialState();
            break;
        case tutorial_state::FIRST_RELEASE_DONE:
            // Raised before the pause begins, since a poll during the pause would otherwise start
            // a second hero. The delayed action in showHeroLater raises it once more.
            data->incTutorialState();
            removePointer(true);
            showHeroLater();
            break;
        case tutorial_state::SHOW_HERO_WINDOW:
            showTutorialWindow("tutorial_w_03.png");
            data->incTutorialState();
            break;
        case tutorial_state::SHOW_FIELD_WINDOW:
            showTutorialWindow("tutorial_w_04.png");
            data->incTutorialState();
            break;
        case tutorial_state::SHOW_DEVIL_HINT:
            showTutorialWindow("tutorial_w_05.png");
            data->incTutorialState();
            break;
        case tutorial_state::DEVIL:
            // Again at every poll until one is on the field.
            callDevil();
            break;
        case tutorial_state::SHOW_DEVIL_DONE_WINDOW:
            // Brings back the usual music after callDevil changed it to the battle piece.
            AudioManager::getInstance()->playBGM("bgm.mp3");
            showTutorialWindow("tutorial_w_06.png");
            data->incTutorialState();
            break;
        case tutorial_state::POINT_AT_SECOND_AREA:
            // The second row has to be in view before the pointer is put on it: 2544 - 420 is
            // 2124, just inside that row's span of 2120 to 2332.
            scrollAreaList(0.1f);
            addPointer(true, view.right - 80, Game::LIST_HEIGHT - 420);
            data->incTutorialState();
            break;
        case tutorial_state::SECOND_RELEASE_DONE: {
            // This first raise keeps later polls from queuing the pause again; the second one,
            // after the pause, lets the tutorial go on.
            data->incTutorialState();
            removePointer(true);
            _game.runAction(
                engine::Sequence::create(engine::DelayTime::create(RELEASE_PAUSE_SECONDS),
                                         engine::CallFunc::create([data] { data->incTutorialState(); })));
            break;
        }
        case tutorial_state::SHOW_PRINCESS_HINT:
            // She comes before the window that speaks of her: its OK may be tapped in the very next
            // frame, and the step after it waits for a tap on her.
            callPrincess();
            showTutorialWindow("tutorial_w_08.png");
            data->incTutorialState();
            break;
        case tutorial_state::PRINCESS_HINT_WINDOW:
        case tutorial_state::PRINCESS:
            // Whatever took her off the field, the step that waits for her brings her back.
            callPrincess();
            break;
        case tutorial_state::SHOW_PRINCESS_DONE_WINDOW:
            AudioManager::getInstance()->playBGM("bgm.mp3");
            showTutorialWindow("tutorial_w_09.png");
            data->incTutorialState();
            break;
        case tutorial_state::SHOW_LAST_HINT:
            showTutorialWindow("tutorial_w_10.png");
            data->incTutorialState();
            break;
        case tutorial_state::START_CLOSING_STORY:
            playScenario("plist/_tutorial01_%s.plist");
            data->incTutorialState();
            break;
        case tutorial_state::SHOW_REWARD:
            showReward();
            data->incTutorialState();
            break;
        case tutorial_state::FINISH:
            finish();
            break;
        default:
            break;
    }
}

// Shows one picture with an OK button. The state rises twice around it: poll raises it when the
// window is shown, and the button raises it when the window is dismissed.
void Tutorial::showTutorialWindow(const std::string& name) {
    auto* window = Modal::create();
    if (!window) {
        return;
    }
    const Screen view = screen();
    auto* picture = engine::Sprite::create(pictureFolder() + name);
    picture->setPosition(view.centreX, view.centreY + 100);
    window->addChild(picture);

    auto* ok = UI::createButton("btn_ok.png", [] {});
    // The window has not been added to the game yet, so returning here leaves no window on screen
    // that could not be closed.
    if (!ok) {
        return;
    }
    ok->setCallback([window](engine::Ref*) {
        // The first tap closes the window; later taps while it shrinks must not raise the state again.
        if (!window->beginClosing()) {
            return;
        }
        AudioManager::getInstance()->playSE("btn.mp3");
        // The window first flattens to a tenth of its height, then narrows to a tenth of its
        // width, and is then removed.
        window->runAction(engine::Sequence::create(
            engine::ScaleTo::create(WINDOW_CLOSE_STEP_SECONDS, 1.0f, 0.1f),
            engine::ScaleTo::create(WINDOW_CLOSE_STEP_SECONDS, 0.1f, 0.1f), engine::RemoveSelf::create()));
        // Raised at the tap and not after the shrinking, so the next step may begin while this
        // window is still closing.
        DataManager::getInstance()->incTutorialState();
    });
    // The back key does what the only button does.
    window->setDismissAction([ok] { ok->activate(); });
    ok->setPosition(view.centreX, view.centreY - 185);
    auto* menu = engine::Menu::create(ok);
    menu->setPosition(0, 0);
    window->addChild(menu);
    _game.addChild(window, Game::TAG_WINDOW, Game::TAG_WINDOW);
}

// The format must hold exactly one %s, which takes the locale: "en" turns the opening story's
// format into plist/_tutorial00_en.plist. The story is loaded and added to the game before it
// starts.
void Tutorial::playScenario(const char* fileFormat) {
    auto* scenario = Scenario::create();
    if (!scenario) {
        return;
    }
    char name[64];
    std::snprintf(name, sizeof name, fileFormat, TranslateManager::getInstance()->getLocale().c_str());
    scenario->loadFile(name);
    _game.addChild(scenario, Scenario::TAG, Scenario::TAG);
    scenario->start();
}

// The coordinates are those of the chosen parent. Inside the area list the pointer scrolls along
// with the rows; on the game it stays in place.
void Tutorial::addPointer(bool inAreaList, float x, float y) {
    engine::Node* parent = inAreaList ? areaList(_game) : &_game;
    if (!parent) {
        return;
    }
    auto* pointer = engine::Sprite::create(POINTER_PICTURE);
    pointer->setPosition(x, y);
    // Half a second visible and half a second hidden, repeated until the pointer is removed.
    pointer->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(BLINK_SECONDS), engine::Hide::create(),
                                 engine::DelayTime::create(BLINK_SECONDS), engine::Show::create())));
    parent->addChild(pointer, TAG_POINTER, TAG_POINTER);
}

// Needs the same flag as the addPointer call it undoes, because the tag is looked up among the
// direct children of one parent.
void Tutorial::removePointer(bool inAreaList) {
    engine::Node* parent = inAreaList ? areaList(_game) : &_game;
    if (parent) {
        parent->removeChildByTag(TAG_POINTER);
    }
}

// Moves the list to a fraction of its scroll range, 0 being the top and 1 the bottom. If the
// lowest offset is -1944, a fraction of 0.1 gives -1944 * 0.9 = -1749.6. The horizontal offset is
// kept.
void Tutorial::scrollAreaList(float fractionFromTop) {
    if (auto* scroll = areaScroll(_game)) {
        // The container sits lowest when the list shows its top, and at 0 when it shows its bottom.
        const float topY = scroll->getMinContainerOffset().y;
        scroll->setContentOffset(engine::Vec2(scroll->getContentOffset().x, topY * (1 - fractionFromTop)));
    }
}

void Tutorial::showHeroLater() {
    Game* game = &_game;
    const Screen view = screen();
    // The delayed call holds the game pointer and a copy of the screen measures instead of this,
    // so it does not need the Tutorial object to live until the pause is over.
    game->runAction(engine::Sequence::create(engine::DelayTime::create(RELEASE_PAUSE_SECONDS),
                                             engine::CallFunc::create([game, view] {
                                                 if (auto* hero = Hero::create()) {
                                                     hero->setPosition(view.centreX - 180, view.top - 406);
                                                     hero->move();
                                                     game->addChild(hero, Game::TAG_HERO, Game::TAG_HERO);
                                                 }
                                                 // Outside the test for the hero, so the tutorial
                                                 // goes on even if none could be created.
                                                 DataManager::getInstance()->incTutorialState();
                                             })));
}

void Tutorial::callDevil() {
    if (_game.getChildByTag(Game::TAG_VISITOR)) {
        return;
    }
    AudioManager::getInstance()->playBGM("enemy_battle.mp3");
    if (auto* devil = Devil::create()) {
        const Screen view = screen();
        devil->setPosition(view.right, view.top - FLIGHT_HIGHEST_BELOW_TOP);
        _game.addChild(devil, Game::TAG_VISITOR, Game::TAG_VISITOR);
        devil->tutorialMove();
    }
}

// Follows the same rule as callDevil: one visitor at a time, and the music changes only when a new
// one is called.
void Tutorial::callPrincess() {
    if (_game.getChildByTag(Game::TAG_VISITOR)) {
        return;
    }
    AudioManager::getInstance()->playBGM("enemy_battle.mp3");
    if (auto* princess = Princess::create()) {
        const Screen view = screen();
        princess->setPosition(view.centreX - 100, view.top - 250);
        _game.addChild(princess, Game::TAG_VISITOR, Game::TAG_VISITOR);
        // Her tutorial visit has no end: a princess who left with the coins unasked would leave the
        // tutorial waiting for her for good.
        princess->tutorialMove();
    }
}

void Tutorial::showReward() {
    auto* reward = engine::Sprite::create(pictureFolder() + "tutorial_c_03.png");
    reward->setAnchorPoint(engine::Vec2(1, 1));
    reward->setPosition(0, screen().top - 200);
    const engine::Vec2 slide(reward->getContentSize().width, 0);
    reward->runAction(engine::Sequence::create(
        engine::CallFunc::create([] { AudioManager::getInstance()->playSE("congratulations.mp3"); }),
        engine::MoveBy::create(REWARD_SLIDE_SECONDS, slide), engine::DelayTime::create(REWARD_WAIT_SECONDS),
        engine::MoveBy::create(REWARD_SLIDE_SECONDS, slide), engine::CallFunc::create([] {
            DataManager* data = DataManager::getInstance();
            data->addCoinNum(REWARD_COINS);
            data->resetNextPrincessTime();
            data->save();
            data->incTutorialState();
        }),
        engine::RemoveSelf::create()));
    _game.addChild(reward, Game::TAG_VISITOR, Game::TAG_VISITOR);
}

void Tutorial::finish() {
    DataManager* data = DataManager::getInstance();
    NativeCodeLauncher::sendView("tutorialend");
    // Offered whether or not today's bonus was already taken.
    LoginBonusWindow::show(&_game);
    if (auto* bar = _game.getChildByTag(Game::TAG_BAR)) {
        for (int tag : {UI::TAG_SHOP_BUTTON, UI::TAG_RECORD_BUTTON, UI::TAG_RECOMMEND_BUTTON}) {
            unlockMenu(bar->getChildByTag(tag));
        }
    }
    unlockMenu(_game.getChildByTag(Game::TAG_SETTING_BUTTON));
    data->incTutorialState();
    data->resetNextPrincessTime();
    data->save();
}
