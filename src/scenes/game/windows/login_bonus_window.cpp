/*
 * Shows the daily bonus and hands it out when OK is tapped or the back key is pressed. The tap
 * credits and saves the bonus, starts the closing animation and leaves a delayed call on the
 * parent that tries the promotion popup. The parent and the promotion manager are kept from the
 * start just for that last step.
 */
#include "scenes/game/windows/login_bonus_window.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "scenes/common/window_parts.h"
#include "scenes/game/windows/tazu_popup_window.h"
#include "state/data_manager.h"

namespace {
const engine::Color4B WHITE(255, 255, 255, 255);
}  // namespace

LoginBonusWindow* LoginBonusWindow::show(engine::Node* parent, TazuAdManager* ads) {
    engine::log::debug("login bonus");
    auto* window = engine::createNode(new LoginBonusWindow(parent, ads));
    if (window) {
        parent->addChild(window, TAG, TAG);
    }
    return window;
}

bool LoginBonusWindow::init() {
    if (!Modal::init()) {
        return false;
    }
    addContent();
    return true;
}

// Offsets count from the visible centre. Texts that could not be made come back null, hence the
// checks before they are coloured.
void LoginBonusWindow::addContent() {
    using window_parts::addKeyText;
    const engine::Vec2 c = window_parts::visibleCentre();
    window_parts::addFrame(this, c, 550, 550);
    if (auto* title = addKeyText(this, "loginBonus", 32, c + engine::Vec2(0, 215))) {
        title->setTextColor(WHITE);
    }
    window_parts::addPicture(this, "sen.png", c + engine::Vec2(0, 170));
    if (auto* name = addKeyText(this, "shield2", 32, c + engine::Vec2(-60, 105), engine::Vec2(0, 0))) {
        name->setTextColor(WHITE);
    }
    window_parts::addPicture(this, "sii_shield.png", c + engine::Vec2(-140, 40), engine::Vec2(0.5f, 0));
    addKeyText(this, "loginBonusText", 32, c + engine::Vec2(-220, -80), engine::Vec2(0, 0), 450);
    if (auto* caution =
            addKeyText(this, "itemCaution", 22, c + engine::Vec2(-220, -150), engine::Vec2(0, 0))) {
        window_parts::markCaution(caution);
    }
    window_parts::addButton(this, "btn_ok.png", c + engine::Vec2(0, -200), [this](engine::Ref*) { tapOk(); });
}

void LoginBonusWindow::tapOk() {
    // Only the first tap gets past this, so the bonus cannot be credited again while the window is
    // still shrinking.
    if (!beginClosing()) {
        return;
    }
    DataManager* data = DataManager::getInstance();
    data->receivedLoginBonus();
    data->save();
    window_parts::squashAway(this);
    // The call is scheduled on the parent and captures copies of both pointers, not this, because
    // the window may be gone when it runs. The delay also matters to the popup, which refuses to
    // show while the parent still has a child with the window tag.
    engine::Node* parent = _parent;
    TazuAdManager* ads = _ads;
    parent->scheduleOnce([parent, ads](float) { TazuPopupWindow::show(parent, ads); }, POPUP_DELAY_SECONDS,
                         POPUP_KEY);
}
