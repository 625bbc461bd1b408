/*
 * Shows either the offer of a video or a countdown, chosen by getSendSnsFlg each time the content
 * is built. In the countdown a repeating action polls that flag and calls rebuild once it turns
 * true, which swaps the content for the offer. In the offer another repeating action keeps the
 * button and message in step with whether a video is ready. A tap starts the video with
 * completeVideo as its callback, and that static method starts the fever, saves, and finds the
 * shop and its window afresh.
 */
#include "scenes/shop/windows/share_window.h"

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/base/log.h"
#include "engine/nodes/label.h"
#include "engine/nodes/ui/button.h"
#include "engine/scene/layer.h"
#include "scenes/shop/shop.h"
#include "services/audio_manager.h"
#include "services/native_code_launcher.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

namespace {
constexpr float COUNTDOWN_SECONDS = 0.1f;
constexpr float WATCH_AGAIN_SECONDS = 1;
constexpr float SHARE_MESSAGE_HEIGHT = 120;
constexpr float COUNTDOWN_FRAME_HEIGHT = 280;
// The tag of the video button's pause after a tap.
constexpr int WATCH_PAUSE_ACTION = 1;
}  // namespace

ShareWindow* ShareWindow::create() {
    return engine::createNode(new ShareWindow());
}

bool ShareWindow::init() {
    if (!ShopWindow::init()) {
        return false;
    }
    addContent();
    return true;
}

void ShareWindow::rebuild() {
    if (isClosing()) {
        return;
    }
    initLayer();
    addContent();
}

void ShareWindow::addContent() {
    // Fetched at each build, since rebuild calls initLayer first; the add helpers put their nodes
    // wherever _parts points.
    _parts = getChildLayer();
    DataManager* data = DataManager::getInstance();
    TranslateManager* translate = TranslateManager::getInstance();
    const engine::Vec2 c = centre();
    const bool offer = data->getSendSnsFlg();
    // The countdown is one line: its frame is lower, under the same top edge and close button.
    if (offer) {
        addFrame(c + engine::Vec2(0, 75), 550, 400);
    } else {
        // Both frames share one top edge: the offer's centre at 75 plus half of 400 is 275, and
        // the countdown's centre at 75 + 60 = 135 plus half of 280 is 275 too.
        addFrame(c + engine::Vec2(0, 75 + (400 - COUNTDOWN_FRAME_HEIGHT) / 2), 550, COUNTDOWN_FRAME_HEIGHT);
    }
    addCloseButton();
    addPicture("sen.png", c + engine::Vec2(0, 160));
    addText(translate->getString("shareFever"), c + engine::Vec2(0, 185));
    addPicture("sii_share.png", c + engine::Vec2(-200, 170), engine::Vec2(0.5f, 0));

    const engine::Vec2 messageAt = c + engine::Vec2(-220, 140);
    if (offer) {
        const bool ready = NativeCodeLauncher::isPreparedMovie();
        // The message above the video button has the room down to the button.
        auto* message = addText(translate->getString(ready ? "snsMsg" : "movie_wait"), messageAt,
                                engine::Vec2(0, 1), 450, SHARE_MESSAGE_HEIGHT);
        if (message) {
            message->setName("detailText");
        }
        auto* button =
            engine::ui::Button::create("btn_ad.png", "", "btn_ad_1.png", engine::ui::TextureResType::PLIST);
        button->setPosition(c + engine::Vec2(0, -30));
        button->addTouchEventListener([this, button](engine::Ref*, engine::ui::Button::TouchEventType type) {
            if (type == engine::ui::Button::TouchEventType::ENDED) {
                tapWatch(button);
            }
        });
        parts()->addChild(button);
        if (!ready) {
            button->setEnabled(false);
        }
        // The message follows the button: while the button is unavailable (no video, or paused after
        // a tap) it says the video is being prepared.
        if (message) {
            // The action runs on the message, so without a message the button keeps the state set
            // above and changes only through tapWatch.
            message->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::DelayTime::create(COUNTDOWN_SECONDS), engine::CallFunc::create([message, button] {
                    // The pause is recognised by its tag. Without that test this poll would enable
                    // the button again within about 0.1 s of a tap, long before the one-second
                    // pause is over.
                    const bool available =
                        NativeCodeLauncher::isPreparedMovie() && !button->getActionByTag(WATCH_PAUSE_ACTION);
                    button->setEnabled(available);
                    message->setString(
                        TranslateManager::getInstance()->getString(available ? "snsMsg" : "movie_wait"));
                }))));
        }
        return;
    }
    auto* countdown = addText(translate->getString("snsMsg2") + data->getNextSnsTime(),
                              c + engine::Vec2(0, 75 + (400 - COUNTDOWN_FRAME_HEIGHT) / 2 - 30),
                              engine::Vec2(0.5f, 0.5f), 450);
    if (!countdown) {
        return;
    }
    // The check comes before the delay in the sequence, so the flag and the time are read as soon
    // as the action starts, then about every 0.1 s.
    countdown->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::CallFunc::create([this, countdown] {
            DataManager* state = DataManager::getInstance();
            if (state->getSendSnsFlg()) {
                // The repetition is stopped before rebuild replaces the content this label belongs
                // to, and the callback returns without touching the label again.
                countdown->stopAllActions();
                rebuild();
                return;
            }
            countdown->setString(TranslateManager::getInstance()->getString("snsMsg2") +
                                 state->getNextSnsTime());
        }),
        engine::DelayTime::create(COUNTDOWN_SECONDS))));
}

void ShareWindow::closeByButton() {
    // The content shrinks away, then the window goes.
    close(nullptr);
}

void ShareWindow::tapWatch(engine::ui::Button* button) {
    if (isClosing()) {
        return;
    }
    // Disabled at once, so a quick second tap cannot ask for the video twice; the sequence below
    // gives the button back after a second.
    button->setEnabled(false);
    auto* pause = engine::Sequence::create(engine::DelayTime::create(WATCH_AGAIN_SECONDS),
                                           engine::CallFunc::create([button] { button->setEnabled(true); }));
    pause->setTag(WATCH_PAUSE_ACTION);
    button->runAction(pause);
    // Asked again at the tap, because the last poll may be a tenth of a second old. When no video
    // is ready the tap only costs the pause.
    if (NativeCodeLauncher::isPreparedMovie()) {
        NativeCodeLauncher::playMovie(&ShareWindow::completeVideo);
    }
}

// Static and without a window pointer, because the player may have closed the window or left the
// shop by the time the video ends.
void ShareWindow::completeVideo() {
    DataManager* data = DataManager::getInstance();
    // Started and saved before the shop is looked up, so the reward is kept even when no shop is
    // running.
    data->startSnsFever();
    data->save();
    Shop* shop = Shop::running();
    if (!shop) {
        return;
    }
    shop->showSnsFeverLabel();
    // The cast gives null when the tag finds nothing or a window of another type, and then no
    // window is closed.
    auto* window = dynamic_cast<ShareWindow*>(shop->getChildByTag(Shop::TAG_WINDOW));
    if (window && !window->isClosing()) {
        window->squashAway();
    }
}
