/*
 * Announces items that were already credited. The frame loop calls showPendingRewards, which turns
 * each raised flag into one window, and the window's kind then selects the name, picture and
 * description. OK only closes the window and changes no player data.
 */
#include "scenes/game/windows/reward_window.h"

#include "engine/scene/node.h"
#include "scenes/common/window_parts.h"
#include "state/data_manager.h"

namespace {
const engine::Color4B WHITE(255, 255, 255, 255);
}  // namespace

RewardWindow* RewardWindow::show(engine::Node* parent, int kind) {
    // Anything other than KIND_FEVER becomes KIND_SHIELD, so a kind of 7 shows the shield. This
    // keeps _kind to two values, which the two-way choices in addContent rely on.
    auto* window = engine::createNode(new RewardWindow(kind == KIND_FEVER ? KIND_FEVER : KIND_SHIELD));
    if (window) {
        parent->addChild(window, TAG, TAG);
    }
    return window;
}

void RewardWindow::showPendingRewards(engine::Node* parent) {
    DataManager* data = DataManager::getInstance();
    if (data->getRewardShildFlg()) {
        // The flag is lowered before the window is built; left up, it would open another window on
        // the next frame. With both flags raised, both windows open in the same call and the fever
        // one is added last.
        data->setRewardShildFlg(false);
        show(parent, KIND_SHIELD);
    }
    if (data->getRewardFeverFlg()) {
        data->setRewardFeverFlg(false);
        show(parent, KIND_FEVER);
    }
}

bool RewardWindow::init() {
    if (!Modal::init()) {
        return false;
    }
    addContent();
    return true;
}

void RewardWindow::addContent() {
    using window_parts::addKeyText;
    const bool fever = _kind == KIND_FEVER;
    const engine::Vec2 c = window_parts::visibleCentre();
    window_parts::addFrame(this, c, 550, 550);
    if (auto* title = addKeyText(this, "getItem", 32, c + engine::Vec2(0, 215))) {
        title->setTextColor(WHITE);
    }
    window_parts::addPicture(this, "sen.png", c + engine::Vec2(0, 170));
    if (auto* name = addKeyText(this, fever ? "fever2" : "shield2", 32, c + engine::Vec2(-60, 105),
                                engine::Vec2(0, 0))) {
        name->setTextColor(WHITE);
    }
    window_parts::addPicture(this, fever ? "sii_fever.png" : "sii_shield.png", c + engine::Vec2(-140, 40),
                             engine::Vec2(0.5f, 0));
    // The top of the description sits at the centre and the text grows downwards, towards the
    // caution that starts 150 below.
    addKeyText(this, fever ? "feverDeskliption" : "sheldDeskliption", 32, c, engine::Vec2(0.5f, 1), 450);
    if (auto* caution =
            addKeyText(this, "itemCaution", 22, c + engine::Vec2(-220, -150), engine::Vec2(0, 0))) {
        window_parts::markCaution(caution);
    }
    window_parts::addButton(this, "btn_ok.png", c + engine::Vec2(0, -200), [this](engine::Ref*) { tapOk(); });
}

void RewardWindow::tapOk() {
    // A second tap during the animation must not start the animation again.
    if (!beginClosing()) {
        return;
    }
    window_parts::squashAway(this);
}
