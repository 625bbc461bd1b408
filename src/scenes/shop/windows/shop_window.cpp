/*
 * Gives the shop windows their common building blocks and their common way of closing and
 * refusing. A derived window calls init first, which sets the centre that the helpers measure
 * from, and then adds its parts to the node parts() returns. The price label and coin are found
 * again later by tag, so addPrice has to come before markShort or refuse for those to have
 * something to show. The close button goes through closeByButton to squashAway, while a purchase
 * goes through claimAction and ends in reportPurchase.
 */
#include "scenes/shop/windows/shop_window.h"

#include "characters/coin.h"
#include "engine/action/colour_actions.h"
#include "engine/action/composite_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/base/log.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "scenes/common/locked_answer.h"
#include "scenes/common/window_parts.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"

namespace {
const engine::Color4B WHITE(255, 255, 255, 255);
constexpr float BOUNCE_STEP_SECONDS = 0.1f;
// The done stamp at half its size, its centre this far inside the picture's top right corner.
constexpr float DONE_STAMP_SCALE = 0.5f;
constexpr float DONE_STAMP_INSET = 50;
// The padlock's centre left of the button's centre: half the 280-wide button and a little more.
constexpr float BUTTON_LOCK_X = 180;
}  // namespace

bool ShopWindow::init() {
    if (!Modal::init()) {
        return false;
    }
    _centre = window_parts::visibleCentre();
    return true;
}

// beginClosing's result is ignored on purpose: a purchase may have claimed the window already, and
// it must still be able to leave. The separate _squashing flag is what keeps the animation from
// starting twice.
void ShopWindow::squashAway() {
    // A window that did its action is closing already and still squashes once.
    beginClosing();
    if (_squashing) {
        return;
    }
    _squashing = true;
    engine::log::debug("close");
    window_parts::squashAway(this);
}

void ShopWindow::addFrame(const engine::Vec2& centre, float width, float height) {
    window_parts::addFrame(parts(), centre, width, height);
}

void ShopWindow::addCloseButton() {
    window_parts::addButton(
        parts(), "batsu.png", _centre + engine::Vec2(260, 270),
        [this](engine::Ref*) {
            if (isClosing()) {
                return;
            }
            AudioManager::getInstance()->playSE("btn.mp3");
            closeByButton();
        },
        true);
}

// The label and the coin are made independently, so one still appears when the other cannot be
// created.
void ShopWindow::addPrice(const std::string& text) {
    if (auto* price = addText(text, _centre + engine::Vec2(-160, 40), engine::Vec2(0, 0))) {
        // The tag doubles as the drawing order, which puts the price above pictures added at the
        // default order of 0.
        price->setLocalZOrder(TAG_PRICE);
        price->setTag(TAG_PRICE);
    }
    if (auto* coin = Coin::create()) {
        coin->setScale(0.7f);
        coin->setPosition(_centre + engine::Vec2(-190, 57));
        parts()->addChild(coin, TAG_COIN_ICON, TAG_COIN_ICON);
    }
}

engine::Label* ShopWindow::addText(const std::string& text, const engine::Vec2& position,
                                   const engine::Vec2& anchor, float wrapWidth, float maxHeight) {
    auto* label = window_parts::addText(parts(), text, 32, position, anchor, wrapWidth);
    if (!label) {
        return nullptr;
    }
    label->setTextColor(WHITE);
    // The default of 0 sets no limit; a window passes a height when long text must stay clear of
    // its buttons.
    label->setMaxHeight(maxHeight);
    return label;
}

void ShopWindow::addPicture(const std::string& name, const engine::Vec2& position, const engine::Vec2& anchor,
                            int zOrder) {
    auto* picture = engine::Sprite::createWithSpriteFrameName(name);
    if (!picture) {
        return;
    }
    picture->setAnchorPoint(anchor);
    picture->setPosition(position);
    parts()->addChild(picture, zOrder);
}

// Claims nothing and closes nothing, so the window stays usable after a refused purchase.
void ShopWindow::refuse(bool spinCoin) {
    AudioManager::getInstance()->playSE("error.mp3");
    if (auto* line = parts()->getChildByTag(TAG_PRICE)) {
        // One bounce stretches the label to 1.2 times its height and back in 0.2 s; repeated twice
        // it takes 0.4 s. The tints around it last 0 s, so the colour switches at once at both
        // ends.
        auto* bounce = engine::Sequence::create(engine::ScaleTo::create(BOUNCE_STEP_SECONDS, 1, 1.2f),
                                                engine::ScaleTo::create(BOUNCE_STEP_SECONDS, 1, 1));
        const engine::Color3B red = window_parts::REFUSAL_RED;
        // A price marked as short was red before the flash and has to end red, not white.
        const engine::Color3B after = _short ? red : engine::Color3B(255, 255, 255);
        line->runAction(engine::Sequence::create(engine::TintTo::create(0, red.r, red.g, red.b),
                                                 engine::Repeat::create(bounce, 2),
                                                 engine::TintTo::create(0, after.r, after.g, after.b)));
    }
    if (spinCoin) {
        if (auto* coin = dynamic_cast<Coin*>(parts()->getChildByTag(TAG_COIN_ICON))) {
            coin->rotate();
        }
    }
}

// An empty callback is allowed, as the constructor's default gives one, and calling it unchecked
// would throw.
void ShopWindow::reportPurchase() const {
    if (_onPurchase) {
        _onPurchase();
    }
}

// The flag is kept besides the colour because refuse reads it to decide which colour the label
// ends in.
void ShopWindow::markShort() {
    _short = true;
    if (auto* line = parts()->getChildByTag(TAG_PRICE)) {
        line->setColor(window_parts::REFUSAL_RED);
    }
}

void ShopWindow::addDoneStamp(const engine::Vec2& pictureAt, const engine::Size& pictureSize) {
    auto* stamp = engine::Sprite::createWithSpriteFrameName("sumi2.png");
    if (!stamp) {
        return;
    }
    stamp->setScale(DONE_STAMP_SCALE);
    // For a 200 by 200 picture with its bottom centre at (0, 150), the top right corner is (100,
    // 350) and the stamp's centre lands at (50, 300).
    stamp->setPosition(pictureAt + engine::Vec2(pictureSize.width / 2, pictureSize.height) -
                       engine::Vec2(DONE_STAMP_INSET, DONE_STAMP_INSET));
    parts()->addChild(stamp, TAG_PRICE + 1);
}

void ShopWindow::addGreyButton(const std::string& name, const engine::Vec2& position) {
    window_parts::addButton(
        parts(), name, position,
        [this](engine::Ref* sender) {
            if (!isClosing()) {
                locked_answer::give(dynamic_cast<engine::Node*>(sender));
            }
        },
        true);
}

void ShopWindow::addButtonLock(const engine::Vec2& buttonAt) {
    // Half the button is 140, so the padlock's centre sits 40 beyond its left edge.
    addPicture("lock02.png", buttonAt + engine::Vec2(-BUTTON_LOCK_X, 0), engine::Vec2(0.5f, 0.5f), 1);
}

// True for the first caller only; closing and acting share this one state, so whichever comes
// first shuts out the other.
bool ShopWindow::claimAction() {
    return beginClosing();
}
