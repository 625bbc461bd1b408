/*
 * Checks the scrolling list of areas on the castle screen: what a row shows when locked or opened,
 * how its monsters are laid out, which rows count as visible, and when a tap on a plus button
 * opens a window. Each test writes a save through enterCastle, which builds a fresh screen, and
 * then reads the node tree back by tag. Tags such as the monster layer's have the area number
 * added, so one list holds the nodes of different rows side by side. The helpers walk from the
 * game down to a monster layer, so they work only after enterCastle.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "castle_world.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/ui/scroll_view.h"
#include "engine/render/sprite_frame_cache.h"
#include "scenes/game/game.h"

namespace castle_test {
namespace {

class AreaViewTest : public CastleTest {
  protected:
    engine::ui::ScrollView* scroll() const {
        return static_cast<engine::ui::ScrollView*>(game->getChildByTag(Game::TAG_AREA_SCROLL));
    }
    engine::Node* list() const { return scroll()->getChildByTag(Game::TAG_AREA_LIST); }
    // A locked area has no layer, so this gives null for it. monsterSprites reads the layer's
    // children without a check and so needs an opened area.
    engine::Node* monsters(int area) const { return list()->getChildByTag(Game::TAG_MONSTER_LAYER + area); }
    // The monster sprites of an area's layer (the boss left out).
    std::vector<engine::Sprite*> monsterSprites(int area) const {
        std::vector<engine::Sprite*> sprites;
        for (engine::Node* child : monsters(area)->getChildren()) {
            if (child->getTag() != Game::TAG_BOSS) {
                sprites.push_back(static_cast<engine::Sprite*>(child));
            }
        }
        return sprites;
    }
    // Compares with the frame the cache holds under that name, so a test sees which picture is
    // drawn and not just that a sprite exists.
    static bool shows(const engine::Sprite* sprite, const std::string& frame) {
        return sprite->isFrameDisplayed(
            engine::render::SpriteFrameCache::getInstance().getSpriteFrameByName(frame));
    }
};

TEST_F(AreaViewTest, ALockedAreaHidesBehindDoorsAndAnOpenedOneShowsItsFigures) {
    // Three monsters open area 0, while area 1 keeps the zero that loadState writes and so stays
    // locked.
    enterCastle({{"_areaNum0", 3}});
    auto* row = list();
    for (int area : {0, 1}) {
        const bool locked = area == 1;
        EXPECT_EQ(row->getChildByTag(Game::TAG_LEFT_DOOR + area) != nullptr, locked) << area;
        EXPECT_EQ(row->getChildByTag(Game::TAG_RIGHT_DOOR + area) != nullptr, locked) << area;
        EXPECT_EQ(row->getChildByTag(Game::TAG_HIDDEN_PICTURE + area) != nullptr, locked) << area;
        EXPECT_EQ(row->getChildByTag(Game::TAG_MONSTER_LAYER + area) != nullptr, !locked) << area;
        // These labels exist in both states. A locked row hides them with opacity 0, so a null
        // check would not tell the states apart.
        for (int tag : {Game::TAG_AREA_INCOME, Game::TAG_AREA_COUNT, Game::TAG_AREA_NAME}) {
            EXPECT_EQ(row->getChildByTag(tag + area)->getOpacity(), locked ? 0 : 255) << area << " " << tag;
        }
    }
    EXPECT_EQ(static_cast<engine::Label*>(row->getChildByTag(Game::TAG_AREA_COUNT))->getString(), "3");
    EXPECT_EQ(static_cast<engine::Label*>(row->getChildByTag(Game::TAG_AREA_INCOME))->getString(),
              data->getFormatAddNum(0) + " /秒");
    // Plus buttons share one tag with no area added, so this counts the buttons of all rows,
    // locked ones included.
    EXPECT_EQ(countTagged(row, Game::TAG_PLUS_BUTTON), DataManager::AREA_COUNT);
}

TEST_F(AreaViewTest, FortyMonstersAreDrawnAsThirtyTwoInRowsOfFourSixElevenAndEleven) {
    enterCastle({{"_areaNum3", 40}});
    EXPECT_EQ(static_cast<engine::Label*>(list()->getChildByTag(Game::TAG_AREA_COUNT + 3))->getString(),
              "40");
    const std::vector<engine::Sprite*> sprites = monsterSprites(3);
    ASSERT_EQ(sprites.size(), 32u);
    struct Row {
        float y;
        float firstX;
        float step;
        float scale;
        int count;
    };
    // From row to row the start moves 20 to the left, the step shrinks by 20 and the scale by 0.2.
    // The counts 4 + 6 + 11 + 11 add up to the 32 drawn of the 40 owned.
    const Row rows[] = {
        {5, 220, 100, 1.0f, 4}, {33, 200, 80, 0.8f, 6}, {59, 180, 60, 0.6f, 11}, {83, 160, 40, 0.4f, 11}};
    // Children are kept in drawing order: z-order 100 - j, so monster j is child 31 - j.
    int j = 0;
    for (const Row& row : rows) {
        // j runs on across the rows while k restarts in each. The second row begins with j = 4:
        // child 27, z-order 96, x = 200.
        for (int k = 0; k < row.count; ++k, ++j) {
            const engine::Sprite* monster = sprites[31 - j];
            EXPECT_EQ(monster->getLocalZOrder(), 100 - j);
            EXPECT_FLOAT_EQ(monster->getPositionX(), row.firstX + row.step * static_cast<float>(k)) << j;
            EXPECT_NEAR(monster->getPositionY(), row.y, 4.01f) << j;  // bobbing by up to 4
            EXPECT_FLOAT_EQ(monster->getScale(), row.scale) << j;
        }
    }
}

TEST_F(AreaViewTest, MonstersTakeTheFormsOfTheItemsBought) {
    // 101 is read digit by digit: the units stand for form 2, the tens for form 3, the hundreds
    // for form 4. The tens are 0, so form 3 must be missing, while form 1 needs no item.
    enterCastle({{"_areaNum2", 32}, {"_areaUnLock2", 101}});
    std::set<std::string> seen;
    for (const engine::Sprite* monster : monsterSprites(2)) {
        for (const char* form : {"1", "2", "3", "4"}) {
            if (shows(monster, std::string("area_m_03_s") + form + ".png")) {
                seen.insert(form);
            }
        }
    }
    // The set tells which forms occur among the 32 monsters, not how many take each.
    EXPECT_EQ(seen, (std::set<std::string>{"1", "2", "4"}));
}

TEST_F(AreaViewTest, TheLastAreaShowsItsBossInTheFormOfTheHighestItemBought) {
    struct Case {
        int items;
        const char* boss;
    };
    // The highest digit set decides: 11 gives m3, and both 111 and 100 give m4, so the lower items
    // need not be owned.
    for (const Case& c :
         {Case{0, "area_m_12_m1.png"}, Case{1, "area_m_12_m2.png"}, Case{11, "area_m_12_m3.png"},
          Case{111, "area_m_12_m4.png"}, Case{100, "area_m_12_m4.png"}}) {
        enterCastle({{"_areaNum11", 1}, {"_areaUnLock11", c.items}});
        auto* boss = static_cast<engine::Sprite*>(monsters(11)->getChildByTag(Game::TAG_BOSS));
        ASSERT_NE(boss, nullptr) << c.items;
        EXPECT_TRUE(shows(boss, c.boss)) << c.items;
        // The boss comes on top of the monsters: the one monster owned still has its own sprite.
        EXPECT_EQ(monsterSprites(11).size(), 1u);
    }
}

TEST_F(AreaViewTest, RebuildingAnAreasMonstersLeavesOneLayer) {
    enterCastle({{"_areaNum0", 5}});
    // enterCastle has built the layer once already, so these two calls are the second and third
    // build.
    game->showMonster(0);
    game->showMonster(0);
    run(0.1);
    EXPECT_EQ(countTagged(list(), Game::TAG_MONSTER_LAYER), 1);
    // Five sprites show that a rebuild does not pile new monsters onto the old ones.
    EXPECT_EQ(monsterSprites(0).size(), 5u);
}

TEST_F(AreaViewTest, AnAreaIsVisibleWhileAnyEdgeOfItsRowIsInsideTheView) {
    enterCastle();
    const float view = scroll()->getContentSize().height;
    // May have a fraction, which is rounded up because a row partly in view counts. With 2.5 rows
    // the test would expect areas 0 to 2 at the top and 9 to 11 at the bottom.
    const float rows = view / Game::ROW_HEIGHT;
    auto visibleAreas = [this] {
        std::vector<int> areas;
        for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
            if (game->isVisibledArea(area)) {
                areas.push_back(area);
            }
        }
        return areas;
    };
    // At the top: the rows that reach into the view, area 0 by its bottom edge.
    std::vector<int> top;
    for (int area = 0; area < static_cast<int>(std::ceil(rows)); ++area) {
        top.push_back(area);
    }
    EXPECT_EQ(visibleAreas(), top);
    // At the bottom: the last rows, area 11 by its top edge.
    scroll()->jumpToBottom();
    const std::vector<int> bottom = visibleAreas();
    // front() and back() are undefined on an empty vector, so the test stops here if nothing is
    // visible.
    ASSERT_FALSE(bottom.empty());
    EXPECT_EQ(bottom.back(), 11);
    EXPECT_EQ(bottom.front(), 12 - static_cast<int>(std::ceil(rows)));
    // A row exactly filling the top of the view counts by its bottom edge only.
    scroll()->setInnerContainerPosition(engine::Vec2(0, view - Game::LIST_HEIGHT + Game::ROW_HEIGHT));
    // The list now sits one row higher than at its top position, so area 0 ends exactly at the
    // view's upper edge. An edge that merely touches is not inside.
    EXPECT_FALSE(game->isVisibledArea(0));
    EXPECT_TRUE(game->isVisibledArea(1));
}

TEST_F(AreaViewTest, DuringTheTutorialOnlyTheAreaOfTheCurrentStepOpensItsWindow) {
    struct Case {
        int state;
        int area;
        bool opens;
    };
    // Steps 8 and 21 open one area and refuse the other; 10 and 35 refuse the area tried; 36 opens
    // both areas tried.
    for (const Case& c : {Case{8, 0, true}, Case{8, 1, false}, Case{21, 1, true}, Case{21, 0, false},
                          Case{10, 0, false}, Case{35, 2, false}, Case{36, 2, true}, Case{36, 0, true}}) {
        enterCastle({{"_tutorialState", c.state}});
        engine::Node* plus = nullptr;
        for (engine::Node* child : list()->getChildren()) {
            if (child->getTag() == Game::TAG_PLUS_BUTTON) {
                auto* item = child->getChildren().front();
                const float rowCentre =
                    Game::LIST_HEIGHT - Game::ROW_HEIGHT * static_cast<float>(c.area) - 106;
                // The shared tag does not tell the rows apart, so the button is found by the
                // height of its item. The comparison is exact: the formula above must give the
                // very float that placed the item.
                if (item->getPositionY() == rowCentre) {
                    plus = item;
                }
            }
        }
        ASSERT_NE(plus, nullptr);
        // The list is raised before worldOf is called, so that the tap point follows the moved
        // button.
        if (c.area == 2) {
            scroll()->setInnerContainerPosition(
                engine::Vec2(0, scroll()->getInnerContainerPosition().y + 300));
        }
        tap(worldOf(plus));
        const bool opened = game->getChildByTag(Game::TAG_WINDOW) != nullptr;
        EXPECT_EQ(opened, c.opens) << c.state << " " << c.area;
        // enterCastle cleared the audio log, so a refused tap must leave it empty.
        EXPECT_EQ(effects(), opened ? std::vector<std::string>{"btn.mp3"} : std::vector<std::string>{})
            << c.state << " " << c.area;
    }
}

TEST_F(AreaViewTest, MonstersInViewDropCoinsOnlyWithAnimationsOn) {
    // Both areas own eight monsters, so a difference in coins comes from their place in the list
    // and not from their number.
    enterCastle({{"_areaNum0", 8}, {"_areaNum11", 8}});
    auto droppedCoins = [this](int area) {
        int coins = 0;
        for (engine::Sprite* monster : monsterSprites(area)) {
            // A dropped coin is a child of its monster, so counting the sprites' children counts
            // coins.
            coins += static_cast<int>(monster->getChildrenCount());
        }
        return coins;
    };
    run(0.85);
    EXPECT_GT(droppedCoins(0), 0);
    EXPECT_EQ(droppedCoins(11), 0);
    // Rows out of view are not drawn at all.
    EXPECT_TRUE(monsters(0)->isVisible());
    EXPECT_FALSE(monsters(11)->isVisible());
    run(2);
    CastleWorld::settings().setInteger("animation", 0);
    run(2);
    // Two seconds without animations let the coins already dropped disappear, so zero also means
    // that no new ones came.
    EXPECT_EQ(droppedCoins(0), 0);
}

}  // namespace
}  // namespace castle_test
