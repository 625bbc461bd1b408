/*
 * Fills the shop's scrolling list and keeps it current while the shop is open. showItem,
 * showUpgrade and showMonster each lay one section onto the content node, placing things by column
 * and depth through listPoint and drawing their states from DataManager. Later changes find their
 * nodes again by tag: the count setters rewrite a label, the status methods make theirs on first
 * use, and the two animStamp overloads add what a purchase earned. They therefore have to use the
 * same tags and offsets as the section builders. Running fevers refresh their labels through
 * tagged actions on the shop itself.
 */
#include <cstdio>
#include <string>

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/ui/button.h"
#include "engine/nodes/ui/scroll_view.h"
#include "scenes/common/locked_answer.h"
#include "scenes/shop/shop.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"
#include "story/scenario.h"

namespace {

// Each refresh reads the remaining time from DataManager again, so this sets how late a label may
// be, not how exactly the time is counted.
constexpr float STATUS_REFRESH_SECONDS = 0.1f;
constexpr float STORY_DELAY_SECONDS = 1.5f;
// Tags of the shop's own actions that refresh the fever and share-fever labels: one chain each.
constexpr int FEVER_REFRESH_ACTION = 1;
// Has to differ from the fever tag, because both chains run on the shop node: with equal tags one
// chain would keep the other from starting.
constexpr int SHARE_REFRESH_ACTION = 2;
constexpr int FONT_SIZE_COUNTER = 20;
constexpr int FONT_SIZE_STATUS = 21;
// The boost cards: their width, the least margin a text keeps from a card's edge, and the left
// edges of the fever, shield and share cards.
constexpr float CARD_WIDTH = 130;
// Taken off both sides for a centred text: 130 - 2 × 5 leaves 120 for a status label.
constexpr float CARD_MARGIN = 5;
constexpr float FEVER_CARD_X = 320;
constexpr float SHIELD_CARD_X = 175;
constexpr float SHARE_CARD_X = 30;
// The cards are light: their white texts are ringed in the dark brown of the outlines.
const engine::Color4B CARD_TEXT_OUTLINE(51, 31, 15, 255);

// `format` must take exactly one int. The result is cut at 47 characters, which the short picture
// names used here stay well under.
std::string numbered(const char* format, int number) {
    char name[48];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

// Gives null when the sprite frame can't be made, so callers either pass the result to add, which
// skips null, or test it first. The default anchor is the bottom left corner, so most positions in
// the list name that corner and not the centre.
engine::Sprite* picture(const std::string& name, const engine::Vec2& position,
                        const engine::Vec2& anchor = engine::Vec2(0, 0)) {
    auto* sprite = engine::Sprite::createWithSpriteFrameName(name);
    if (sprite) {
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(position);
    }
    return sprite;
}

// Skips a null child, so a missing picture leaves a gap in the list and the rest is still built.
// The parent is not tested and must exist.
void add(engine::Node* parent, engine::Node* child, int zOrder = 0, int tag = -1) {
    if (child) {
        parent->addChild(child, zOrder, tag);
    }
}

// The 2 → 0.9 → 1 pop of a done stamp.
void popIn(engine::Node* stamp) {
    stamp->setScale(2);
    stamp->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.9f), engine::ScaleTo::create(0.1f, 1.0f)));
}

// Where castle `castle` sits in the list: its column offset and its row depth.
float castleColumn(int castle) {
    return static_cast<float>(castle % 4) * 150;
}
// Four castles fill the first row and the others start the second: castle 5 gets column 5 % 4 = 1,
// so offset 150, at row 610.
float castleRow(int castle) {
    return castle < 4 ? 460 : 610;
}

}  // namespace

// Lays out the boost cards and their stock counts. The status texts are not made here: they appear
// once the show…Label methods are called.
void Shop::showItem(engine::Node* content) {
    DataManager* data = DataManager::getInstance();
    add(content, picture("shop_bar_i.png", listPoint(0, 200)));
    struct Boost {
        float x;
        const char* icon;
        void (Shop::*open)();
    };
    const Boost boosts[] = {{FEVER_CARD_X, "sii_fever.png", &Shop::showFeverWindow},
                            {SHIELD_CARD_X, "sii_shield.png", &Shop::showShieldWindow},
                            {SHARE_CARD_X, "sii_share.png", &Shop::showMovieWindow}};
    for (const Boost& boost : boosts) {
        add(content, picture("sii_bg.png", listPoint(boost.x, 385)));
        add(content, picture(boost.icon, listPoint(boost.x + 5, 335)));
        // The member pointer is copied into the callback because `boosts` is a local array, gone
        // long before a tap can come.
        addEntryButton(content, listPoint(boost.x + 15, 370), engine::Vec2(0, 0), 0, nullptr,
                       [this, open = boost.open] { (this->*open)(); });
    }
    // x is the count's right edge. The room to its left is 445 - 320 - 5 = 120 for the fever and
    // 300 - 175 - 5 = 120 for the shield, so moving a card means moving its x as well.
    for (auto [tag, text, x, cardX] :
         {std::tuple{TAG_FEVER_COUNT, data->getFormatFeverPoint(), 445.0f, FEVER_CARD_X},
          std::tuple{TAG_SHIELD_COUNT, data->getFormatShieldNum(), 300.0f, SHIELD_CARD_X}}) {
        if (auto* counter = _translate->getLabel(text, FONT_SIZE_COUNTER)) {
            counter->setAnchorPoint(engine::Vec2(1, 0));
            counter->setPosition(listPoint(x, 340));
            // A long count keeps its right edge and stays on its card.
            counter->setMaxWidth(x - cardX - CARD_MARGIN);
            counter->enableOutline(CARD_TEXT_OUTLINE, 2);
            content->addChild(counter, tag, tag);
        }
    }
}

// Rewrites the label that showItem made, found by its tag. Without a content node or that label
// nothing happens.
void Shop::setFeverCount() {
    auto* content = getContent();
    if (auto* counter =
            content ? dynamic_cast<engine::Label*>(content->getChildByTag(TAG_FEVER_COUNT)) : nullptr) {
        counter->setString(DataManager::getInstance()->getFormatFeverPoint());
    }
}

void Shop::setShieldCount() {
    auto* content = getContent();
    if (auto* counter =
            content ? dynamic_cast<engine::Label*>(content->getChildByTag(TAG_SHIELD_COUNT)) : nullptr) {
        counter->setString(DataManager::getInstance()->getFormatShieldNum());
    }
}

// Position, anchor and width count only on the call that makes the label; later calls get the
// existing one back unchanged. A new label is empty, so the caller has to set its text. Null means
// there is no content node or no label could be made.
engine::Label* Shop::statusLabel(int tag, const engine::Vec2& position, const engine::Vec2& anchor,
                                 float maxWidth) {
    auto* content = getContent();
    if (!content) {
        return nullptr;
    }
    if (auto* label = dynamic_cast<engine::Label*>(content->getChildByTag(tag))) {
        return label;
    }
    auto* label = _translate->getLabel("", FONT_SIZE_STATUS);
    if (!label) {
        return nullptr;
    }
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setMaxWidth(maxWidth);
    label->enableOutline(CARD_TEXT_OUTLINE, 2);
    content->addChild(label, tag, tag);
    return label;
}

void Shop::showFeverLabel() {
    DataManager* data = DataManager::getInstance();
    auto* label = statusLabel(TAG_FEVER_STATUS, listPoint(FEVER_CARD_X + CARD_WIDTH / 2, 370),
                              engine::Vec2(0.5f, 0), CARD_WIDTH - 2 * CARD_MARGIN);
    if (!label) {
        return;
    }
    // Leaving here without a new action is what ends the refresh chain once the fever is over. The
    // next fever needs another call to start it again.
    if (!data->getFeverFlg()) {
        label->setString(_translate->getString("fever3"));
        return;
    }
    label->setString(_translate->getString("remaining") + ":" + std::to_string(data->getFeverTimeLeft()) +
                     _translate->getString("sec"));
    // One refresh chain at a time, however often the label is shown.
    if (!getActionByTag(FEVER_REFRESH_ACTION)) {
        auto* refresh = engine::Sequence::create(engine::DelayTime::create(STATUS_REFRESH_SECONDS),
                                                 engine::CallFunc::create([this] {
                                                     // The action is still registered under its tag while
                                                     // its own callback runs. It has to be stopped first,
                                                     // or showFeverLabel would find it, start no
                                                     // successor, and the countdown would halt after one
                                                     // step.
                                                     stopActionByTag(FEVER_REFRESH_ACTION);
                                                     showFeverLabel();
                                                 }));
        refresh->setTag(FEVER_REFRESH_ACTION);
        runAction(refresh);
    }
}

void Shop::showShieldLabel() {
    // 240 is the middle of the shield card, 175 + 130 / 2. The shield has no countdown and so no
    // refresh chain: the text changes only when this is called again.
    auto* label = statusLabel(TAG_SHIELD_STATUS, listPoint(240, 370), engine::Vec2(0.5f, 0),
                              CARD_WIDTH - 2 * CARD_MARGIN);
    if (label) {
        label->setString(_translate->getString(DataManager::getInstance()->shieldFlg() ? "used" : "shield"));
    }
}

void Shop::showSnsFeverLabel() {
    DataManager* data = DataManager::getInstance();
    // Centred on its card, as the fever and shield states are.
    auto* label = statusLabel(TAG_SHARE_STATUS, listPoint(SHARE_CARD_X + CARD_WIDTH / 2, 370),
                              engine::Vec2(0.5f, 0), CARD_WIDTH - 2 * CARD_MARGIN);
    if (!label) {
        return;
    }
    // A running share fever is tested before the waiting time, so its countdown wins when both
    // apply. Both timed states go on to the refresh below and follow one another without outside
    // help; only the ready state returns early and ends the chain.
    if (data->getSnsFeverFlg()) {
        label->setString(_translate->getString("remaining") + ":" +
                         std::to_string(data->getSnsFeverTimeLeft()) + _translate->getString("sec"));
    } else if (!data->getSendSnsFlg()) {
        // While it may not start again, the card counts down to when it may.
        label->setString(data->getNextSnsTime());
    } else {
        label->setString(_translate->getString("shareFever2"));
        return;
    }
    if (!getActionByTag(SHARE_REFRESH_ACTION)) {
        auto* refresh = engine::Sequence::create(engine::DelayTime::create(STATUS_REFRESH_SECONDS),
                                                 engine::CallFunc::create([this] {
                                                     // Stopped before the call for the same reason as in
                                                     // showFeverLabel: a tag still in use would block the
                                                     // next step.
                                                     stopActionByTag(SHARE_REFRESH_ACTION);
                                                     showSnsFeverLabel();
                                                 }));
        refresh->setTag(SHARE_REFRESH_ACTION);
        runAction(refresh);
    }
}

// Draws each castle by its distance from the current level. At level 1, castles 0 and 1 carry the
// done stamp, castle 2 is shown without one, and castles 3 to 5 stay secret.
void Shop::showUpgrade(engine::Node* content) {
    DataManager* data = DataManager::getInstance();
    add(content, picture("shop_bar_c.png", listPoint(0, 450)));
    for (int i = 0; i < CASTLE_COUNT; ++i) {
        const int level = data->getCastleLv();
        const float c = castleColumn(i);
        const float g = castleRow(i);
        // The lock test asks for the level at the moment of the tap. A castle built during this
        // visit raises it, and the next entry must open without the list being rebuilt.
        addEntryButton(
            content, listPoint(45 + c, g + 140), engine::Vec2(0, 0), TAG_CASTLE_PART,
            [i] { return i > DataManager::getInstance()->getCastleLv() + 1; }, [this, i] { touchCastle(i); },
            [this, i] {
                // The picture is looked up by tag at each tap, since animStamp replaces the secret
                // picture with the real one and a stored pointer would then point to a removed
                // node.
                auto* list = getContent();
                locked_answer::give(list ? list->getChildByTag(TAG_CASTLE_PICTURE + i) : nullptr);
            });
        const bool revealed = i <= level + 1;
        add(content,
            picture(revealed ? numbered("sic%02d.png", i + 1) : "sic_secret.png", listPoint(20 + c, g + 150)),
            TAG_CASTLE_PICTURE + i, TAG_CASTLE_PICTURE + i);
        // A revealed castle can still lack castle taps; the padlock shows that. Its z-order of 159
        // puts it above the castle pictures, which use 149 to 154.
        if (revealed && data->getMissingCastleTapNum(i) > 0) {
            add(content, picture("lock01.png", listPoint(160 + c, g + 10), engine::Vec2(1, 1)),
                TAG_CASTLE_PART, TAG_CASTLE_PART);
        }
        if (i <= level) {
            add(content, picture("sumi.png", listPoint(90 + c, g + 80)), TAG_CASTLE_PART, TAG_CASTLE_PART);
        }
    }
}

// Brings the list to the state showUpgrade would draw after this build. Without a content node it
// stops at once, so no story is noted or played either.
void Shop::animStamp(int castle) {
    DataManager* data = DataManager::getInstance();
    auto* content = getContent();
    if (!content) {
        return;
    }
    const float c = castleColumn(castle);
    const float g = castleRow(castle);
    if (auto* stamp = picture("sumi.png", listPoint(90 + c, g + 80))) {
        popIn(stamp);
        content->addChild(stamp, TAG_STAMP, TAG_STAMP);
    }

    // Castle 2 gives "plist/_c_02_", then the locale and ".plist". The number is zero-based here,
    // unlike in the picture names.
    const std::string file =
        "plist/_c_" + numbered("%02d", castle) + "_" + _translate->getLocale() + ".plist";
    // The story's date is set now, not when it plays 1.5 s later. A negative key only skips the
    // date; the story is still scheduled.
    const int key = data->getStoryKey(file);
    if (key >= 0) {
        data->setShowStoryDate(key);
    }
    // `file` is captured by value because the callback runs after this method has returned.
    runAction(engine::Sequence::create(engine::DelayTime::create(STORY_DELAY_SECONDS),
                                       engine::CallFunc::create([this, file] {
                                           auto* story = Scenario::create();
                                           if (!story) {
                                               return;
                                           }
                                           story->loadFile(file);
                                           addChild(story, Scenario::TAG, Scenario::TAG);
                                           story->start();
                                       })));

    // After castle 2, picture 3 is swapped for "sic04.png". After castle 5 there is nothing left
    // to reveal: `revealed` is 6, which equals CASTLE_COUNT, and the method ends below.
    const int revealed = castle + 1;
    auto* next = content->getChildByTag(TAG_CASTLE_PICTURE + revealed);
    if (!next || revealed >= CASTLE_COUNT) {
        return;
    }
    // The position is copied from the old picture before that is removed, so the new one lands on
    // the same spot. It also takes over the tag, which the locked answer and later calls search
    // for.
    const engine::Vec2 at = next->getPosition();
    add(content, picture(numbered("sic%02d.png", revealed + 1), at), TAG_CASTLE_PICTURE + revealed,
        TAG_CASTLE_PICTURE + revealed);
    next->removeFromParent();
    // The same padlock rule as in showUpgrade: after castle 2 it goes to x 160 + 450 = 610 at
    // depth 460 + 10 = 470.
    if (data->getCastleLv() >= castle && data->getMissingCastleTapNum(revealed) > 0) {
        // Where a freshly opened list puts the padlock of a revealed castle.
        add(content,
            picture("lock01.png", listPoint(160 + castleColumn(revealed), castleRow(revealed) + 10),
                    engine::Vec2(1, 1)),
            TAG_CASTLE_PART, TAG_CASTLE_PART);
    }
}

// Draws one row per area, 180 apart. An area with a count of zero gets a single secret picture;
// the others get their own picture, covers for locked items, stamps, padlocks and buttons.
void Shop::showMonster(engine::Node* content) {
    DataManager* data = DataManager::getInstance();
    add(content, picture("shop_bar_m.png", listPoint(0, 820)));
    for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
        const float row = 180 * static_cast<float>(area);
        const int count = data->getAreaNum(area);
        const engine::Vec2 at = listPoint(0, 1000 + row);
        if (count <= 0) {
            auto* secret = picture("sim_secret.png", at);
            add(content, secret);
            // A "?" row has no windows to open: its cards answer that the area is still locked.
            for (int item = 0; item < DataManager::ITEM_COUNT; ++item) {
                addEntryButton(
                    content, listPoint(240 + 155 * static_cast<float>(item), 920 + row),
                    engine::Vec2(0.5f, 0.5f), 0, [] { return true; }, [] {},
                    [secret] { locked_answer::give(secret); });
            }
            continue;
        }
        add(content, picture(numbered("sim%02d.png", area + 1), at));
        // The cast to unsigned can't wrap, because rows with a count of zero or less have already
        // been left by `continue`.
        auto locked = [data, area, count](int item) {
            return static_cast<uint32_t>(count) < data->shopItemUnlockNum(area, item);
        };
        // One cover serves the whole row and item 1 decides first: while it is locked the row
        // takes "sim_s02.png", and "sim_s01.png" is used when item 1 is open and item 2 is not.
        if (locked(1)) {
            add(content, picture("sim_s02.png", at));
        } else if (locked(2)) {
            add(content, picture("sim_s01.png", at));
        }
        // The stamps share one z-order, so the order of adding is the only one they have: the last
        // item's goes in first and item 0's last.
        for (int item = DataManager::ITEM_COUNT - 1; item >= 0; --item) {
            if (data->isOpenedItem(area, item)) {
                add(content,
                    picture("sumi.png", listPoint(295 + 155 * static_cast<float>(item), 876 + row),
                            engine::Vec2(0.5f, 0.5f)),
                    TAG_STAMP, TAG_STAMP);
            }
        }
        for (int item = 0; item < DataManager::ITEM_COUNT; ++item) {
            const float x = 240 + 155 * static_cast<float>(item);
            if (locked(item)) {
                add(content, picture("lock02.png", listPoint(x, 915 + row), engine::Vec2(0.5f, 0.5f)));
            }
            // Gives each item its own tag as long as an area has no more than three: area 2, item
            // 1 becomes 105 + 6 + 1 = 112.
            const int tag = TAG_ITEM_BUTTON + 3 * area + item;
            // No lock test is passed, since a locked item also opens something here. Both cases go
            // through the tap callback, which chooses between them.
            addEntryButton(content, listPoint(x, 920 + row), engine::Vec2(0.5f, 0.5f), tag, nullptr,
                           [this, area, item] {
                               // The counts are read again at the tap, so an item whose area has
                               // grown since the list was built opens its normal window even
                               // though its padlock is still drawn.
                               DataManager* state = DataManager::getInstance();
                               if (static_cast<uint32_t>(state->getAreaNum(area)) <
                                   state->shopItemUnlockNum(area, item)) {
                                   touchLockMonster(area, item);
                               } else {
                                   touchMonster(area, item);
                               }
                           });
        }
    }
}

// Uses the same offsets as the stamps in showMonster, and the two must change together. Area 1,
// item 2 lands at x 295 + 310 = 605 and depth 876 + 180 = 1056.
void Shop::animStamp(int area, int item) {
    auto* content = getContent();
    if (!content) {
        return;
    }
    const float row = 180 * static_cast<float>(area);
    if (auto* stamp = picture("sumi.png", listPoint(295 + 155 * static_cast<float>(item), 876 + row),
                              engine::Vec2(0.5f, 0.5f))) {
        popIn(stamp);
        content->addChild(stamp, TAG_STAMP, TAG_STAMP);
    }
}
