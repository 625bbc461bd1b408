/*
 * Earns the income and keeps the two amounts of the band up to date. Each update credits the
 * frame's income, rewrites the coin total and lets animFever decide whether the income line is
 * refreshed. Both show methods create their label on first use and later find it by tag, so they
 * also work before the header is added to a screen. The redraw flag stays raised until
 * resetRedrawAddNum is called.
 */
#include "scenes/common/header.h"

#include "engine/action/composite_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/base/log.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/scene/director.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"
#include "state/utils.h"

namespace {

constexpr float HEIGHT = 105;
constexpr float TOP_MARGIN = 45;
constexpr const char* NUMBER_FONT = "logotypegothic.fnt";
// The two amounts may reach this close to the band's left edge, where they are scaled down to fit.
constexpr float SIDE_MARGIN = 20;
constexpr float INCOME_SCALE = 0.8f;
constexpr float CAPTION_MAX_HEIGHT = 30;
const engine::Color3B FEVER_YELLOW(255, 224, 82);
const engine::Color4B CAPTION_OUTLINE(51, 31, 15, 255);

}  // namespace

Header* Header::create() {
    return engine::createNode(new Header());
}

bool Header::init() {
    // With alpha 0 the layer's own colour does not show; the band sprite gives the header its
    // look.
    if (!initWithColor(engine::Color4B(255, 166, 166, 0))) {
        return false;
    }
    auto* director = engine::Director::getInstance();
    _origin = director->getVisibleOrigin();
    _visibleSize = director->getVisibleSize();
    _translate = TranslateManager::getInstance();

    setContentSize(engine::Size(_visibleSize.width, HEIGHT));
    setPosition(_origin.x, _origin.y + _visibleSize.height - HEIGHT - TOP_MARGIN);

    if (auto* band = engine::Sprite::createWithSpriteFrameName("top_f_header.png")) {
        band->setAnchorPoint(engine::Vec2(0.5f, 1));
        band->setPosition(_origin.x + _visibleSize.width / 2, 108);
        band->setOpacity(100);
        addChild(band, 0);
    }
    if (auto* corner = engine::Sprite::createWithSpriteFrameName("top_right.png")) {
        corner->setAnchorPoint(engine::Vec2(1, 1));
        corner->setPosition(_origin.x + _visibleSize.width, 0);
        addChild(corner, 0);
    }
    scheduleUpdate();
    return true;
}

void Header::update(float dt) {
    // The fraction goes in and comes back each frame, so that small incomes add up: at half a coin
    // a frame, the carry is 0.5 after one frame and a whole coin is due after the second.
    _coinFraction = DataManager::getInstance()->addFrameIncome(_coinFraction, static_cast<double>(dt));
    showCoinNum();
    animFever();
}

void Header::showCoinNum() {
    const std::string text = Utils::coinText(DataManager::getInstance()->getFormatCoinNum());
    if (auto* label = static_cast<engine::Label*>(getChildByTag(TAG_COIN_LABEL))) {
        label->setString(text);
        return;
    }
    auto* label = engine::Label::createWithBMFont(NUMBER_FONT, text, engine::TextHAlignment::Left);
    if (!label) {
        return;
    }
    label->setAnchorPoint(engine::Vec2(1, 1));
    label->setPosition(_origin.x + _visibleSize.width / 2 + 280, HEIGHT - 20);
    // Anchored at its right end, the label grows to the left. On a visible width of 640 it ends at
    // 600 from the visible left edge, which leaves 580 units before the margin.
    label->setMaxWidth(label->getPositionX() - _origin.x - SIDE_MARGIN);
    addChild(label, TAG_COIN_LABEL, TAG_COIN_LABEL);
}

void Header::showAddNum() {
    DataManager* data = DataManager::getInstance();
    const std::string text = data->getFormatAddNumAll() + " /秒";
    const bool fever = data->getFeverFlg() || data->getSnsFeverFlg();
    // The first call always gets past this check, because the stored text starts empty while the
    // new one holds at least the unit. That call therefore also starts the music.
    if (text == _lastAddNumText && fever == _lastFever) {
        return;
    }
    AudioManager::getInstance()->playBGM(fever ? "fever00.mp3" : "bgm.mp3");
    _lastAddNumText = text;
    _lastFever = fever;
    _redrawAddNum = true;
    engine::log::debug("%s", text.c_str());

    auto* label = static_cast<engine::Label*>(getChildByTag(TAG_INCOME_LABEL));
    if (label) {
        label->setString(text);
    } else {
        label = engine::Label::createWithBMFont(NUMBER_FONT, text);
        if (!label) {
            return;
        }
        label->setAnchorPoint(engine::Vec2(1, 0));
        label->setPosition(_origin.x + _visibleSize.width / 2 + 130, HEIGHT - 83);
        label->setScale(INCOME_SCALE);
        // The limit applies before the label's own scale, hence the division: on a visible width
        // of 640, 450 - 20 = 430 units on screen allow 537.5 units of unscaled text.
        label->setMaxWidth((label->getPositionX() - _origin.x - SIDE_MARGIN) / INCOME_SCALE);
        addChild(label, TAG_INCOME_LABEL, TAG_INCOME_LABEL);
        if (auto* suffix = _translate->getLabel(_translate->getString("gsuffix"), 24)) {
            suffix->setPosition(_origin.x + _visibleSize.width / 2 + 220, HEIGHT - 70);
            suffix->setTextColor(engine::Color4B(255, 255, 255, 255));
            // Ringed like the amounts, so that it reads over the band's pale clouds.
            suffix->enableOutline(CAPTION_OUTLINE, 2);
            // Centred between the two amounts' lines, it keeps below the coin total's line.
            suffix->setMaxHeight(CAPTION_MAX_HEIGHT);
            addChild(suffix, TAG_SUFFIX_LABEL, TAG_SUFFIX_LABEL);
        }
    }
    // White also clears the yellow left by a fever that has just ended. During a fever, animFever
    // colours the label again after this call.
    label->setColor(engine::Color3B(255, 255, 255));
}

void Header::animFever() {
    DataManager* data = DataManager::getInstance();
    // Without a fever the call still runs every frame; this is how the end of a fever is noticed
    // and the normal music and colour return.
    if (!data->getFeverFlg() && !data->getSnsFeverFlg()) {
        showAddNum();
        return;
    }
    auto* label = getChildByTag(TAG_INCOME_LABEL);
    // A pulse in progress is left to finish, so during a fever the income text can lag by up to
    // the 0.6 seconds a pulse takes.
    if (label && label->getNumberOfRunningActions() > 0) {
        return;
    }
    showAddNum();
    // Looked up again because showAddNum may just have created the label.
    label = getChildByTag(TAG_INCOME_LABEL);
    if (!label) {
        return;
    }
    label->setColor(FEVER_YELLOW);
    // Only the height changes, from 0.8 to 0.7 and back. Ending at the resting scale keeps
    // repeated pulses from drifting.
    label->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, INCOME_SCALE, 0.7f),
                                              engine::ScaleTo::create(0.3f, INCOME_SCALE, INCOME_SCALE)));
}
