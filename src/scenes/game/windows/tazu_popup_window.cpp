/*
 * Decides whether a promotion may be shown, builds its popup and reports to the host when it is
 * shown and when it is tapped. The static show makes all the checks and prepares the message and
 * the store address, so the window itself only displays and opens what it was given. Both buttons
 * end in the same close call.
 */
#include "scenes/game/windows/tazu_popup_window.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "scenes/common/window_parts.h"
#include "services/native_code_launcher.h"
#include "services/tazu_ad_manager.h"
#include "state/data_manager.h"
#include "state/utils.h"

namespace {
constexpr float FRAME_WIDTH = 550;
constexpr float FRAME_HEIGHT = 400;
}  // namespace

TazuPopupWindow* TazuPopupWindow::show(engine::Node* parent, TazuAdManager* ads) {
    DataManager* data = DataManager::getInstance();
    if (data->getTutorialState() < DataManager::TUTORIAL_FINISHED) {
        return nullptr;
    }
    if (data->getLanguageType() != DataManager::LANGUAGE_JAPANESE) {
        return nullptr;
    }
    // A login bonus window that is still closing counts here too, which is why its OK button tries
    // the popup only after a delay.
    if (parent->getChildByTag(TAG)) {
        return nullptr;
    }
    TazuAdManager* manager = ads ? ads : TazuAdManager::getInstance();
    // This stays the last check, since asking can use up the offer: asked earlier, a version could
    // be spent on a popup that another condition then refuses.
    if (!manager->checkTazuPopup()) {
        return nullptr;
    }
    const TazuPopup popup = manager->getTazuPopup();
    std::string message = popup.text;
    // The text carries line breaks as two characters, a backslash and an n, so "A\nB" spelled that
    // way becomes two lines.
    Utils::strReplace(message, "\\n", "\n");
    auto* window = engine::createNode(
        new TazuPopupWindow(std::move(message), TazuAdManager::getStoreAddress(popup.storeId)));
    if (window) {
        parent->addChild(window, TAG, TAG);
    }
    return window;
}

bool TazuPopupWindow::init() {
    if (!Modal::init()) {
        return false;
    }
    addContent();
    return true;
}

void TazuPopupWindow::addContent() {
    // The parts go into the child layer and not directly onto the window as in the other windows
    // here.
    engine::Node* content = getChildLayer();
    const engine::Vec2 c = window_parts::visibleCentre();
    window_parts::addFrame(content, c, FRAME_WIDTH, FRAME_HEIGHT);
    if (auto* message =
            window_parts::addText(content, _message, 30, c + engine::Vec2(0, 50), engine::Vec2(0.5f, 0.5f),
                                  400, engine::TextHAlignment::Center)) {
        message->setTextColor(engine::Color4B(255, 255, 255, 255));
    }
    NativeCodeLauncher::sendView("tazupopupshow");
    window_parts::addButton(
        content, "btn_ad_play.png", c + engine::Vec2(0, -120), [this](engine::Ref*) { tapPlay(); }, true);
    // The close button's centre is 10 inside the frame's top right corner: 265 right of the centre
    // and 190 above it.
    window_parts::addButton(content, "batsu.png",
                            c + engine::Vec2(FRAME_WIDTH / 2 - 10, FRAME_HEIGHT / 2 - 10),
                            [this](engine::Ref*) { tapClose(); });
}

void TazuPopupWindow::tapPlay() {
    // The guard comes before the report, so repeated taps are counted once and open the store
    // once.
    if (isClosing()) {
        return;
    }
    NativeCodeLauncher::sendView("tazupopupclick");
    // Without an address the tap is still reported and the popup still closes; only the store page
    // is left out.
    if (!_url.empty()) {
        NativeCodeLauncher::openUrl(_url);
    }
    close({});
}

void TazuPopupWindow::tapClose() {
    if (isClosing()) {
        return;
    }
    close({});
}
