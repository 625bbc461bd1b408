/*
 * Offers an item for watching a video and closes on either answer. Closing only plays the button
 * sound and the animation, while watching hands the bridge a static completion and lets the window
 * go. The reward is therefore credited through DataManager alone, whether or not the window still
 * exists.
 */
#include "scenes/game/windows/movie_window.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "scenes/common/window_parts.h"
#include "services/audio_manager.h"
#include "services/native_code_launcher.h"
#include "state/data_manager.h"

namespace {
const engine::Color4B WHITE(255, 255, 255, 255);
}  // namespace

MovieWindow* MovieWindow::show(engine::Node* parent) {
    engine::log::debug("video");
    auto* window = engine::createNode(new MovieWindow());
    if (window) {
        parent->addChild(window, TAG, TAG);
    }
    return window;
}

bool MovieWindow::init() {
    if (!Modal::init()) {
        return false;
    }
    addContent();
    return true;
}

void MovieWindow::addContent() {
    using window_parts::addKeyText;
    const engine::Vec2 c = window_parts::visibleCentre();
    window_parts::addFrame(this, c, 550, 500);
    if (auto* title = addKeyText(this, "limited", 32, c + engine::Vec2(0, 195))) {
        title->setTextColor(WHITE);
    }
    window_parts::addPicture(this, "sen.png", c + engine::Vec2(0, 150));
    window_parts::addButton(
        this, "batsu.png", c + engine::Vec2(260, 245), [this](engine::Ref*) { tapClose(); }, true);
    // Anchored at its top centre, the message grows downwards from 100 above the centre and wraps
    // at 450, inside the 550 wide frame.
    addKeyText(this, "rewardMsg", 32, c + engine::Vec2(0, 100), engine::Vec2(0.5f, 1), 450,
               engine::TextHAlignment::Center);
    if (auto* caution =
            addKeyText(this, "rewardCaution", 22, c + engine::Vec2(-220, -100), engine::Vec2(0, 0))) {
        window_parts::markCaution(caution);
    }
    window_parts::addButton(this, "btn_item.png", c + engine::Vec2(0, -170),
                            [this](engine::Ref*) { tapWatch(); });
}

void MovieWindow::tapClose() {
    if (!beginClosing()) {
        return;
    }
    AudioManager::getInstance()->playSE("btn.mp3");
    engine::log::debug("close");
    window_parts::squashAway(this);
}

void MovieWindow::tapWatch() {
    // Shares the closing state with tapClose, so whichever tap comes first wins and the video
    // cannot be started twice.
    if (!beginClosing()) {
        return;
    }
    AudioManager::getInstance()->stopBGM();
    if (NativeCodeLauncher::isPreparedMovie()) {
        // A plain static function is passed rather than a lambda holding this, because the window
        // starts to close right below and the completion may arrive later.
        NativeCodeLauncher::playMovie(&MovieWindow::grantMovieBonus);
    }
    window_parts::squashAway(this);
}

void MovieWindow::grantMovieBonus() {
    DataManager* data = DataManager::getInstance();
    data->receivedMovieBonus();
    // Saved at once, so the item does not depend on the player seeing or confirming the window
    // that announces it.
    data->save();
}
