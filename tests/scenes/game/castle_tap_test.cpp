/*
 * Checks what a tap on the castle does: the coins it pays and throws, its sounds, the combo it
 * extends, the floating amount and the castle's wobble. The tests tap through the input dispatcher
 * and read the results from the player data, the tagged children of the screen and the audio log.
 * Time matters as much as the taps, because a combo ends one second after its last tap, so the
 * frames run between two taps decide whether they belong together. Where single taps of a series
 * matter, tapAndSee records one result for each.
 */
#include <string>
#include <vector>

#include "castle_world.h"
#include "engine/nodes/label.h"
#include "scenes/game/game.h"

namespace castle_test {
namespace {

using Effects = std::vector<std::string>;

// What one tap did: the coins credited, the coins thrown and whether it sounded.
struct TapResult {
    uint64_t credited;
    int thrown;
    bool coinSound;
    bool voice;
};

class CastleTapTest : public CastleTest {
  protected:
    // Measures by differences with no frame in between, so coins still in flight and the rain of a
    // fever are left out. effects() empties the log, so a sound made since the previous call, even
    // during run, is counted for this tap.
    TapResult tapAndSee() {
        const uint64_t before = data->getCoinNum();
        const int coinsBefore = countTagged(game, Game::TAG_COIN);
        tapCastle();
        TapResult result{data->getCoinNum() - before, countTagged(game, Game::TAG_COIN) - coinsBefore, false,
                         false};
        for (const std::string& effect : effects()) {
            result.coinSound |= effect == "coin.mp3";
            // One effect with a matching prefix is enough; the |= keeps a match when later effects
            // do not fit.
            result.voice |=
                effect.find("king_") == 0 || effect.find("yuusha_") == 0 || effect.find("princess0") == 0;
        }
        return result;
    }
};

TEST_F(CastleTapTest, AComboPaysEveryTwentiethTapTimesTheCountAndSilencesTheSevenTapsAfterABonus) {
    enterCastle();
    std::vector<TapResult> results;
    for (int i = 0; i < 48; ++i) {
        results.push_back(tapAndSee());
        // A tenth of a second is well within the combo's one second, so all 48 taps form one
        // combo.
        run(0.1);
    }
    for (int tap = 1; tap <= 48; ++tap) {
        const TapResult& r = results[tap - 1];
        const bool bonus = tap % 20 == 0;
        // The bonuses fall on taps 20 and 40, so 21 to 27 and 41 to 47 are silent. Without the
        // first condition taps 1 to 7 would be expected silent too, though no bonus precedes them.
        const bool silent = tap > 20 && tap % 20 >= 1 && tap % 20 <= 7;
        EXPECT_EQ(r.credited, bonus ? static_cast<uint64_t>(tap) : 1u) << "tap " << tap;
        EXPECT_EQ(r.thrown, bonus ? tap : 1) << "tap " << tap;
        EXPECT_EQ(r.coinSound, !bonus && !silent) << "tap " << tap;
        EXPECT_EQ(r.voice, bonus) << "tap " << tap;
    }
    // 46 plain taps pay 1 each and the two bonuses 20 and 40: 106 in all.
    EXPECT_EQ(data->getCoinNum(), 48u - 2 + 20 + 40);
    EXPECT_EQ(data->getCastleCoinNum(), data->getCoinNum());
    EXPECT_EQ(data->getTotalTapNum(), 48u);
    auto* combo = game->getChildByTag(Game::TAG_COMBO);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(static_cast<engine::Label*>(combo->getChildByTag(Game::TAG_COMBO_COUNT))->getString(), "48");
}

TEST_F(CastleTapTest, TheBonusShowsTheCommentsPictureLineAndTextUntilTheyExpire) {
    enterCastle();
    for (int i = 0; i < 19; ++i) {
        tapCastle();
        run(0.1);
    }
    auto* combo = game->getChildByTag(Game::TAG_COMBO);
    ASSERT_NE(combo, nullptr);
    // Taken after 19 taps, before the comment appears, so that the four nodes of the bonus stand
    // out.
    const size_t plain = combo->getChildrenCount();
    tapCastle();
    EXPECT_EQ(combo->getChildrenCount(), plain + 4);
    // Taps keep the combo alive past the comment's 1.5 s; the comment goes on its own.
    for (int i = 0; i < 4; ++i) {
        // Four gaps of 0.4 s make 1.6 s, longer than the comment lasts, while no single gap
        // reaches the combo's second. The count gets to 24, so no second bonus adds nodes.
        run(0.4);
        tapCastle();
    }
    EXPECT_EQ(combo->getChildrenCount(), plain);
}

TEST_F(CastleTapTest, AComboEndsOneSecondAfterItsLastTapButASingleTapNeverEnds) {
    enterCastle();
    tapCastle();
    run(5);
    // A single tap is counted but has no time limit and no combo node yet, so the next tap makes
    // it 2 even after 5 s.
    EXPECT_EQ(game->getTapComboCount(), 1);
    EXPECT_EQ(game->getChildByTag(Game::TAG_COMBO), nullptr);
    tapCastle();
    EXPECT_EQ(game->getTapComboCount(), 2);
    run(0.9);
    tapCastle();
    run(0.9);
    // 1.8 s after the second tap the combo still lives, because the third tap restarted its
    // second. The next 0.2 s stretch the pause to 1.1 s and end it.
    EXPECT_EQ(game->getTapComboCount(), 3);
    EXPECT_NE(game->getChildByTag(Game::TAG_COMBO), nullptr);
    run(0.2);
    EXPECT_EQ(game->getTapComboCount(), 0);
    EXPECT_EQ(game->getChildByTag(Game::TAG_COMBO), nullptr);
    tapCastle();
    EXPECT_EQ(game->getTapComboCount(), 1);
}

TEST_F(CastleTapTest, BonusCoinsStopAtOneHundredAndAFeverThrowsTwentyForEveryTap) {
    struct Case {
        int castleLevel;
        bool fever;
        uint64_t oneTap;
        int singleTapCoins;
        int bonusCoins;
    };
    // Bonus coins follow the amount up to 100: 20 paid throws 20, while 10 times 20 pays 200 but
    // throws 100. In a fever a tap pays 5 yet throws 20, and its bonus of 5 times 20 reaches
    // exactly 100.
    for (const Case& c : {Case{0, false, 1, 1, 20}, Case{1, false, 10, 1, 100}, Case{0, true, 5, 20, 100}}) {
        enterCastle({{"_castleLv", c.castleLevel}, {"_feverPoint", 1}});
        if (c.fever) {
            ASSERT_TRUE(data->startFeverTime());
        }
        std::vector<TapResult> results;
        for (int i = 0; i < 20; ++i) {
            results.push_back(tapAndSee());
            run(0.05);
        }
        EXPECT_EQ(results[0].credited, c.oneTap) << c.castleLevel;
        EXPECT_EQ(results[0].thrown, c.singleTapCoins) << c.castleLevel;
        EXPECT_EQ(results[19].credited, c.oneTap * 20) << c.castleLevel;
        EXPECT_EQ(results[19].thrown, c.bonusCoins) << c.castleLevel;
        endFever();
    }
}

TEST_F(CastleTapTest, WithAnimationsOffNoCoinFliesAndTheCastleStaysStillButTheTapCounts) {
    enterCastle();
    // Switched off after the screen was built, so the tap itself must respect the current setting.
    CastleWorld::settings().setInteger("animation", 0);
    tapCastle();
    EXPECT_EQ(countTagged(game, Game::TAG_COIN), 0);
    EXPECT_EQ(game->getChildByTag(Game::TAG_CASTLE)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(data->getCoinNum(), 1u);
    EXPECT_EQ(countTagged(game, Game::TAG_TAP_POINT), 1);
}

TEST_F(CastleTapTest, ATapWhileTheCastleWobblesStartsNoSecondWobble) {
    enterCastle();
    auto* castle = game->getChildByTag(Game::TAG_CASTLE);
    tapCastle();
    EXPECT_EQ(castle->getNumberOfRunningActions(), 1u);
    run(0.1);
    tapCastle();
    // The second tap pays its coin but adds no action to the running wobble. 0.4 s after the first
    // tap the wobble is over and a new tap can start another.
    EXPECT_EQ(castle->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(data->getCoinNum(), 2u);
    run(0.3);
    EXPECT_EQ(castle->getNumberOfRunningActions(), 0u);
    tapCastle();
    EXPECT_EQ(castle->getNumberOfRunningActions(), 1u);
}

TEST_F(CastleTapTest, TheFifteenthTapInTheTappingTutorialStepMovesTheTutorialOn) {
    enterCastle({{"_tutorialState", 4}});
    for (int i = 0; i < 14; ++i) {
        tapCastle();
        run(0.05);
    }
    EXPECT_EQ(data->getTutorialState(), 4);
    tapCastle();
    EXPECT_EQ(data->getTutorialState(), 5);
    tapCastle();
    // The sixteenth tap shows that tapping does not carry the tutorial past step 5.
    EXPECT_EQ(data->getTutorialState(), 5);
}

TEST_F(CastleTapTest, TheFloatingValueRisesFadesAndGoesUnderTheHeader) {
    enterCastle();
    tapCastle();
    auto* label = static_cast<engine::Label*>(game->getChildByTag(Game::TAG_TAP_POINT));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "+1");
    const float startY = label->getPositionY();
    const float headerBottom = game->getChildByTag(Game::TAG_HEADER)->getPositionY();
    // The gap between the label's top and the header. The rise is cut to this gap, so the checks
    // below use shares of it instead of 100.
    const float room = headerBottom - label->getBoundingBox().getMaxY();
    ASSERT_GT(room, 0);
    ASSERT_LT(room, 100) << "the full rise of 100 would reach into the header";
    run(0.25);
    // Half of the 0.5 s flight covers about half the room. After 0.49 s it is over nine tenths,
    // and after 0.55 s the label is gone.
    EXPECT_NEAR(label->getPositionY() - startY, room / 2, 2);
    EXPECT_LT(label->getOpacity(), 200);
    run(0.24);
    EXPECT_GT(label->getPositionY() - startY, room * 0.9f);
    EXPECT_LE(label->getBoundingBox().getMaxY(), headerBottom + 0.01f);
    run(0.06);
    EXPECT_EQ(game->getChildByTag(Game::TAG_TAP_POINT), nullptr);

    // Amounts are grouped as everywhere else.
    game->showTapPoint(3000000);
    // The first label has been removed, so the old pointer must not be used again.
    label = static_cast<engine::Label*>(game->getChildByTag(Game::TAG_TAP_POINT));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "+3,000,000");
}

}  // namespace
}  // namespace castle_test
