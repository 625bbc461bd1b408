#include "scenes/game/windows/welcome_back_window.h"

#include "engine/scene/node.h"
#include "scenes/common/window_parts.h"
#include "services/translate_manager.h"
#include "state/coin_math.h"
#include "state/utils.h"

namespace {

const engine::Color4B WHITE(255, 255, 255, 255);
const engine::Color4B GOLD(255, 221, 87, 255);
const engine::Color4B PINK(255, 150, 170, 255);

// The text under `key` with its "%s" filled by `values` (the text is data, never a format).
std::string fill(const std::string& key, std::initializer_list<std::string_view> values) {
    return Utils::fillPlaceholders(TranslateManager::getInstance()->getString(key), values);
}

// Both panels are as wide as the screen allows, so that an amount at the counter stop with its
// "or more" and the save's two lines of explanation fit at the windows' text sizes.
constexpr float FRAME_WIDTH = 600;
// Texts keep this far inside the frame's edges.
constexpr float TEXT_HALF_WIDTH = 265;
constexpr int CAPTION_SIZE = 24;
constexpr int VALUE_SIZE = 28;
constexpr int BODY_SIZE = 32;

// A caption on the left and its value under it on the right, both inside the frame.
void addRow(engine::Node* window, const engine::Vec2& c, float y, const std::string& captionKey,
            const std::string& value, const engine::Color4B& valueColour) {
    if (auto* caption = window_parts::addKeyText(
            window, captionKey, CAPTION_SIZE, c + engine::Vec2(-TEXT_HALF_WIDTH, y), engine::Vec2(0, 0.5f))) {
        caption->setTextColor(WHITE);
    }
    if (auto* amount = window_parts::addText(
            window, value, VALUE_SIZE, c + engine::Vec2(TEXT_HALF_WIDTH, y - 36), engine::Vec2(1, 0.5f))) {
        amount->setTextColor(valueColour);
        amount->setMaxWidth(2 * TEXT_HALF_WIDTH);
    }
}

}  // namespace

// Returns null, with nothing added to `parent`, when the window could not be made. TAG serves as
// both z-order and tag.
WelcomeBackWindow* WelcomeBackWindow::show(engine::Node* parent, const DataManager::OfflineReport& report) {
    auto* window = engine::createNode(new WelcomeBackWindow(report));
    if (window) {
        parent->addChild(window, TAG, TAG);
    }
    return window;
}

std::string WelcomeBackWindow::formatAmount(char sign, uint64_t coins) {
    std::string text = sign + Utils::coinText(Utils::formatNumber(coins));
    // The sums stop at the counter stop as the balance does: one that reached it may be more.
    return coins == coin::LIMIT ? fill("welcomeAtLeast", {text}) : text;
}

std::string WelcomeBackWindow::formatAway(int64_t seconds) {
    // A negative span counts as zero. Without that, -3600 seconds would give -1 hours, which the
    // cast below turns into a huge unsigned number.
    const int64_t minutes = seconds < 0 ? 0 : seconds / 60;
    // Leftover seconds are dropped and days are not split off: 7385 seconds give 123 minutes, so 2
    // and 3, while 90000 seconds give 25 and 0.
    return fill("welcomeTime",
                {Utils::formatNumber(static_cast<uint64_t>(minutes / 60)), std::to_string(minutes % 60)});
}

bool WelcomeBackWindow::init() {
    if (!Modal::init()) {
        return false;
    }
    addContent();
    return true;
}

void WelcomeBackWindow::addContent() {
    const engine::Vec2 c = window_parts::visibleCentre();
    window_parts::addFrame(this, c, FRAME_WIDTH, 550);
    if (auto* title = window_parts::addKeyText(this, "welcomeTitle", 32, c + engine::Vec2(0, 215))) {
        title->setTextColor(WHITE);
    }
    // Rows from the top, each a caption over its value; the shield's line follows the last row.
    float y = 160;
    addRow(this, c, y, "welcomeAway", formatAway(_report.awaySeconds), WHITE);
    y -= 80;
    addRow(this, c, y, "welcomeEarned", formatAmount('+', _report.earnedCoins), GOLD);
    if (_report.stolenCoins > 0) {
        y -= 80;
        addRow(this, c, y, "welcomeStolen", formatAmount('-', _report.stolenCoins), PINK);
    }
    if (_report.princessVisits > 0 || _report.shieldsUsed > 0) {
        const std::string shield = _report.shieldsUsed > 0
                                       ? fill("welcomeShield", {std::to_string(_report.shieldsUsed)})
                                       : TranslateManager::getInstance()->getString("welcomeNoShield");
        if (auto* line = window_parts::addText(this, shield, CAPTION_SIZE, c + engine::Vec2(0, y - 100))) {
            line->setTextColor(WHITE);
        }
    }
    window_parts::addButton(this, "btn_ok.png", c + engine::Vec2(0, -200), [this](engine::Ref*) { tapOk(); });
}

void WelcomeBackWindow::tapOk() {
    // The button and dismiss() may both arrive here, and the squash starts only for a call that
    // beginClosing() accepts.
    if (beginClosing()) {
        window_parts::squashAway(this);
    }
}

SaveRestoredWindow* SaveRestoredWindow::show(engine::Node* parent, int64_t backupTime) {
    auto* window = engine::createNode(new SaveRestoredWindow(backupTime));
    if (window) {
        parent->addChild(window, TAG, TAG);
    }
    return window;
}

bool SaveRestoredWindow::init() {
    if (!Modal::init()) {
        return false;
    }
    addContent();
    return true;
}

void SaveRestoredWindow::addContent() {
    const engine::Vec2 c = window_parts::visibleCentre();
    window_parts::addFrame(this, c, FRAME_WIDTH, 450);
    if (auto* title = window_parts::addKeyText(this, "restoreTitle", BODY_SIZE, c + engine::Vec2(0, 170))) {
        title->setTextColor(WHITE);
    }
    if (auto* detail = window_parts::addKeyText(this, "restoreDetail", BODY_SIZE, c + engine::Vec2(0, 125),
                                                engine::Vec2(0.5f, 1), 2 * TEXT_HALF_WIDTH,
                                                engine::TextHAlignment::Center)) {
        detail->setTextColor(WHITE);
    }
    // The backup's time to the minute, as the player's clock shows it.
    const std::string time = Utils::intToTime(_backupTime).substr(0, 16);
    if (auto* when = window_parts::addText(this, time, BODY_SIZE, c + engine::Vec2(0, -15))) {
        when->setTextColor(GOLD);
    }
    window_parts::addButton(this, "btn_ok.png", c + engine::Vec2(0, -150), [this](engine::Ref*) { tapOk(); });
}

void SaveRestoredWindow::tapOk() {
    if (beginClosing()) {
        window_parts::squashAway(this);
    }
}
