/*
 * Assembles the castle screen and drives it frame by frame. init() adds the header, bar,
 * backgrounds, area list and buttons, and update() then handles reward windows, the tutorial,
 * income labels, walkers, visitors and coins. Lasting state sits in DataManager, while parts of
 * the screen find each other by child tags that also serve as z-orders. A child tagged TAG_WINDOW
 * holds back return panels and new visitors until it is gone. The data is saved when the Back key
 * quits and when the layer exits.
 */
#include "scenes/game/game.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "characters/coin.h"
#include "characters/devil.h"
#include "characters/flight_route.h"
#include "characters/hero.h"
#include "characters/monster.h"
#include "characters/owl.h"
#include "characters/princess.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/menu_item_toggle.h"
#include "engine/nodes/sprite.h"
#include "engine/platform/user_settings.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "scenes/common/header.h"
#include "scenes/common/modal.h"
#include "scenes/common/ui.h"
#include "scenes/game/tazu_banner.h"
#include "scenes/game/tutorial.h"
#include "scenes/game/windows/login_bonus_window.h"
#include "scenes/game/windows/movie_window.h"
#include "scenes/game/windows/reward_window.h"
#include "scenes/game/windows/tazu_popup_window.h"
#include "scenes/game/windows/welcome_back_window.h"
#include "scenes/scene_flow.h"
#include "services/audio_manager.h"
#include "services/native_code_launcher.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"
#include "state/tutorial_state.h"

namespace {

constexpr float TUTORIAL_POLL_SECONDS = 0.3f;
constexpr float WALKER_SECONDS = 0.3f;
// Walkers set off one behind another; each keeps to one of a few lanes a little above or below the
// path, at one of a few sizes (the two cycles run out of step), so that a crowd of one monster reads
// as a crowd and not as one picture repeated.
constexpr float WALKER_LANES[] = {0, -14, 8, -6, 14};
constexpr float WALKER_SIZES[] = {1.0f, 0.82f, 0.92f};
constexpr float OWL_RETRY_SECONDS = 10;

// The cast gives null for a missing child or one that is not a menu, so both are passed over.
// Colour cascading is switched on so that the grey reaches the items inside the menu.
void lockMenu(engine::Node* menu) {
    if (auto* locked = dynamic_cast<engine::Menu*>(menu)) {
        locked->setEnabled(false);
        locked->setColor(engine::Color3B::GRAY);
        locked->setCascadeColorEnabled(true);
    }
}

}  // namespace

// If the layer cannot be made, the scene is still returned, just empty.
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
    if (!engine::Layer::init()) {
        return false;
    }
    _translate = TranslateManager::getInstance();
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) {
            onBackKey();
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
    // Runs for each castle screen that is built, so coming back from another screen counts as
    // well.
    _data->incStartNum();

    _header = Header::create();
    if (_header) {
        _header->showCoinNum();
        _header->showAddNum();
        addChild(_header, TAG_HEADER, TAG_HEADER);
    }

    // The order matters: showAreaUIVer reads the heights of the bar and of the top background, and
    // showDummyBtn takes its size from that background. The monsters follow further down because
    // they are added to the area list.
    showUI();
    showMain();
    showMainCastle();
    showAreaUIVer();
    showDummyBtn();
    showSettingBtn();
    scheduleUpdate();
    for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
        showMonster(area);
    }
    if (_data->loginBonus()) {
        showLoginBonusWindow();
    }
    showAnimationOnOffBtn();
    showTazuAd();
    showTazuPopupWindow();
    NativeCodeLauncher::initMovie();
    return true;
}

// Back closes the top window if there is one, is ignored while a story or cut-in runs, and
// otherwise saves and quits.
void Game::onBackKey() {
    // Windows share one tag and z-order; the one added last is drawn on top.
    engine::Node* top = nullptr;
    // The loop runs to the end on purpose, so that the last child with the tag wins.
    for (engine::Node* child : getChildren()) {
        if (child->getTag() == TAG_WINDOW) {
            top = child;
        }
    }
    // A window that is already closing still uses up the key, so a quick second press does not
    // quit the game.
    if (auto* window = dynamic_cast<Modal*>(top)) {
        if (!window->isClosing()) {
            window->dismiss();
        }
        return;
    }
    // A story, or a visitor's cut-in that is still to settle its coins, is let run.
    if (top || getChildByTag(Visitor::TAG_DIM)) {
        return;
    }
    _data->save();
    SceneFlow::quit();
}

void Game::showUI() {
    auto* bar = UI::create();
    if (!bar) {
        return;
    }
    bar->showGameBtn();
    // The castle's own entry is a plain picture on this screen, so the other three are all there
    // is to lock.
    if (_data->getTutorialState() <= tutorial_state::LAST_LOCKED_MENUS) {
        for (int tag : {UI::TAG_SHOP_BUTTON, UI::TAG_RECORD_BUTTON, UI::TAG_RECOMMEND_BUTTON}) {
            lockMenu(bar->getChildByTag(tag));
        }
    }
    addChild(bar, TAG_BAR, TAG_BAR);
}

// Stacks the castle picture, the hero's backdrop and its shadow, then adds the hero once the
// tutorial allows walkers. The height of the castle picture fixes where the backdrop stands, so it
// is made first.
void Game::showMain() {
    const float centre = centreX();
    auto* background = engine::Sprite::create(_data->getCastleLv() == 5 ? "top_bg_1.png" : "top_bg_0.png");
    background->setAnchorPoint(engine::Vec2(0.5f, 1));
    background->setPosition(centre, top());
    addChild(background, TAG_TOP_BACKGROUND, TAG_TOP_BACKGROUND);
    const float backgroundHeight = background->getContentSize().height;

    // The hero's backdrop is drawn from 1 and the number (index + 1) of every area with monsters.
    std::vector<int> backdrops{1};
    for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
        if (_data->getAreaNum(area) >= 1) {
            backdrops.push_back(area + 1);
        }
    }
    // Shuffles and uses the first entry. Area 0 adds a second 1, which makes that backdrop
    // likelier: with monsters in areas 0 and 2 the list is {1, 1, 3}, and number 1 comes up two
    // times in three.
    for (size_t i = backdrops.size(); i > 1; --i) {
        std::swap(backdrops[i - 1], backdrops[_data->getRandom().next() % i]);
    }
    char name[32];
    std::snprintf(name, sizeof name, "top_hero_bg%02d.png", backdrops.front());
    const engine::Vec2 heroGround(centre, top() - backgroundHeight);
    auto* heroBackground = engine::Sprite::create(name);
    heroBackground->setAnchorPoint(engine::Vec2(0.5f, 0));
    heroBackground->setPosition(heroGround);
    // Shares its tag and z-order with the castle picture. It is added later and therefore drawn
    // over it.
    addChild(heroBackground, TAG_TOP_BACKGROUND, TAG_TOP_BACKGROUND);

    auto* shadow = engine::Sprite::createWithSpriteFrameName("top_hero_iwakage.png");
    shadow->setAnchorPoint(engine::Vec2(0.5f, 0));
    shadow->setPosition(heroGround);
    addChild(shadow, TAG_HERO_SHADOW, TAG_HERO_SHADOW);

    if (_data->getTutorialState() >= tutorial_state::FIRST_WITH_WALKERS) {
        if (auto* hero = Hero::create()) {
            hero->setPosition(centre - 180, top() - backgroundHeight + 60);
            hero->move();
            addChild(hero, TAG_HERO, TAG_HERO);
        }
    }
}

// Covers the top background with a transparent item whose tap does nothing. Called before showMain
// it would find no background and get a size of zero.
void Game::showDummyBtn() {
    auto* background = getChildByTag(TAG_TOP_BACKGROUND);
    const engine::Size size = background ? background->getContentSize() : engine::Size();
    // Makes a new sprite per call, because the normal and the pressed image must be two nodes.
    auto invisible = [&size] {
        auto* sprite = engine::Sprite::create();
        sprite->setTextureRect(engine::Rect(0, 0, size.width, size.height));
        sprite->setOpacity(0);
        return sprite;
    };
    auto* item = engine::MenuItemSprite::create(invisible(), invisible(), [](engine::Ref*) {});
    item->setAnchorPoint(engine::Vec2(0.5f, 1));
    item->setPosition(centreX(), top());
    auto* menu = engine::Menu::create(item);
    menu->setPosition(0, 0);
    addChild(menu, TAG_DUMMY_BUTTON, TAG_DUMMY_BUTTON);
}

void Game::showSettingBtn() {
    auto* normal = engine::Sprite::createWithSpriteFrameName("top_bg_square.png");
    auto* selected = engine::Sprite::createWithSpriteFrameName("top_bg_square.png");
    selected->setScale(0.95f);
    selected->setColor(engine::Color3B::GRAY);
    auto* item = engine::MenuItemSprite::create(normal, selected, [](engine::Ref*) {
        AudioManager::getInstance()->playSE("btn.mp3");
        SceneFlow::toSettings();
    });
    item->setPosition(centreX() - 270, _visibleSize.height - 270);
    auto* menu = engine::Menu::create(item);
    menu->setPosition(0, 0);
    if (_data->getTutorialState() <= tutorial_state::LAST_LOCKED_MENUS) {
        lockMenu(menu);
    }
    addChild(menu, TAG_SETTING_BUTTON, TAG_SETTING_BUTTON);
}

// The toggle's state lives in the user settings and not in a member, so isAnimationOn() sees a tap
// the next time it is asked.
void Game::showAnimationOnOffBtn() {
    auto image = [](const char* frame) {
        auto* sprite = engine::Sprite::createWithSpriteFrameName(frame);
        sprite->setAnchorPoint(engine::Vec2(1, 1));
        return engine::MenuItemSprite::create(sprite, nullptr);
    };
    auto* toggle = engine::MenuItemToggle::createWithCallback(
        [](engine::Ref*) {
            AudioManager::getInstance()->playSE("btn.mp3");
            auto& settings = engine::platform::getUserSettings();
            // A missing value counts as 1, so the first tap stores 0. The stored value is flipped
            // without asking the toggle for its index, so the two must start out in step.
            settings.setInteger("animation", settings.getInteger("animation", 1) == 0 ? 1 : 0);
            settings.flush();
        },
        image("top_e_01.png"), image("top_e_00.png"));
    // Index 1 is the second image, "top_e_00.png", and stands for animation being on.
    toggle->setSelectedIndex(isAnimationOn() ? 1 : 0);
    toggle->setAnchorPoint(engine::Vec2(0, 1));
    toggle->setPosition(_origin.x, top() - 158);
    auto* menu = engine::Menu::create(toggle);
    menu->setPosition(0, 0);
    addChild(menu, TAG_ANIMATION_TOGGLE, TAG_ANIMATION_TOGGLE);
}

// Pending rewards come first, so a window they open is already in place when the return panels and
// visitors check for one.
void Game::update(float dt) {
    // A video watched to the end raised one of the reward flags; its result window shows now.
    RewardWindow::showPendingRewards(this);
    showReturnPanels();

    _tutorialTimer += dt;
    // The tutorial is polled a few times a second and not on each frame, and no longer once it is
    // finished.
    if (_data->getTutorialState() < tutorial_state::FINISHED && _tutorialTimer > TUTORIAL_POLL_SECONDS) {
        _tutorialTimer = 0;
        tutorial();
    }

    // The header's flag asks for new income texts. It is cleared after all rows are redrawn, or
    // the labels would be rewritten on each frame.
    if (_header && _header->isRedrawAddNum()) {
        for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
            redrawAreaAddNum(area);
        }
        _header->resetRedrawAddNum();
    }

    // The timer keeps running while no walker can be made (no area 0-10 holds a monster), so one
    // sets off as soon as there is.
    _walkerTimer += dt;
    if (_data->getTutorialState() >= tutorial_state::FIRST_WITH_WALKERS && _walkerTimer > WALKER_SECONDS) {
        if (auto* walker = Monster::create()) {
            addChild(walker, TAG_WALKER, TAG_WALKER);
            // Five lanes and three sizes share no factor, so a pairing comes back after 15
            // walkers. Walker 0 has lane 0 at size 1, while walker 5 has lane 0 again but at 0.92.
            // The counter is unsigned, so it wraps without harm.
            const unsigned n = _walkerNumber++;
            walker->setPosition(centreX() + 230, top() - 406 + WALKER_LANES[n % std::size(WALKER_LANES)]);
            walker->setScale(WALKER_SIZES[n % std::size(WALKER_SIZES)]);
            walker->move();
            _walkerTimer = 0;
        }
    }

    updateVisitors(dt);
    animFeverCoin();
    hideAreasOutOfView();
}

// Shows at most one panel per call.
void Game::showReturnPanels() {
    if (_data->getTutorialState() < tutorial_state::FINISHED) {
        // Nothing is credited before the first save; a report of the tutorial's time is not news.
        _data->takeOfflineReport();
        return;
    }
    // Neither notice is taken while a window is open, so both wait until it has gone.
    if (getChildByTag(TAG_WINDOW)) {
        return;
    }
    // A restored backup goes first. The offline report is not asked for in that frame and gets its
    // turn in a later one.
    if (const int64_t backupTime = _data->takeRestoredBackupTime()) {
        SaveRestoredWindow::show(this, backupTime);
    } else if (auto report = _data->takeOfflineReport()) {
        WelcomeBackWindow::show(this, *report);
    }
}

void Game::showLoginBonusWindow() {
    LoginBonusWindow::show(this);
}

void Game::showMovieWindow() {
    MovieWindow::show(this);
}

void Game::didCompleteShowMovie(int kind) {
    RewardWindow::show(this, kind);
}

void Game::showTazuAd() {
    TazuBanner::show(this);
}

void Game::showTazuPopupWindow() {
    TazuPopupWindow::show(this);
}

// A new Tutorial object is made for each poll, so nothing kept in its own members would last to
// the next one.
void Game::tutorial() {
    Tutorial(*this).poll();
}

void Game::showTutorialWindow(const std::string& name) {
    Tutorial(*this).showTutorialWindow(name);
}

// Switches off the monster layers of rows outside the view, so that they are not drawn. Areas
// without monsters have no layer and are passed over.
void Game::hideAreasOutOfView() {
    auto* list = areaList();
    if (!list) {
        return;
    }
    for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
        if (auto* monsters = list->getChildByTag(TAG_MONSTER_LAYER + area)) {
            monsters->setVisible(isVisibledArea(area));
        }
    }
}

// Lets in one visitor at a time: each branch looks for TAG_VISITOR again, so when both flags are
// up the princess comes and the devil waits. An open window stops everything here, the owl's timer
// included.
void Game::updateVisitors(float dt) {
    if (getChildByTag(TAG_WINDOW)) {
        return;
    }
    const bool finished = _data->getTutorialState() >= tutorial_state::FINISHED;
    if (finished && _data->getPrincessFlg() && !getChildByTag(TAG_VISITOR)) {
        spawnPrincess();
    }
    if (finished && _data->getDevilFlg() && !getChildByTag(TAG_VISITOR)) {
        spawnDevil();
    }
    _owlTimer += dt;
    // The timer keeps counting while the other conditions fail, so the owl may be tried as soon as
    // they are met.
    if (_data->isOpenedItem(2, 0) && _owlTimer > OWL_RETRY_SECONDS && finished && _data->getOwlFlg() &&
        !getChildByTag(TAG_VISITOR)) {
        // The timer restarts even if no movie is ready, which puts the next try more than 10 s
        // away. The owl's flag is reset only when a movie is ready, so a failed try does not use
        // it up.
        _owlTimer = 0;
        if (NativeCodeLauncher::isPreparedMovie()) {
            _data->resetOwlFlg();
            spawnOwl();
        }
    }
}

void Game::spawnPrincess() {
    if (auto* princess = Princess::create()) {
        addChild(princess, TAG_VISITOR, TAG_VISITOR);
        princess->setPosition(centreX() - 100, top() - 250);
        princess->move();
    }
}

void Game::spawnDevil() {
    if (auto* devil = Devil::create()) {
        addChild(devil, TAG_VISITOR, TAG_VISITOR);
        devil->setPosition(_origin.x + _visibleSize.width, top() - FLIGHT_HIGHEST_BELOW_TOP);
        devil->move();
    }
}

void Game::spawnOwl() {
    AudioManager::getInstance()->playBGM("item_bgm.mp3");
    // The devil's countdown belongs to the bar, so the delay has to be set there. Without a bar
    // this step is skipped.
    if (auto* bar = dynamic_cast<UI*>(getChildByTag(TAG_BAR))) {
        bar->waitDevilTime();
    }
    if (auto* owl = Owl::create()) {
        // The owl is given a way to open the movie window, so it needs no knowledge of this class.
        owl->setShowMovieWindow([this] { showMovieWindow(); });
        addChild(owl, TAG_VISITOR, TAG_VISITOR);
        owl->setPosition(_origin.x + _visibleSize.width, top() - FLIGHT_HIGHEST_BELOW_TOP);
        owl->move();
    }
}

// Adds one coin per frame while either fever flag is set, so the number of coins follows the frame
// rate.
void Game::animFeverCoin() {
    if (!isAnimationOn() || !(_data->getFeverFlg() || _data->getSnsFeverFlg())) {
        return;
    }
    auto* coin = Coin::create();
    if (!coin) {
        return;
    }
    addChild(coin, TAG_COIN, TAG_COIN);
    const auto width = static_cast<uint32_t>(_visibleSize.width);
    // The remainder keeps x between 0 and width - 1, and a width of 0 is caught first because a
    // remainder by zero is undefined.
    coin->setPosition(static_cast<float>(width ? _data->getRandom().next() % width : 0), top());
    coin->feverMove();
}

// The setting defaults to 1, so animation is on until the player turns it off.
bool Game::isAnimationOn() const {
    return engine::platform::getUserSettings().getInteger("animation", 1) == 1;
}

void Game::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The pictures and the decoded sheets of the screens before (the opening, the shop, the records)
    // are let go once the castle shows; a sheet is decoded again when a screen draws it next.
    scheduleOnce(
        [](float) {
            engine::render::TextureCache::getInstance().removeUnusedTextures();
            engine::render::SpriteFrameCache::getInstance().releaseUnusedSheets();
        },
        0, "freeUnusedPictures");
}

// Saves on each way out of this screen, such as a change to the shop or the settings, and not just
// on quitting.
void Game::onExit() {
    engine::log::debug("onexit");
    engine::Layer::onExit();
    _data->save();
}
