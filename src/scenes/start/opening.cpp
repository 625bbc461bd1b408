/*
 * Plays a story as a chain of numbered steps, each started by load. A tap calls load, and so do
 * the page turns when their animations end, so turning out, growing the next page in and adding
 * its first panel follow from one tap. Every step hides the prompt and refuses touches, and a
 * timed action gives both back. The _step counter holds the position, and _leaving ends the chain
 * once startGame has run, whether from the last step or from SKIP.
 */
#include "scenes/start/opening.h"

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_label.h"
#include "engine/nodes/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "scenes/scene_flow.h"
#include "services/audio_manager.h"
#include "services/native_code_launcher.h"
#include "services/translate_manager.h"

namespace {
constexpr float TURN_SECONDS = 0.5f;
constexpr float TOUCH_PAUSE_SECONDS = 1.0f;
}  // namespace

engine::Scene* Opening::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = Opening::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Opening* Opening::create() {
    return engine::createNode(new Opening());
}

void Opening::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The clean-up is handed to the scheduler with no delay instead of being run inside this
    // callback.
    scheduleOnce([](float) { engine::render::TextureCache::getInstance().removeUnusedTextures(); }, 0,
                 "freeUnusedPictures");
}

bool Opening::init() {
    auto* director = engine::Director::getInstance();
    _visibleSize = director->getVisibleSize();
    _origin = director->getVisibleOrigin();

    NativeCodeLauncher::sendView("opening");

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Returning false refuses the touch, so its end is not delivered here and cannot advance the
    // story.
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) { return _touchAllowed; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { load(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    if (auto* prompt = engine::Sprite::create("touch.png")) {
        prompt->setPosition(_origin.x + _visibleSize.width / 2, _origin.y + _visibleSize.height / 2);
        addChild(prompt, TAG_PROMPT, TAG_PROMPT);
        prompt->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::Show::create(), engine::DelayTime::create(0.5f),
                                     engine::Hide::create(), engine::DelayTime::create(0.5f))));
    }

    AudioManager::getInstance()->playBGM("op.mp3");
    showSkipBtn();
    // Runs step 0, so the first page and its first panel are there without a tap. The prompt made
    // above is hidden by the same call until the pause is over.
    load();
    return true;
}

// Without a label there is no button, and the story can then only be left by tapping through it.
void Opening::showSkipBtn() {
    engine::Label* label = TranslateManager::getInstance()->getLabel("SKIP  ", 32);
    if (!label) {
        return;
    }
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->enableOutline(engine::Color4B(0, 0, 0, 255), 5);
    label->setAnchorPoint(engine::Vec2(1, 1));
    auto* item = engine::MenuItemLabel::create(label, [this](engine::Ref*) { startGame(); });
    item->setAnchorPoint(engine::Vec2(1, 0));
    auto* menu = engine::Menu::create(item);
    menu->setPosition(_origin.x + _visibleSize.width, _origin.y + 150);
    addChild(menu, TAG_SKIP, TAG_SKIP);
}

// With the locale "en", "op_00_0.png" becomes "op_en/op_00_0.png", so each locale needs its own
// folder of pictures.
std::string Opening::picture(const std::string& name) const {
    return "op_" + TranslateManager::getInstance()->getLocale() + "/" + name;
}

// A page that grows in calls load when it has finished, which brings its first panel without a
// tap. One that does not grow calls nothing, so its caller adds the first panel itself.
void Opening::newPage(const std::string& name, bool growIn) {
    auto* page = engine::Layer::create();
    addChild(page, TAG_PAGE, TAG_PAGE);
    if (auto* background = engine::Sprite::create(picture(name))) {
        background->setPosition(_origin.x + _visibleSize.width / 2, _origin.y + _visibleSize.height / 2);
        page->addChild(background);
    }
    if (growIn) {
        // The page grows about the screen's centre, so it is laid out with its anchor there.
        page->setIgnoreAnchorPointForPosition(false);
        page->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        page->setPosition(_origin.x + _visibleSize.width / 2, _origin.y + _visibleSize.height / 2);
        // Only the width starts small, so the page opens sideways, the reverse of turnPageOut.
        page->setScale(0.1f, 1);
        page->runAction(engine::Sequence::create(engine::ScaleTo::create(TURN_SECONDS, 1, 1),
                                                 engine::CallFunc::create([this] { load(); })));
    }
}

// Panels are children of the page, so they leave with it. Earlier ones are not removed: they share
// one tag and order, and a new panel is drawn over those before it. Each starts at double size and
// shrinks into place.
void Opening::addPanel(const std::string& name) {
    auto* page = getChildByTag(TAG_PAGE);
    if (!page) {
        return;
    }
    if (auto* panel = engine::Sprite::create(picture(name))) {
        panel->setPosition(_origin.x + _visibleSize.width / 2, _origin.y + _visibleSize.height / 2);
        panel->setScale(2);
        page->addChild(panel, TAG_PANEL, TAG_PANEL);
        panel->runAction(engine::ScaleTo::create(TURN_SECONDS, 1));
    }
}

void Opening::turnPageOut() {
    auto* page = getChildByTag(TAG_PAGE);
    if (!page) {
        // With no page to turn, the story goes straight on; otherwise it would stall until another
        // tap.
        load();
        return;
    }
    // Needed here too, because a page that did not grow in still has the layer's default placement
    // and would shrink towards a corner.
    page->setIgnoreAnchorPointForPosition(false);
    page->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    page->setPosition(_origin.x + _visibleSize.width / 2, _origin.y + _visibleSize.height / 2);
    // The page's own sequence ends with its removal, so the next step is called from the same
    // callback, after the page is gone.
    page->runAction(engine::Sequence::create(engine::ScaleTo::create(TURN_SECONDS, 0.1f, 1),
                                             engine::CallFunc::create([this, page] {
                                                 // The old page must go before load runs: the next
                                                 // step adds a page with the same tag, and addPanel
                                                 // looks the page up by that tag.
                                                 page->removeFromParent();
                                                 load();
                                             })));
}

// Step 0 runs from init, and six taps lead to the game. The taps start steps 1, 2, 5, 6, 9 and 10;
// steps 3 and 4 follow from 2, and steps 7 and 8 from 6, as the animations end.
void Opening::load() {
    if (_leaving) {
        return;
    }
    _touchAllowed = false;
    if (auto* prompt = getChildByTag(TAG_PROMPT)) {
        prompt->setVisible(false);
        // The blinking has to stop as well, because its next Show would make the hidden prompt
        // visible again.
        prompt->stopAllActions();
    }
    runAction(engine::Sequence::create(
        engine::DelayTime::create(TOUCH_PAUSE_SECONDS), engine::CallFunc::create([this] {
            _touchAllowed = true;
            if (auto* prompt = getChildByTag(TAG_PROMPT)) {
                prompt->setVisible(true);
                // Built anew each time, since the previous blinking was stopped when the step
                // began.
                prompt->runAction(engine::RepeatForever::create(
                    engine::Sequence::create(engine::Show::create(), engine::DelayTime::create(0.5f),
                                             engine::Hide::create(), engine::DelayTime::create(0.5f))));
            }
        })));
    // The counter moves on before the step acts, because a step may call load again at once.
    const int step = _step;
    // If step 2 finds no page, turnPageOut calls load at once, and that inner call must read 3;
    // reading 2 again would recurse without end. The counter rests at 10, which falls to the
    // default case.
    if (step < 10) {
        ++_step;
    }
    switch (step) {
        case 0:
            newPage("op_00_0.png", false);
            addPanel("op_00_1.png");
            break;
        case 1:
            addPanel("op_00_2.png");
            break;
        case 2:
        case 6:
            turnPageOut();
            break;
        case 3:
            newPage("op_01_0.png", true);
            break;
        case 4:
            addPanel("op_01_1.png");
            break;
        case 5:
            addPanel("op_01_2.png");
            break;
        case 7:
            newPage("op_02_0.png", true);
            break;
        case 8:
            addPanel("op_02_1.png");
            break;
        case 9:
            addPanel("op_02_2.png");
            break;
        default:
            startGame();
            break;
    }
}

// The flag lets only the first of SKIP and the final step through. It is also read by load, so a
// page animation that ends afterwards starts no further step.
void Opening::startGame() {
    if (_leaving) {
        return;
    }
    _leaving = true;
    AudioManager::getInstance()->playBGM("bgm.mp3");
    SceneFlow::afterOpening();
}
