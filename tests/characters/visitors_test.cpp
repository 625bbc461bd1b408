/*
 * Exercises the princess and the devil on a running field, checking coins, counters, sounds,
 * pictures and timing when they are tapped and when they are left alone. Typically a test prepares
 * the player state, adds a visitor, starts it moving and steps frames with run(), which also moves
 * the virtual clock that ends a princess's visit. A tap or an undisturbed departure brings up a
 * dim layer and a cut-in, and the state is expected to settle only when that cut-in ends. Many
 * checks therefore come in pairs, just before and just after a moment. Setup order matters,
 * because start() replaces the state.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "characters/devil.h"
#include "characters/princess.h"
#include "engine/base/missing_assets.h"
#include "engine/nodes/label.h"
#include "engine/render/texture_cache.h"
#include "field_fixture.h"
#include "state/utils.h"

namespace characters_test {
namespace {

using Strings = std::vector<std::string>;

enum class Kind { Princess, Devil };

// Adds visitors and finds what they put on the field. The visitor and its cut-in carry the same
// tag, so the helpers tell them apart by type, while the dim layer has a tag of its own.
class VisitorTest : public FieldTest {
  protected:
    // A visitor of `kind` added to the field with the castle screen's tag, at the princess's place.
    Visitor* add(Kind kind) {
        // Both branches are cast to the base class because the conditional operator needs one
        // common pointer type.
        Visitor* visitor = kind == Kind::Princess ? static_cast<Visitor*>(Princess::create(services))
                                                  : static_cast<Visitor*>(Devil::create(services));
        EXPECT_NE(visitor, nullptr);
        // The visitor removes itself from the field when it is done. The extra reference keeps it
        // valid, so tests can still ask for its parent afterwards.
        keep(visitor);
        visitor->setPosition(220, 886);
        field->addChild(visitor, Visitor::TAG, Visitor::TAG);
        return visitor;
    }

    // The cut-in: the field's child with the visitor tag that is not a visitor.
    engine::Sprite* cutIn() const {
        for (engine::Node* node : childrenTagged(Visitor::TAG)) {
            if (!dynamic_cast<Visitor*>(node)) {
                return dynamic_cast<engine::Sprite*>(node);
            }
        }
        return nullptr;
    }
    // Gives an empty string when there is no cut-in, when it has no children or when its first
    // child is not a label, so a missing text fails the comparison instead of crashing the test.
    std::string cutInText() const {
        engine::Sprite* sprite = cutIn();
        if (!sprite || sprite->getChildren().empty()) {
            return "";
        }
        auto* label = dynamic_cast<engine::Label*>(sprite->getChildren().front());
        if (!label) {
            return "";
        }
        // The text as it reads, its words joined again where they were broken into lines.
        std::string text = label->getString();
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    }
    bool dimmed() const { return !childrenTagged(Visitor::TAG_DIM).empty(); }
    // The princess's visit, started so that it ends `seconds` from now.
    void princessLeavesIn(int64_t seconds) { data->setNextPrincessTime(clock.now() - 14400 + seconds); }
};

// Rewards use the whole part of the income. setIncome(6) really gives 0.5 + 3 x 2 = 6.5 coins per
// second, yet 100 s pay 600 and not 650. When the whole part is 0 the reward is a flat 100,
// whatever the visitor or mood.
TEST_F(VisitorTest, ATapPaysTheRewardOfTheVisitorAndItsMoodWhenTheCutInHasPassed) {
    struct Case {
        const char* name;
        Kind kind;
        int income;
        bool angry;
        uint64_t reward;
        const char* sound;
        const char* tapPicture;
        const char* cutIn;
    };
    const Case cases[] = {
        {"princess, 100 s of income", Kind::Princess, 6, false, 600, "lvup01.mp3", "random_luc01_a.png",
         "cut_tha.png"},
        {"princess, income below 1", Kind::Princess, 0, false, 100, "lvup01.mp3", "random_luc01_a.png",
         "cut_tha.png"},
        {"angry princess, 1 s of income", Kind::Princess, 6, true, 6, "help.mp3", "random_luc02_a.png",
         "cut_boo.png"},
        {"angry princess, income below 1", Kind::Princess, 0, true, 100, "help.mp3", "random_luc02_a.png",
         "cut_boo.png"},
        {"devil, 10 s of income", Kind::Devil, 6, false, 60, "enemy_knockdown.mp3", "random_win01_a.png",
         "cut_win.png"},
        {"devil, income below 1", Kind::Devil, 0, false, 100, "enemy_knockdown.mp3", "random_win01_a.png",
         "cut_win.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new state, clock and field, so counters such as the number of
        // princesses start from zero again. Income, coins and visit times have to be set after
        // this call, or they would be lost.
        start();
        setIncome(c.income);
        setCoins(1000);
        // Raised for the devil so that the check at the end can see the outcome clear it.
        data->setDevilFlg(c.kind == Kind::Devil);
        // The visit began 1 h ago, or 2 h 10 min ago for an angry princess.
        data->setNextPrincessTime(clock.now() - (c.angry ? 7800 : 3600));
        Visitor* visitor = add(c.kind);
        visitor->move();
        run(0.5);
        // Reading the effects also empties the record, so the next check sees just the sound of
        // the tap.
        effects();

        tap(visitor);
        EXPECT_TRUE(visitor->isTouched());
        EXPECT_EQ(effects(), Strings{c.sound});
        EXPECT_TRUE(visitor->isFrameDisplayed(frame(c.tapPicture)));
        ASSERT_NE(cutIn(), nullptr);
        EXPECT_TRUE(cutIn()->isFrameDisplayed(frame(c.cutIn)));
        EXPECT_EQ(cutInText(), "JA-MONEY +" + std::to_string(c.reward) + "JA-GET");
        EXPECT_TRUE(dimmed());
        // The cut-in waits just beyond the left edge, 200 below the top, and slides in after 1 s.
        EXPECT_EQ(cutIn()->getPosition(), engine::Vec2(0, 936));
        EXPECT_EQ(cutIn()->getAnchorPoint(), engine::Vec2(1, 1));
        // 0.95 s after the tap the cut-in is still waiting, and at 1.05 s its sound has played,
        // which pins the delay of 1 s from both sides.
        run(0.95);
        EXPECT_TRUE(effects().empty());
        run(0.1);
        EXPECT_EQ(effects(), Strings{"congratulations.mp3"});
        // The visitor goes after its two tap pictures (0.8 s); the cut-in has slid in at 1.3 s.
        run(0.3);
        EXPECT_EQ(visitor->getParent(), nullptr);
        EXPECT_NEAR(cutIn()->getPositionX(), 640, 0.01);

        // The coins change only when the cut-in ends, at 2.6 s.
        run(1.2);
        // 0.95 + 0.1 + 0.3 + 1.2 = 2.55 s after the tap, just short of the end. The next 0.1 s
        // crosses it.
        EXPECT_EQ(data->getCoinNum(), 1000u);
        EXPECT_TRUE(dimmed());
        run(0.1);
        EXPECT_EQ(cutIn(), nullptr);
        EXPECT_FALSE(dimmed());
        EXPECT_EQ(data->getCoinNum(), 1000 + c.reward);
        EXPECT_EQ(data->getRobbingCoin(), 0u);
        if (c.kind == Kind::Princess) {
            EXPECT_EQ(data->getPrincessNum(), 1);
            // The next visit is due 3 hours after the settlement. The exact comparison works
            // because the settlement, about 3.1 s into the case, and this check at 3.15 s fall in
            // the same whole second of the clock.
            EXPECT_EQ(data->getNextPrincessTime(), clock.now() + 10800);
        } else {
            EXPECT_EQ(data->getDevilNum(), 1);
            EXPECT_FALSE(data->getDevilFlg());
        }
        // Settled and saved.
        DataManager reloaded({data->getSaveFilePath().substr(0, data->getSaveFilePath().rfind('/') + 1),
                              &clock,
                              &random,
                              &settings,
                              nullptr,
                              nullptr,
                              {}});
        // A second DataManager over the same directory knows only what was written to the file, so
        // this shows that the reward was saved and not just held in memory.
        EXPECT_EQ(reloaded.getCoinNum(), 1000 + c.reward);
    }
}

// Taps once more in the same frame and again after 0.5 s, while the visitor still shows its tap
// pictures. No income is set, so a single payment is the flat 100 for both kinds, and a double
// payment would show as 200.
TEST_F(VisitorTest, FurtherTapsDuringTheOutcomeChangeNothing) {
    for (Kind kind : {Kind::Princess, Kind::Devil}) {
        start();
        setCoins(0);
        Visitor* visitor = add(kind);
        visitor->move();
        run(0.1);
        effects();
        tap(visitor);
        tap(visitor);
        run(0.5);
        tap(visitor);
        EXPECT_EQ(effects().size(), 1u);
        EXPECT_EQ(childrenTagged(Visitor::TAG_DIM).size(), 1u);
        run(3.0);
        EXPECT_EQ(data->getCoinNum(), 100u);
        // Only one kind is added per round and start() resets both counters, so the sum must be 1
        // for either kind.
        EXPECT_EQ(data->getPrincessNum() + data->getDevilNum(), 1);
        EXPECT_TRUE(field->getChildren().empty());
    }
}

TEST_F(VisitorTest, OnlyTouchesOnTheVisitorAreTakenAndTheCutInBlocksTheScreen) {
    int beneath = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&beneath](engine::Touch*, engine::Event*) {
        ++beneath;
        return true;
    };
    // This listener stands for whatever lies under the field: its count rises only when nothing
    // before it has taken the touch.
    dispatcher().addEventListenerWithFixedPriority(listener, 1);

    Visitor* visitor = add(Kind::Devil);
    visitor->tutorialMove();
    // The devil is 150 x 150 around (220, 886) before it flies.
    tapAt({220 + 80, 886});
    // Half the picture is 75, so an offset of 80 misses and one of 70 hits. No frame runs between
    // these taps, so the devil is still where it was placed.
    tapAt({220, 886 - 80});
    EXPECT_EQ(beneath, 2);
    EXPECT_FALSE(visitor->isTouched());
    tapAt({220 + 70, 886 + 70});
    EXPECT_TRUE(visitor->isTouched());
    EXPECT_EQ(beneath, 2);
    // Under the cut-in nothing beneath reacts, wherever the touch lands.
    tapAt({320, 100});
    tapAt({10, 1100});
    EXPECT_EQ(beneath, 2);
    // Past the 2.6 s of the cut-in, after which touches must get through again.
    run(2.7);
    tapAt({320, 100});
    EXPECT_EQ(beneath, 3);
}

// The share is rounded down: 30% of 19 is 5.7, so 5 go. 30% of 3 rounds to 0, yet she takes all 3.
// The largest 64-bit amount guards the arithmetic: multiplying it by 30 first would wrap around,
// and a double could not hold all its digits.
TEST_F(VisitorTest, AnUntappedPrincessTakesThirtyPercentWhenHerVisitEnds) {
    struct Case {
        uint64_t coins;
        uint64_t left;
        uint64_t stolen;
    };
    const Case cases[] = {
        {1000, 700, 300}, {50, 35, 15}, {3, 0, 3},
        {0, 0, 0},        {19, 14, 5},  {18446744073709551615u, 12912720851596686131u, 5534023222112865484u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        start();
        setIncome(6);
        setCoins(c.coins);
        princessLeavesIn(5);
        Visitor* visitor = add(Kind::Princess);
        visitor->move();
        // The visit ends when the clock reaches second 5, so at 4.9 s she must still be fully
        // visible.
        run(4.9);
        EXPECT_EQ(visitor->getOpacity(), 255);
        EXPECT_EQ(cutIn(), nullptr);
        // A fade of 1 s, then the escape cut-in.
        run(1.2);
        EXPECT_EQ(visitor->getParent(), nullptr);
        ASSERT_NE(cutIn(), nullptr);
        EXPECT_TRUE(cutIn()->isFrameDisplayed(frame("cut_boo.png")));
        EXPECT_TRUE(dimmed());
        // The cut-in names what is taken: what she asks, or all there is when that is less.
        EXPECT_EQ(cutInText(), "JA-MONEY2" + Utils::formatNumber(c.stolen) + "JA-ROB");
        // Drops earlier sounds, so that the next check sees only the one that comes with the
        // cut-in sliding in.
        effects();
        run(1.0);
        EXPECT_EQ(effects(), Strings{"help.mp3"});
        run(1.4);
        EXPECT_EQ(data->getCoinNum(), c.coins);
        run(0.2);
        EXPECT_EQ(cutIn(), nullptr);
        EXPECT_FALSE(dimmed());
        EXPECT_EQ(data->getCoinNum(), c.left);
        // What she took counts as stolen, never more than the coins there were.
        EXPECT_EQ(data->getRobbingCoin(), c.stolen);
        EXPECT_EQ(data->getNextPrincessTime(), clock.now() + 10800);
        // The counter stands for tapped princesses, so one who gets away leaves it at 0.
        EXPECT_EQ(data->getPrincessNum(), 0);
    }
}

// Ten seconds of a whole income of 6 take 60, an income below 1 takes the flat 100, and 20 coins
// limit the theft to 20.
TEST_F(VisitorTest, AnUntappedDevilFliesSevenLegsFadesAndTakesTenSecondsOfIncome) {
    struct Case {
        int income;
        uint64_t coins;
        uint64_t left;
        uint64_t stolen;
    };
    for (const Case& c : {Case{6, 1000, 940, 60}, Case{0, 1000, 900, 100}, Case{6, 20, 0, 20}}) {
        SCOPED_TRACE(c.coins);
        start();
        setIncome(c.income);
        setCoins(c.coins);
        data->setDevilFlg(true);
        // One number per leg, set after start() because that clears the script. Each is reduced
        // modulo 150 to a drop below 911: 399 gives 99, so the second leg ends at 812, and 1234567
        // gives 67.
        random.values = {5, 399, 200, 0, 1234567, 199, 42};
        Visitor* visitor = add(Kind::Devil);
        visitor->setPosition(640, 936);
        visitor->move();
        const float heights[7] = {5, 99, 50, 0, 67, 49, 42};
        for (int leg = 1; leg <= 7; ++leg) {
            run(2.5, 0.1);
            EXPECT_NEAR(visitor->getPositionX(), 640 - 100.0f * leg, 0.01) << "leg " << leg;
            EXPECT_NEAR(visitor->getPositionY(), 911 - heights[leg - 1], 0.01) << "leg " << leg;
        }
        EXPECT_EQ(visitor->getOpacity(), 255);
        // Halfway through the fade of 1 s the opacity is near 128; the tolerance allows for frame
        // rounding.
        run(0.5);
        EXPECT_NEAR(visitor->getOpacity(), 128, 2);
        EXPECT_EQ(visitor->getParent(), field);
        run(0.6);
        EXPECT_EQ(visitor->getParent(), nullptr);
        ASSERT_NE(cutIn(), nullptr);
        EXPECT_TRUE(cutIn()->isFrameDisplayed(frame("cut_esc.png")));
        EXPECT_EQ(cutInText(), "JA-MONEY2" + std::to_string(c.stolen) + "JA-ROB");
        // The flag stays up while the cut-in is showing and falls together with the payment.
        EXPECT_TRUE(data->getDevilFlg());
        run(2.4);
        EXPECT_EQ(data->getCoinNum(), c.coins);
        run(0.2);
        EXPECT_EQ(data->getCoinNum(), c.left);
        EXPECT_EQ(data->getRobbingCoin(), c.stolen);
        EXPECT_FALSE(data->getDevilFlg());
        EXPECT_EQ(data->getDevilNum(), 0);
        EXPECT_TRUE(field->getChildren().empty());
    }
}

TEST_F(VisitorTest, ATapDuringTheDepartureFadeCancelsTheRobbery) {
    setIncome(6);
    setCoins(1000);
    princessLeavesIn(2);
    Visitor* visitor = add(Kind::Princess);
    visitor->move();
    // The visit ends at 2 s, so this stops about halfway through the fade, with the princess still
    // on the field and open to a tap.
    run(2.5);
    EXPECT_LT(visitor->getOpacity(), 255);
    tap(visitor);
    run(5.0);
    // At the end of her visit she is angry and pays 1 s of income.
    EXPECT_EQ(data->getCoinNum(), 1006u);
    EXPECT_EQ(data->getRobbingCoin(), 0u);
    EXPECT_TRUE(field->getChildren().empty());
}

TEST_F(VisitorTest, APrincessWhoseVisitWasPlayedThroughWhileTheGameWasAwayLeavesWithoutRobbingAgain) {
    setIncome(6);
    setCoins(1000);
    princessLeavesIn(60);
    data->save();
    Visitor* visitor = add(Kind::Princess);
    visitor->move();
    run(1.0);
    // Two hours away: the visit ends meanwhile, and crediting the time away takes its theft.
    clock.advance(7200);
    data->addSleepNum();
    // Taken after the time away was credited, as the baseline for the rest of the test. Stepping
    // frames credits no income, so any later change could only come from a second theft.
    const uint64_t coins = data->getCoinNum();
    const uint64_t stolen = data->getRobbingCoin();
    // Without a theft during the absence, the comparisons below would hold for the wrong reason.
    ASSERT_GT(stolen, 0u);
    // With the second before, 62 s of frames have run, which covers the 60 s she had left at the
    // start and a fade of 1 s.
    run(61.0);
    EXPECT_EQ(visitor->getParent(), nullptr);
    EXPECT_EQ(cutIn(), nullptr);
    EXPECT_FALSE(dimmed());
    run(3.0);
    EXPECT_EQ(data->getCoinNum(), coins);
    EXPECT_EQ(data->getRobbingCoin(), stolen);
}

TEST_F(VisitorTest, TheTutorialVisitorsPayTheirFixedRewardShowTheirPictureAndAdvanceTheTutorial) {
    struct Case {
        const char* name;
        Kind kind;
        int state;
        int language;
        uint64_t reward;
        const char* sound;
        const char* picture;
    };
    const Case cases[] = {
        {"devil", Kind::Devil, 17, DataManager::LANGUAGE_JAPANESE, 200, "enemy_knockdown.mp3",
         "tutorial_ja/tutorial_c_01.png"},
        {"princess", Kind::Princess, 26, DataManager::LANGUAGE_JAPANESE, 1000, "lvup01.mp3",
         "tutorial_ja/tutorial_c_02.png"},
        {"devil in Chinese", Kind::Devil, 17, DataManager::LANGUAGE_CHINESE, 200, "enemy_knockdown.mp3",
         "tutorial_zh-tw/tutorial_c_01.png"},
        {"princess in Chinese", Kind::Princess, 26, DataManager::LANGUAGE_CHINESE, 1000, "lvup01.mp3",
         "tutorial_zh-tw/tutorial_c_02.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tutorial state can only be counted upwards, so going back from 26 to 17 for the next
        // case needs a fresh state.
        start(c.state, c.language);
        // Makes the usual reward differ from the fixed one: a devil would pay 60 here instead of
        // 200.
        setIncome(6);
        setCoins(0);
        Visitor* visitor = add(c.kind);
        visitor->setPosition(640, 936);
        // The tutorial's devil flies four legs and stays; the tutorial's princess visits as usual.
        if (c.kind == Kind::Devil) {
            visitor->tutorialMove();
        } else {
            visitor->move();
        }
        run(60);
        EXPECT_EQ(visitor->getParent(), field);
        EXPECT_EQ(visitor->getOpacity(), 255);
        // Four legs of 100 bring the devil from 640 to 240 in 10 s, and the rest of the minute
        // shows that it waits there.
        EXPECT_EQ(visitor->getPositionX(), c.kind == Kind::Devil ? 240 : 640);
        EXPECT_EQ(cutIn(), nullptr);
        effects();

        tap(visitor);
        EXPECT_EQ(effects(), Strings{c.sound});
        ASSERT_NE(cutIn(), nullptr);
        EXPECT_EQ(cutIn()->getTexture(), engine::render::TextureCache::getInstance().addImage(c.picture));
        // The tutorial picture comes without a label, unlike the usual cut-in with its amount.
        EXPECT_TRUE(cutIn()->getChildren().empty());
        run(2.55);
        // 2.55 s after the tap the tutorial has not moved yet; it advances with the payment, once
        // the cut-in ends.
        EXPECT_EQ(data->getTutorialState(), c.state);
        run(0.1);
        EXPECT_EQ(data->getCoinNum(), c.reward);
        EXPECT_EQ(data->getTutorialState(), c.state + 1);
        EXPECT_FALSE(dimmed());
    }
}

// State 18 is one past the devil's 17. The reward follows the tutorial state and not the way the
// devil was set moving, so after tutorialMove() it still pays 10 x 6 = 60.
TEST_F(VisitorTest, OutsideItsTutorialStateATutorialTapPaysTheUsualRewardAndLeavesTheStateAlone) {
    start(18);
    setIncome(6);
    Visitor* devil = add(Kind::Devil);
    devil->tutorialMove();
    tap(devil);
    EXPECT_EQ(cutInText(), "JA-MONEY +60JA-GET");
    run(3);
    EXPECT_EQ(data->getCoinNum(), 60u);
    EXPECT_EQ(data->getTutorialState(), 18);
}

TEST_F(VisitorTest, CreationNeedsTheFirstIdlePicture) {
    // Empties the cache for this test only, since SetUp() fills it again before each one.
    engine::render::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::resetMissingAssets();
    EXPECT_EQ(Princess::create(services), nullptr);
    EXPECT_EQ(Devil::create(services), nullptr);
    // One count per visitor: creation gives up at the first picture it misses and does not go on
    // to count the others.
    EXPECT_EQ(engine::getMissingAssetCount(), 2u);
}

}  // namespace
}  // namespace characters_test
