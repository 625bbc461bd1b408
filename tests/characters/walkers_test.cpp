/*
 * Checks which monsters are picked from the player's data and how a monster and the hero move over
 * time. The picks are judged by counting thousands of creations by area and kind; the random
 * source has a fixed seed, so the counts are the same on each run. Movement is sampled at chosen
 * moments of simulated time.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

#include "characters/coin.h"
#include "characters/hero.h"
#include "characters/monster.h"
#include "engine/base/missing_assets.h"
#include "field_fixture.h"

namespace characters_test {
namespace {

class WalkerTest : public FieldTest {
  protected:
    // How often each (area, kind) comes out of `draws` monsters made with a seeded random source.
    std::map<std::pair<int, int>, int> draw(int draws) {
        engine::SeededRandom seeded(11);
        std::map<std::pair<int, int>, int> counts;
        for (int i = 0; i < draws; ++i) {
            // Two values for each creation, since both an area and a kind are drawn.
            random.values.push_back(seeded.next());
            random.values.push_back(seeded.next());
            Monster* monster = Monster::create(services);
            if (!monster) {
                ++counts[{-1, -1}];
                continue;
            }
            EXPECT_TRUE(monster->isFrameDisplayed(
                frame(Monster::getFrameName(monster->getArea(), monster->getKind()))));
            ++counts[{monster->getArea(), monster->getKind()}];
        }
        return counts;
    }
};

TEST_F(WalkerTest, WalkersComeOnlyFromTheFirstElevenAreasWithMonstersEachAsLikely) {
    struct Case {
        const char* name;
        std::vector<int> areas;
        std::set<int> expected;  // empty: no walker
    };
    // Areas count from 0, so 10 is the eleventh, the last that sends walkers, and 11 the twelfth.
    // With three areas each should come up about 3000 / 3 = 1000 times.
    const Case cases[] = {
        {"no monsters", {}, {}},
        {"only the twelfth area", {11}, {}},
        {"the first and the twelfth", {0, 11}, {0}},
        {"three areas", {2, 5, 10}, {2, 5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        for (int area : c.areas) {
            data->addAreaNum(area);
        }
        const auto counts = draw(3000);
        if (c.expected.empty()) {
            EXPECT_EQ(counts, (std::map<std::pair<int, int>, int>{{{-1, -1}, 3000}}));
            continue;
        }
        for (const auto& [drawn, count] : counts) {
            EXPECT_TRUE(c.expected.count(drawn.first)) << "area " << drawn.first;
            // No item has been bought, so only the area's own monster, kind 0, can come.
            EXPECT_EQ(drawn.second, 0);
            EXPECT_NEAR(count, 3000 / static_cast<int>(c.expected.size()), 150) << "area " << drawn.first;
        }
        EXPECT_EQ(counts.size(), c.expected.size());
    }
}

TEST_F(WalkerTest, AMonsterIsTheAreasOwnOrOneOfItsBoughtItemsEachAsLikely) {
    data->addAreaNum(4);
    data->setAreaUnLock(4, 1);    // item 0
    data->setAreaUnLock(4, 100);  // item 2
    const auto counts = draw(3000);
    ASSERT_EQ(counts.size(), 3u);
    // Kind 0 is the area's own monster and item n gives kind n + 1: items 0 and 2 give kinds 1 and
    // 3, and kind 2 stays out because item 1 was not bought.
    for (int kind : {0, 1, 3}) {
        EXPECT_NEAR(counts.at({4, kind}), 1000, 100) << "kind " << kind;
    }
}

TEST_F(WalkerTest, FrameNamesCarryTheAreaNumberInTwoDigitsAndTheKind) {
    EXPECT_EQ(Monster::getFrameName(0, 0), "top_hero_m01_0.png");
    EXPECT_EQ(Monster::getFrameName(9, 2), "top_hero_m10_2.png");
    EXPECT_EQ(Monster::getFrameName(10, 3), "top_hero_m11_3.png");
}

TEST_F(WalkerTest, AMonsterWalksBobbingThenFadesDroppingACoinAndGoes) {
    data->addAreaNum(0);
    Monster* monster = keep(Monster::create(services));
    ASSERT_NE(monster, nullptr);
    monster->setPosition(550, 730);
    field->addChild(monster, 142, 142);
    monster->move();
    // The walk covers 350 in 4 s, so 0.1 s moves the monster 350 x 0.1 / 4 = 8.75 to the left,
    // while the bob has lifted it by 5.
    run(0.1, 0.05);
    EXPECT_NEAR(monster->getPositionY(), 735, 0.01);
    EXPECT_NEAR(monster->getPositionX(), 550 - 350 * 0.1 / 4, 0.01);
    run(3.85, 0.05);
    EXPECT_TRUE(monster->getChildren().empty());
    EXPECT_EQ(monster->getOpacity(), 255);
    // The last check was at 3.95 s, just before the walk ends. At 4.1 s the fade is under way and
    // the coin is there; by 4.2 s the monster is gone.
    run(0.15, 0.05);
    EXPECT_NEAR(monster->getPositionX(), 200, 0.01);
    ASSERT_EQ(monster->getChildren().size(), 1u);
    auto* coin = dynamic_cast<Coin*>(monster->getChildren().front());
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getLocalZOrder(), 242);
    EXPECT_EQ(coin->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(coin->getScale(), 0.5f);
    // The coin rises from 20 towards 60 above the monster's origin.
    EXPECT_GT(coin->getPositionY(), 20);
    EXPECT_LT(coin->getPositionY(), 60);
    EXPECT_EQ(coin->getPositionX(), 0);
    EXPECT_LT(monster->getOpacity(), 200);
    run(0.1, 0.05);
    EXPECT_EQ(monster->getParent(), nullptr);
}

TEST_F(WalkerTest, TheHeroWaitsFourSecondsThenLoopsHisThreePictures) {
    Hero* hero = Hero::create();
    ASSERT_NE(hero, nullptr);
    // The castle screen starts him before it adds him.
    hero->move();
    field->addChild(hero, 143, 143);
    struct Moment {
        double at;
        int picture;
    };
    // From 4 s on each picture lasts 0.1 s, and the later moments lie mid-picture, clear of
    // rounding. The last one tests the loop: 5.25 s after the wait is 17 rounds of 0.3 s plus 0.15
    // s, which falls in picture 1.
    const Moment moments[] = {{0.0, 0},  {3.95, 0}, {4.05, 0}, {4.15, 1},
                              {4.25, 2}, {4.35, 0}, {4.45, 1}, {9.25, 1}};
    double now = 0;
    for (const Moment& moment : moments) {
        run(moment.at - now);
        now = moment.at;
        EXPECT_TRUE(hero->isFrameDisplayed(frame(Hero::PICTURES[moment.picture]))) << "at " << moment.at;
    }
}

TEST_F(WalkerTest, CreationNeedsThePicture) {
    // Without an area Monster::create would return null for want of monsters; the count of 2 below
    // ties both failures to the missing pictures.
    data->addAreaNum(0);
    engine::render::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::resetMissingAssets();
    EXPECT_EQ(Monster::create(services), nullptr);
    EXPECT_EQ(Hero::create(), nullptr);
    EXPECT_EQ(engine::getMissingAssetCount(), 2u);
}

}  // namespace
}  // namespace characters_test
