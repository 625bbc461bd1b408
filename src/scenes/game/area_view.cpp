/*
 * Builds the castle's scrolling list of areas and keeps its rows up to date. showAreaUIVer makes
 * the rows and wraps them in a scroll view, showMonster fills one row with bobbing monsters, and
 * the redraw methods change single labels. Parts belonging to one area are tagged with a base plus
 * the area index, and areaList() is the way back to them. The bar and the top background must
 * exist before showAreaUIVer, which reads their heights, and the list must exist before
 * showMonster.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "characters/coin.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/ui/scroll_view.h"
#include "scenes/common/scroll_list.h"
#include "scenes/game/game.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"
#include "state/tutorial_state.h"
#include "state/utils.h"

namespace {

constexpr float BOB_SECONDS = 0.4f;
constexpr float BOB_DISTANCE = 4;

// Areas count from 0 but their pictures from 01: prefix "area_bg", area 0 and ".png" give
// "area_bg01.png", and area 11 gives "area_bg12.png". A name longer than 47 characters would be
// cut off.
std::string areaFrame(const char* prefix, int area, const char* suffix) {
    char name[48];
    std::snprintf(name, sizeof name, "%s%02d%s", prefix, area + 1, suffix);
    return name;
}

// What a row's texts may take: the name ends at the row's centre and the income at 300 right of it,
// so the income keeps a gap of 10 from the name and the name 20 from the left edge.
constexpr float ROW_INCOME_WIDTH = 290;
constexpr float ROW_NAME_WIDTH = 300;
// The monster count is drawn at one size in every row, whatever its digits: its 68 x 100 cells at
// this scale. It stands on the row's bottom edge from 20 in, below the area picture's face, and
// grows to the right over the monsters, drawn above them; the widest count a save keeps
// ("2,147,483,647", 13 cells) still ends left of the plus button.
constexpr float ROW_COUNT_SCALE = 0.5f;
constexpr float ROW_COUNT_LEFT = 20;
constexpr float ROW_COUNT_ABOVE_BOTTOM = 6;

std::string countText(int count) {
    return Utils::formatNumber(count);
}

// Monster j of a row layout starts the next row at these indices (row i ends at ROW_ENDS[i]).
int rowEnd(int row) {
    static constexpr int ROW_ENDS[] = {4, 10, 21, 32, 46};
    // For row 5 and beyond the result is 14. The index j has reached 46 by then and only grows, so
    // the test in showMonster cannot match again and no further row begins.
    return row < static_cast<int>(std::size(ROW_ENDS)) ? ROW_ENDS[row] : 14;
}

}  // namespace

// Null until showAreaUIVer has added the scroll view, so callers must check. The cast is
// unchecked, which means TAG_AREA_SCROLL must stay reserved for that view.
engine::Node* Game::areaList() const {
    auto* scroll = static_cast<engine::ui::ScrollView*>(getChildByTag(TAG_AREA_SCROLL));
    return scroll ? scroll->getChildByTag(TAG_AREA_LIST) : nullptr;
}

// Rows run downwards from the top of the list, so area 0 is centred half a row below LIST_HEIGHT
// and each later area one ROW_HEIGHT lower.
void Game::showAreaUIVer() {
    const float width = _visibleSize.width;
    const float centre = _origin.x + width / 2;
    auto* list = engine::Layer::create();
    list->setContentSize(engine::Size(width, LIST_HEIGHT));

    for (int a = 0; a < DataManager::AREA_COUNT; ++a) {
        const float rowCentre = LIST_HEIGHT - ROW_HEIGHT * static_cast<float>(a) - ROW_HEIGHT / 2;
        // An area without monsters counts as locked. Its row is built in full and then covered, so
        // the normal picture and the labels exist already.
        const bool locked = _data->getAreaNum(a) == 0;
        // The tag doubles as the z-order, so renumbering a tag also changes what is drawn over
        // what. Background, shade and plus button use the same tag in all rows and cannot be
        // looked up by area.
        auto place = [&](engine::Node* node, const engine::Vec2& anchor, float x, float y, int z) {
            node->setAnchorPoint(anchor);
            node->setPosition(x, y);
            list->addChild(node, z, z);
        };
        const engine::Vec2 middle(0.5f, 0.5f);
        const engine::Vec2 left(0, 0.5f);

        place(engine::Sprite::createWithSpriteFrameName(areaFrame("area_bg", a, ".png")), middle, centre,
              rowCentre, TAG_ROW_BACKGROUND);
        if (locked) {
            place(engine::Sprite::createWithSpriteFrameName("area_bg_secret02_left.png"), middle, centre,
                  rowCentre, TAG_LEFT_DOOR + a);
            place(engine::Sprite::createWithSpriteFrameName("area_bg_secret02_right.png"), middle, centre,
                  rowCentre, TAG_RIGHT_DOOR + a);
        }
        place(engine::Sprite::createWithSpriteFrameName(areaFrame("area_m_", a, ".png")), left, _origin.x,
              rowCentre, TAG_AREA_PICTURE + a);
        if (locked) {
            place(engine::Sprite::createWithSpriteFrameName(areaFrame("area_m_", a, "_secret.png")), left,
                  _origin.x, rowCentre, TAG_HIDDEN_PICTURE + a);
        }
        place(engine::Sprite::createWithSpriteFrameName("area_bg_kage.png"), middle, centre, rowCentre,
              TAG_ROW_SHADE);

        // Anchored at its top right corner, so a longer number grows to the left, towards the
        // name.
        if (auto* income = _translate->getLabel(_data->getFormatAddNum(a) + " /秒", 32)) {
            income->enableOutline(engine::Color4B(0, 0, 0, 255), 5);
            income->setMaxWidth(ROW_INCOME_WIDTH);
            place(income, engine::Vec2(1, 1), centre + 300, rowCentre + 90, TAG_AREA_INCOME + a);
        }
        // The sheet's cells start at the comma. In ASCII order '0' is four places after it, so the
        // zero is the fifth cell and the digits follow. Thirteen cells at half scale take 13 x 68
        // x 0.5 = 442.
        auto* count =
            engine::Label::createWithCharMap(countText(_data->getAreaNum(a)), "number03.png", 68, 100, ',');
        count->setScale(ROW_COUNT_SCALE);
        place(count, engine::Vec2(0, 0), _origin.x + ROW_COUNT_LEFT,
              rowCentre - ROW_HEIGHT / 2 + ROW_COUNT_ABOVE_BOTTOM, TAG_AREA_COUNT + a);
        if (auto* name = _translate->getLabel(_data->getAreaName(a), 36)) {
            name->setMaxLineWidth(300);
            name->setMaxWidth(ROW_NAME_WIDTH);
            name->enableOutline(engine::Color4B(0, 0, 0, 255), 5);
            place(name, engine::Vec2(1, 1), centre, rowCentre + 90, TAG_AREA_NAME + a);
        }
        // The labels of a locked row are made transparent, not left out, so the redraw methods
        // still find them by tag. The null check is needed because the income and name labels may
        // not have been made.
        if (locked) {
            for (int tag : {TAG_AREA_INCOME + a, TAG_AREA_COUNT + a, TAG_AREA_NAME + a}) {
                if (auto* label = list->getChildByTag(tag)) {
                    label->setOpacity(0);
                }
            }
        }
        addPlusButton(list, a, rowCentre);
    }

    // The view gets the height that the bar and the top background leave, plus 20. With a visible
    // height of 1136, a bar of 213 and a background of 400 that is 543. A missing bar or
    // background counts as 0.
    auto* bar = getChildByTag(TAG_BAR);
    auto* background = getChildByTag(TAG_TOP_BACKGROUND);
    const float barHeight = bar ? bar->getContentSize().height : 0;
    const float backgroundHeight = background ? background->getContentSize().height : 0;
    auto* scroll = ScrollList::create(
        list, TAG_AREA_LIST, engine::Size(width, _visibleSize.height - backgroundHeight - barHeight + 20));
    scroll->setPosition(0, _origin.y + barHeight);
    addChild(scroll, TAG_AREA_SCROLL, TAG_AREA_SCROLL);
}

// The area index is captured by value, so each row's button opens the window of its own area.
void Game::addPlusButton(engine::Node* list, int area, float rowCentre) {
    auto* normal = engine::Sprite::createWithSpriteFrameName("plus.png");
    auto* selected = engine::Sprite::createWithSpriteFrameName("plus.png");
    selected->setScale(0.9f);
    auto* item =
        engine::MenuItemSprite::create(normal, selected, [this, area](engine::Ref*) { tapPlusButton(area); });
    item->setPosition(_origin.x + _visibleSize.width - 80, rowCentre);
    auto* menu = engine::Menu::create(item);
    menu->setPosition(0, 0);
    list->addChild(menu, TAG_PLUS_BUTTON, TAG_PLUS_BUTTON);
}

// During the tutorial just one button answers: area 0 in FIRST_RELEASE and area 1 in
// SECOND_RELEASE. Other taps are dropped without even a sound.
void Game::tapPlusButton(int area) {
    const int state = _data->getTutorialState();
    if (state < tutorial_state::FINISHED && !(state == tutorial_state::FIRST_RELEASE && area == 0) &&
        !(state == tutorial_state::SECOND_RELEASE && area == 1)) {
        return;
    }
    AudioManager::getInstance()->playSE("btn.mp3");
    showAreaWindow(area);
}

// Rebuilds the monster layer of one row from the current count and opened items, with forms and
// bobbing drawn at random again. With a count of 0, or before the list exists, it returns without
// touching anything.
void Game::showMonster(int area) {
    const int count = _data->getAreaNum(area);
    auto* list = areaList();
    if (count == 0 || !list) {
        return;
    }
    // The old layer goes first, so that a second call replaces the monsters and does not stack a
    // new crowd on them.
    list->removeChildByTag(TAG_MONSTER_LAYER + area, true);
    auto* layer = engine::Layer::create();
    layer->setContentSize(engine::Size(640, ROW_HEIGHT));
    layer->setPosition(_origin.x, LIST_HEIGHT - ROW_HEIGHT * static_cast<float>(area + 1));
    list->addChild(layer, TAG_MONSTER_LAYER + area, TAG_MONSTER_LAYER + area);

    // The last area also shows a boss whose form follows the highest opened item: item 2 gives
    // form 4 even if the lower ones are closed. The 12 in the picture's name is fixed, while
    // lastArea follows AREA_COUNT.
    const int lastArea = DataManager::AREA_COUNT - 1;
    if (area == lastArea) {
        const int form = _data->isOpenedItem(lastArea, 2)   ? 4
                         : _data->isOpenedItem(lastArea, 1) ? 3
                         : _data->isOpenedItem(lastArea, 0) ? 2
                                                            : 1;
        auto* boss = engine::Sprite::createWithSpriteFrameName("area_m_12_m" + std::to_string(form) + ".png");
        boss->setAnchorPoint(engine::Vec2(0, 0));
        boss->setPosition(_visibleSize.width / 2, 16);
        layer->addChild(boss, TAG_BOSS, TAG_BOSS);
    }

    // Form 1 is available from the start and item i adds form i + 2, so with items 0 and 2 opened
    // the choice is {1, 2, 4}.
    std::vector<int> forms{1};
    for (int item = 0; item < DataManager::ITEM_COUNT; ++item) {
        if (_data->isOpenedItem(area, item)) {
            forms.push_back(item + 2);
        }
    }

    engine::Random& random = _data->getRandom();
    int row = 0;
    float x = 220;
    float step = 100;
    float y = 5;
    const int shown = std::min(count, MAX_MONSTER_SPRITES);
    for (int j = 0; j < shown; ++j) {
        // Each new row stands higher, starts further left and is packed tighter. Row 0 has y 5, x
        // 220, step 100; row 1 has y 33, x 200, step 80; row 2 has y 59, x 180, step 60. Scale
        // falls by 0.2 a row, so a row 5 would come to step 0 and a scale of about 0.
        if (j == rowEnd(row)) {
            ++row;
            y += static_cast<float>(30 - 2 * row);
            x = static_cast<float>(220 - 20 * row);
            step -= 20;
        }
        // Shuffles the forms for each monster and takes the first, which picks one at random. With
        // a single form the loop draws no random number.
        for (size_t i = forms.size(); i > 1; --i) {
            std::swap(forms[i - 1], forms[random.next() % i]);
        }
        auto* monster = engine::Sprite::createWithSpriteFrameName(
            areaFrame("area_m_", area, ("_s" + std::to_string(forms.front()) + ".png").c_str()));
        monster->setAnchorPoint(engine::Vec2(0, 0));
        monster->setPosition(_origin.x + x, y);
        monster->setScale(1 - 0.2f * static_cast<float>(row));
        // Falling z-order draws the earlier, larger monsters in front of the smaller rows behind
        // them.
        layer->addChild(monster, 100 - j);
        x += step;

        // Half of the monsters start upwards and half downwards. The second move undoes the first,
        // so a monster does not drift however long it bobs.
        const float d = random.next() % 2 == 0 ? BOB_DISTANCE : -BOB_DISTANCE;
        monster->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(BOB_SECONDS, engine::Vec2(0, d)),
            engine::MoveBy::create(BOB_SECONDS, engine::Vec2(0, -d)),
            engine::CallFunc::create([this, area, monster] {
                // Runs after each bob of 0.8 s and drops a coin about half the time. The tests run
                // in order, so an area out of view draws no random number.
                if (!isVisibledArea(area) || _data->getRandom().next() % 2 != 0 || !isAnimationOn()) {
                    return;
                }
                if (auto* coin = Coin::create()) {
                    coin->setAnchorPoint(engine::Vec2(1, 1));
                    // The coin is a child of the monster, so it takes on the monster's scale and
                    // is removed together with it.
                    monster->addChild(coin, 1);
                    coin->monsterMoveForever();
                }
            }))));
    }
}

// A row counts as visible when its top or bottom edge lies strictly inside the view. This relies
// on the view being taller than a row, since a row reaching past both ends would have neither edge
// inside.
bool Game::isVisibledArea(int area) const {
    auto* scroll = static_cast<engine::ui::ScrollView*>(getChildByTag(TAG_AREA_SCROLL));
    if (!scroll) {
        return false;
    }
    const float containerHeight = scroll->getInnerContainerSize().height;
    const float rowHeight = containerHeight / DataManager::AREA_COUNT;
    // The container's y is zero or negative as it scrolls, so its absolute value is the height at
    // which the view begins.
    const float offset = std::fabs(scroll->getInnerContainerPosition().y);
    const float viewHeight = scroll->getContentSize().height;
    const float rowTop = containerHeight - rowHeight * static_cast<float>(area);
    const float rowBottom = containerHeight - rowHeight * static_cast<float>(area + 1);
    // Take 12 rows of 200 in a container of 2400, a view of 500 and a y of -1900. The view spans
    // 1900 to 2400: area 0 counts by its bottom edge at 2200, area 2 by its top edge at 2000, and
    // area 3, from 1800 to 1600, does not.
    auto inside = [&](float edge) { return edge > offset && edge < offset + viewHeight; };
    return inside(rowTop) || inside(rowBottom);
}

// Does nothing when the list or the label is missing. The text must keep the format that
// showAreaUIVer gives it.
void Game::redrawAreaAddNum(int area) {
    auto* list = areaList();
    if (auto* label =
            list ? static_cast<engine::Label*>(list->getChildByTag(TAG_AREA_INCOME + area)) : nullptr) {
        label->setString(_data->getFormatAddNum(area) + " /秒");
    }
}

// Changes the text but not the opacity, so the count of a row still drawn as locked stays hidden.
void Game::redrawAreaNum(int area) {
    auto* list = areaList();
    if (auto* label =
            list ? static_cast<engine::Label*>(list->getChildByTag(TAG_AREA_COUNT + area)) : nullptr) {
        label->setString(countText(_data->getAreaNum(area)));
    }
}
