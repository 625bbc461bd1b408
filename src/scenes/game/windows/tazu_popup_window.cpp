/*
 * Puts a promotion message with a play and a close button over the castle layer. show() is both
 * gate and factory: it runs the refusals, takes the popup from the promotion manager and hands the
 * text and store address to the constructor, so the window does not ask the manager again. init()
 * then builds the content in one go. The play button, the close button and the back key all end in
 * close(), each behind the same isClosing() test.
 */
#include "scenes/game/windows/tazu_popup_window.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/nodes/ui/scroll_view.h"
#include "engine/scene/node.h"
#include "scenes/common/window_parts.h"
#include "services/native_code_launcher.h"
#include "services/tazu_ad_manager.h"
#include "state/data_manager.h"
#include "state/utils.h"

namespace {
constexpr float FRAME_WIDTH = 550;
constexpr float FRAME_HEIGHT = 400;
constexpr int MESSAGE_SIZE = 30;
// The message's area, relative to the window's centre: 400 wide, from 20 inside the frame's top
// edge down to 5 above the play button (90 high at -120). A longer message scrolls inside it and is
// never drawn outside it.
constexpr float MESSAGE_WIDTH = 400;
// The top lies at 200 - 20 = 180 and the bottom at -120 + 45 + 5 = -70, which makes the area 250
// high.
constexpr float MESSAGE_TOP = FRAME_HEIGHT / 2 - 20;
constexpr float MESSAGE_BOTTOM = -120 + 45 + 5;
}  // namespace

TazuPopupWindow* TazuPopupWindow::show(engine::Node* parent, TazuAdManager* ads) {
    DataManager* data = DataManager::getInstance();
    if (data->getTutorialState() < DataManager::TUTORIAL_FINISHED) {
        return nullptr;
    }
    if (data->getLanguageType() != DataManager::LANGUAGE_JAPANESE) {
        return nullptr;
    }
    if (parent->getChildByTag(TAG)) {
        return nullptr;
    }
    TazuAdManager* manager = ads ? ads : TazuAdManager::getInstance();
    // A yes here counts the version as offered, so a further condition for showing the popup
    // belongs above this call.
    if (!manager->checkTazuPopup()) {
        return nullptr;
    }
    const TazuPopup popup = manager->getTazuPopup();
    std::string message = popup.text;
    // The text carries its line breaks as a backslash followed by an n; they must be real breaks
    // before the label wraps and measures the text.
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
    engine::Node* content = getChildLayer();
    const engine::Vec2 c = window_parts::visibleCentre();
    window_parts::addFrame(content, c, FRAME_WIDTH, FRAME_HEIGHT);
    addMessage(content, c);
    NativeCodeLauncher::sendView("tazupopupshow");
    window_parts::addButton(
        content, "btn_ad_play.png", c + engine::Vec2(0, -120), [this](engine::Ref*) { tapPlay(); }, true);
    window_parts::addButton(content, "batsu.png",
                            c + engine::Vec2(FRAME_WIDTH / 2 - 10, FRAME_HEIGHT / 2 - 10),
                            [this](engine::Ref*) { tapClose(); });
}

void TazuPopupWindow::addMessage(engine::Node* content, const engine::Vec2& c) {
    const engine::Size area(MESSAGE_WIDTH, MESSAGE_TOP - MESSAGE_BOTTOM);
    auto* view = engine::ui::ScrollView::create();
    view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(true);
    view->setContentSize(area);
    view->setAnchorPoint(engine::Vec2(0, 0));
    view->setPosition(c + engine::Vec2(-MESSAGE_WIDTH / 2, MESSAGE_BOTTOM));
    content->addChild(view, 0, TAG_MESSAGE_VIEW);
    // The label hangs from its top middle and is placed further down, once its wrapped height is
    // known.
    auto* message = window_parts::addText(view, _message, MESSAGE_SIZE, engine::Vec2(), engine::Vec2(0.5f, 1),
                                          MESSAGE_WIDTH, engine::TextHAlignment::Center);
    if (!message) {
        return;
    }
    message->setTextColor(engine::Color4B(255, 255, 255, 255));
    // A message that fits stands in the middle of the area; a longer one starts at its top.
    const float height = message->getContentSize().height;
    // A text 100 high gives an inner height of 250 and a label top at 250 - 75 = 175, so 75 stays
    // free above and below. A text 400 high gives 400 for both, and the view scrolls over the
    // extra 150.
    const float inner = std::max(height, area.height);
    view->setInnerContainerSize(engine::Size(area.width, inner));
    message->setPosition(area.width / 2, inner - (inner - height) / 2);
    view->jumpToTop();
}

void TazuPopupWindow::tapPlay() {
    // Without this test a second tap during the closing would report another click and open the
    // store again.
    if (isClosing()) {
        return;
    }
    NativeCodeLauncher::sendView("tazupopupclick");
    // An empty address opens nothing, but the tap is still reported and the window still closes.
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
