/*
 * Puts the castle on the screen and turns a tap on it into a wobble, a combo count, a rising
 * value, flying coins and credited coins. An invisible button over the picture takes the tap and
 * calls tapCastle, which runs the other steps in turn. The steps share the combo counter and find
 * their nodes by tag, so a node under its tag means that a combo or a value is still showing. Both
 * go away through timed actions, and the combo's countdown also resets the counter. isAnimationOn
 * gates the wobble and the coins, not the count or the payout.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "characters/coin.h"
#include "engine/action/colour_actions.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/base/compiler_warnings.h"
#include "engine/nodes/label.h"
#include "engine/nodes/liquid.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/node_grid.h"
#include "engine/nodes/sprite.h"
#include "scenes/game/game.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/coin_rules.h"
#include "state/data_manager.h"
#include "state/medal_manager.h"
#include "state/tutorial_state.h"
#include "state/utils.h"

namespace {

// The height of the castle's foot above the bottom of the visible area, measured from its top.
constexpr float CASTLE_FOOT_BELOW_TOP = 325;
// Shorter than COMMENT_SECONDS on purpose of layout: the bonus comment hangs on the combo layer,
// so it lasts its full time only if further taps keep that layer alive.
constexpr float COMBO_SECONDS = 1.0f;
constexpr float COMMENT_SECONDS = 1.5f;
// The tutorial's tapping step: the fifteenth tap in it moves it on.
constexpr int TAPPING_TUTORIAL_TAPS = 14;
// After each bonus the next taps of the combo are silent while the comment plays.
constexpr int SILENT_TAPS_AFTER_BONUS = 7;
// Caps the coins thrown for a bonus, not the amount paid: a bonus of 5000 throws 100 coins and
// still credits 5000.
constexpr uint64_t MAX_BONUS_COINS = 100;
constexpr int FEVER_TAP_COINS = 20;
// The floating tap value: how far it rises as it fades, and its margin to the screen's sides.
constexpr float TAP_POINT_RISE = 100;
constexpr float TAP_POINT_MARGIN = 20;
// How far the value keeps from the combo's marks beside it.
constexpr float TAP_POINT_GAP = 10;

// Hands the node back so that the caller can add it to its parent in the same expression.
engine::Node* removeAfter(engine::Node* node, float seconds) {
    node->runAction(
        engine::Sequence::create(engine::DelayTime::create(seconds), engine::RemoveSelf::create()));
    return node;
}

}  // namespace

// The picture stands in a NodeGrid because a grid effect such as the Liquid in animCastle needs
// one to run on. TAG_CASTLE therefore names the grid, not the sprite inside it.
void Game::showMainCastle() {
    char name[32];
    std::snprintf(name, sizeof name, "castle%02d.png", _data->getCastleLv());
    auto* castle = engine::Sprite::createWithSpriteFrameName(name);
    castle->setAnchorPoint(engine::Vec2(0.5f, 0));
    const engine::Size size = castle->getContentSize();
    const engine::Vec2 foot(centreX(), _visibleSize.height - CASTLE_FOOT_BELOW_TOP);

    auto* grid = engine::NodeGrid::create();
    grid->setPosition(foot);
    grid->addChild(castle);
    addChild(grid, TAG_CASTLE, TAG_CASTLE);

    // Each call makes a new sprite, since the button needs separate nodes for its normal and
    // selected looks. They take the castle's size, so the tap area matches the picture and stays
    // still while the picture wobbles.
    auto invisible = [&size] {
        auto* sprite = engine::Sprite::create();
        sprite->setTextureRect(engine::Rect(0, 0, size.width, size.height));
        sprite->setOpacity(0);
        return sprite;
    };
    auto* button =
        engine::MenuItemSprite::create(invisible(), invisible(), [this](engine::Ref*) { tapCastle(); });
    button->setAnchorPoint(engine::Vec2(0.5f, 0));
    button->setPosition(foot);
    auto* menu = engine::Menu::create(button);
    menu->setPosition(0, 0);
    addChild(menu, TAG_CASTLE_BUTTON, TAG_CASTLE_BUTTON);
}

// The order matters: showTapNum raises _tapComboCount, which the payout is worked out from, and
// puts up the combo marks that showTapPoint has to keep clear of.
void Game::tapCastle() {
    animCastle();
    showTapNum();
    const coin_rules::TapPayout payout = coin_rules::tapPayout(_data->getOneTapCoin(), _tapComboCount);
    const uint64_t value = payout.coins;
    showTapPoint(value);
    // The cap is applied before the cast, so a large 64-bit payout can't overflow the int.
    animCoin(payout.bonus ? static_cast<int>(std::min(value, MAX_BONUS_COINS)) : 1);
    _data->addCastleCoinNum(value);
    _data->addCoinNum(value);
    _data->addTotalTapNum(1);
}

void Game::showTapNum() {
    if (_data->getTutorialState() == tutorial_state::TAPPING) {
        // The old count is compared: the first tap tests 0 and the fifteenth tests 14, which
        // raises the state. Later taps then no longer enter this branch.
        if (_tapCount++ >= TAPPING_TUTORIAL_TAPS) {
            _data->incTutorialState();
        }
    }
    ++_tapComboCount;
    MedalManager::getInstance()->castleTap(_tapComboCount);
    AudioManager* audio = AudioManager::getInstance();
    if (_tapComboCount == 1) {
        audio->playSE("coin.mp3");
        return;
    }

    const std::string text = std::to_string(_tapComboCount);
    const float x = _origin.x;
    auto* combo = getChildByTag(TAG_COMBO);
    if (combo) {
        if (auto* count = static_cast<engine::Label*>(combo->getChildByTag(TAG_COMBO_COUNT))) {
            count->setString(text);
        }
        // Stops the countdown of the previous tap; a new one starts at the end of the method. The
        // bonus sprites run their own removal actions and are not affected.
        combo->stopAllActions();
        const int remainder = _tapComboCount % COMBO_BONUS_EVERY;
        if (remainder != 0) {
            // The first condition keeps the taps before the first bonus audible, as their
            // remainders also start at 1. After a bonus, remainders 1 to 7 are silent and 8 sounds
            // again.
            const bool silent =
                _tapComboCount >= COMBO_BONUS_EVERY && remainder >= 1 && remainder <= SILENT_TAPS_AFTER_BONUS;
            if (!silent) {
                audio->playSE("coin.mp3");
            }
        } else {
            const TapComment comment = _data->getComment();
            audio->playSE(comment.voice);
            auto* bonus = engine::Sprite::createWithSpriteFrameName("tap_bonus.png");
            bonus->setPosition(x + 180, top() - 192);
            combo->addChild(removeAfter(bonus, COMMENT_SECONDS));
            auto* face = engine::Sprite::createWithSpriteFrameName("top_left_" + comment.faceNo + ".png");
            face->setAnchorPoint(engine::Vec2(0, 1));
            face->setPosition(x, top() - 252);
            combo->addChild(removeAfter(face, COMMENT_SECONDS));
            auto* footer = engine::Sprite::createWithSpriteFrameName("top_f_footer.png");
            footer->setAnchorPoint(engine::Vec2(0, 1));
            footer->setPosition(x, top() - 330);
            combo->addChild(removeAfter(footer, COMMENT_SECONDS));
            if (auto* line = _translate->getLabel(comment.text, 26)) {
                line->setAnchorPoint(engine::Vec2(0, 1));
                line->setPosition(x + 50, top() - 380);
                combo->addChild(removeAfter(line, COMMENT_SECONDS));
            }
        }
    } else {
        audio->playSE("coin.mp3");
        combo = engine::Layer::create();
        auto* count = engine::Label::createWithCharMap(text, "number02.png", 27, 39, ',');
        count->setAnchorPoint(engine::Vec2(1, 1));
        count->setPosition(x + 155, top() - 142);
        combo->addChild(count, TAG_COMBO_COUNT, TAG_COMBO_COUNT);
        addChild(combo, TAG_COMBO, TAG_COMBO);
        auto* caption = engine::Sprite::createWithSpriteFrameName("tap.png");
        caption->setPosition(x + 210, top() - 162);
        combo->addChild(caption);
    }
    // The counter is reset before the layer goes, so the next tap counts as 1 and a later one
    // builds a new layer.
    combo->runAction(engine::Sequence::create(engine::DelayTime::create(COMBO_SECONDS),
                                              engine::CallFunc::create([this] { _tapComboCount = 0; }),
                                              engine::RemoveSelf::create()));
}

void Game::showTapPoint(uint64_t value) {
    MedalManager::getInstance()->castleTapPoint(value);
    // GCC 12 takes this join for an overlapping copy (see compiler_warnings.h).
    COINKEEP_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
    const std::string text = "+" + Utils::formatNumber(value);
    COINKEEP_GCC12_RESTRICT_FALSE_POSITIVE_END
    // One value at a time: a tap takes over the value still rising from the tap before, so quick
    // taps never stack outlined copies into a dark smear.
    auto* label = static_cast<engine::Label*>(getChildByTag(TAG_TAP_POINT));
    if (label) {
        // The old sequence would go on fading the label and then remove it under the new value.
        // Opacity is restored below because the fade may already have lowered it.
        label->stopAllActions();
        label->setString(text);
        label->setOpacity(255);
    } else {
        label = _translate->getLabel(text, 32);
        if (!label) {
            return;
        }
        label->setTextColor(engine::Color4B(255, 255, 255, 255));
        label->enableOutline(engine::Color4B(0, 0, 0, 255), 5);
        addChild(label, TAG_TAP_POINT, TAG_TAP_POINT);
    }
    const float left = _origin.x + TAP_POINT_MARGIN;
    const float right = _origin.x + _visibleSize.width - TAP_POINT_MARGIN;
    // Anchor, width and position are set afresh on each tap, because a reused label may have been
    // moved right of the combo marks and has risen since.
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setMaxWidth(right - left);
    label->setPosition(centreX(), _visibleSize.height / 2 + 370);
    // The value rises by up to 100 and stops under the header, whose amounts it would cover.
    float rise = TAP_POINT_RISE;
    if (const engine::Node* header = getChildByTag(TAG_HEADER)) {
        const float room = header->getPositionY() - label->getBoundingBox().getMaxY();
        // With the header at 900 and the label's top at 840 the rise is 60; a label already
        // reaching the header doesn't rise at all.
        rise = std::clamp(room, 0.0f, TAP_POINT_RISE);
    }
    // The combo's count, caption and bonus ribbon stand at the value's height on the left and are
    // drawn over it: a value that would reach under them starts right of them instead.
    const engine::Rect box = label->getBoundingBox();
    float clearFrom = left;
    if (const engine::Node* combo = getChildByTag(TAG_COMBO)) {
        // The marks' boxes are in the combo layer's coordinates and are compared directly with the
        // label's, which holds as long as that layer stays unmoved and unscaled.
        for (const engine::Node* mark : combo->getChildren()) {
            const engine::Rect markBox = mark->getBoundingBox();
            // Tests the whole band the value sweeps. A label from 700 to 740 rising by 60 covers
            // 700 to 800, so a mark from 780 to 820 counts and one starting at 800 doesn't.
            if (markBox.getMinY() < box.getMaxY() + rise && markBox.getMaxY() > box.getMinY()) {
                clearFrom = std::max(clearFrom, markBox.getMaxX() + TAP_POINT_GAP);
            }
        }
    }
    // With the left anchor, the x position becomes the label's left edge. If the marks end at 290
    // and right is 620, the value starts at 300 and may be 320 wide.
    if (box.getMinX() < clearFrom) {
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
        label->setMaxWidth(std::max(right - clearFrom, 0.0f));
        label->setPositionX(clearFrom);
    }
    label->runAction(
        engine::Sequence::create(engine::Spawn::create(engine::FadeOut::create(0.5f),
                                                       engine::MoveBy::create(0.5f, engine::Vec2(0, rise))),
                                 engine::RemoveSelf::create()));
}

void Game::animCoin(int n) {
    if (!isAnimationOn()) {
        return;
    }
    bool bonus = n > 1;
    // A fever raises only the single coin of a plain tap; a bonus of 40 still throws 40. These
    // coins are for show, as tapCastle does the crediting.
    if (n == 1 && (_data->getFeverFlg() || _data->getSnsFeverFlg())) {
        n = FEVER_TAP_COINS;
        bonus = true;
    }
    for (int i = 0; i < n; ++i) {
        auto* coin = Coin::create();
        if (!coin) {
            return;
        }
        coin->setPosition(centreX(), top() - 250);
        addChild(coin, TAG_COIN, TAG_COIN);
        if (bonus) {
            coin->bonusMove();
        } else {
            coin->move();
        }
    }
}

void Game::animCastle() {
    if (!isAnimationOn()) {
        return;
    }
    auto* castle = getChildByTag(TAG_CASTLE);
    if (!castle) {
        return;
    }
    // A running wobble is left to finish instead of being stacked or restarted. With taps at 0,
    // 0.1, 0.2 and 0.3 seconds, the first and last start one, as the longer effect takes 0.25.
    if (castle->getNumberOfRunningActions() > 0) {
        return;
    }
    // The jump has no offset, so the castle lands back on its foot and repeated taps don't shift
    // it.
    castle->runAction(engine::Spawn::create(engine::Liquid::create(0.25f, 5, 5, 1, 5),
                                            engine::JumpBy::create(0.05f, engine::Vec2(0, 0), 5, 1)));
}
