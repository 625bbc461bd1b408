/*
 * Checks the rules that depend on time: boosts, cooldowns, princess and owl windows, daily and
 * movie rewards, and the coins credited for time away. The first tests call the free functions in
 * clock_rules on both sides of each limit; the ClockRules tests then meet those limits through a
 * DataManager while the fixture's clock is moved. The Offline tests save a game in progress, move
 * the clock and call addSleepNum(), which credits the time since the last save and plays through
 * the visits that ended. It may leave a report, which takeOfflineReport() hands out once.
 */
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/platform/plist.h"
#include "state/clock_rules.h"
#include "state/coin_math.h"
#include "state/save_backups.h"
#include "state_fixture.h"

namespace state_test {
namespace {

using engine::platform::PlistValue;

constexpr uint64_t LIMIT = 18446744073709551615u;

class ClockRules : public StateTest {};

constexpr int64_t T = 1767225600;
// The last instant an int64_t can hold, used to show that adding a duration to it stops there
// instead of overflowing.
constexpr int64_t END = std::numeric_limits<int64_t>::max();

// A boost runs while less than 60 seconds have passed, and its time left goes negative afterwards.
// Sharing needs more than 600 seconds: at exactly 600 the wait is already 0 but sharing is still
// refused, and one second later it is allowed. For a start at END the sum start + 60 is held at
// END, which gives END - T.
TEST(ClockRuleFunctions, BoostsAndTheShareCooldown) {
    const struct {
        int64_t start, now;
        bool runs;
        int64_t left;
        bool shareAllowed;
        int64_t shareWait;
    } cases[] = {
        {T, T, true, 60, false, 600},
        {T, T + 59, true, 1, false, 541},
        {T, T + 60, false, 0, false, 540},
        {T, T + 600, false, -540, false, 0},
        {T, T + 601, false, -541, true, -1},
        // Never started: long over.
        {0, T, false, 60 - T, true, 600 - T},
        // A start at the end of time neither wraps nor ends.
        {END, T, true, END - T, false, END - T},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clock_rules::boostRuns(c.start, c.now), c.runs) << c.now - c.start;
        EXPECT_EQ(clock_rules::boostTimeLeft(c.start, c.now), c.left) << c.now - c.start;
        EXPECT_EQ(clock_rules::shareAllowed(c.start, c.now), c.shareAllowed) << c.now - c.start;
        EXPECT_EQ(clock_rules::shareWait(c.start, c.now), c.shareWait) << c.now - c.start;
    }
}

// A visit is open strictly between its arrival p and p + 14400, so neither end second counts.
// Anger begins after p + 7200 and does not end with the visit, as the last row shows. The next
// arrival is three hours after the given time and is held at END.
TEST(ClockRuleFunctions, PrincessVisitsAndTheOwl) {
    const int64_t p = T + 10800;
    EXPECT_EQ(clock_rules::princessLeaves(p), p + 14400);
    EXPECT_EQ(clock_rules::nextPrincessArrival(T), T + 10800);
    EXPECT_EQ(clock_rules::nextPrincessArrival(END), END);
    const struct {
        int64_t now;
        bool visiting, angry, owl;
    } cases[] = {
        {p - 1, false, false, true},    {p, false, false, true},       {p + 1, true, false, false},
        {p + 7200, true, false, false}, {p + 7201, true, true, false}, {p + 14399, true, true, false},
        {p + 14400, false, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clock_rules::princessVisiting(p, c.now), c.visiting) << c.now - p;
        EXPECT_EQ(clock_rules::princessAngry(p, c.now), c.angry) << c.now - p;
        // An owl whose time has passed comes unless the princess is visiting.
        EXPECT_EQ(clock_rules::owlDue(T, p, c.now), c.owl) << c.now - p;
        // The owl's time must have passed: at the exact second it is not yet due.
        EXPECT_FALSE(clock_rules::owlDue(c.now, p, c.now)) << c.now - p;
    }
}

TEST(ClockRuleFunctions, StocksTheLoginCycleAndTheMovieDraw) {
    // A stock grows by one up to 9, and a stock already above that is brought down to 9.
    const struct { int before, after; } stocks[] = {{0, 1}, {7, 8}, {8, 9}, {9, 9}, {40, 9}};
    for (const auto& c : stocks) {
        EXPECT_EQ(clock_rules::addToStock(c.before), c.after) << c.before;
    }
    // The position runs from 0 to 5 and then returns to 0. A position outside the cycle, such as
    // 9, also goes to 0.
    const int cycle[] = {1, 2, 3, 4, 5, 0};
    for (int position = 0; position < 6; ++position) {
        EXPECT_EQ(clock_rules::nextLoginBonusNum(position), cycle[position]) << position;
    }
    EXPECT_EQ(clock_rules::nextLoginBonusNum(9), 0);
    // Days are compared as year-month-day numbers, and only a later day brings a bonus. A clock
    // moved back to an earlier day gives none.
    EXPECT_FALSE(clock_rules::loginBonusDue(20260101, 20260101));
    EXPECT_TRUE(clock_rules::loginBonusDue(20260101, 20260102));
    EXPECT_TRUE(clock_rules::loginBonusDue(20251231, 20260101));
    EXPECT_FALSE(clock_rules::loginBonusDue(20260102, 20260101));
    // Multiples of 4 give no shield and other draws do, so an even draw gives a shield three times
    // in four. 4294967292 is the largest multiple of 4 in 32 bits.
    for (uint32_t draw : {0u, 4u, 400u, 4294967292u}) {
        EXPECT_FALSE(clock_rules::movieGivesShield(draw)) << draw;
    }
    for (uint32_t draw : {1u, 2u, 3u, 5u, 4294967295u}) {
        EXPECT_TRUE(clock_rules::movieGivesShield(draw)) << draw;
    }
}

TEST_F(ClockRules, FeverCostsAPointAndLastsSixtySeconds) {
    auto data = make();
    EXPECT_FALSE(data->startFeverTime());
    EXPECT_FALSE(data->getFeverFlg());
    data->setFeverPoint(1);
    ASSERT_TRUE(data->startFeverTime());
    EXPECT_EQ(data->getFeverPoint(), 0);
    EXPECT_TRUE(data->getFeverFlg());
    EXPECT_EQ(data->getFeverTimeLeft(), 60);
    _clock.advance(59);
    EXPECT_TRUE(data->getFeverFlg());
    EXPECT_EQ(data->getFeverTimeLeft(), 1);
    _clock.advance(1);
    EXPECT_FALSE(data->getFeverFlg());
    EXPECT_EQ(data->getFeverTimeLeft(), 0);
    // The single point was spent on the first fever, so a second is refused even though none is
    // running.
    EXPECT_FALSE(data->startFeverTime());
}

// Sharing starts a fever without any point, but the next share has to wait ten times as long as
// the fever lasts. Thirty seconds in, 600 - 30 = 570 seconds remain, shown as 09:30.
TEST_F(ClockRules, ShareFeverAndItsTenMinuteCooldown) {
    auto data = make();
    EXPECT_TRUE(data->getSendSnsFlg());
    data->startSnsFever();
    EXPECT_TRUE(data->getSnsFeverFlg());
    _clock.advance(30);
    EXPECT_EQ(data->getSnsFeverTimeLeft(), 30);
    EXPECT_EQ(data->getNextSnsTime(), "09:30");
    EXPECT_FALSE(data->getSendSnsFlg());
    _clock.advance(30);
    EXPECT_FALSE(data->getSnsFeverFlg());
    _clock.advance(540);  // 600 s after the start
    EXPECT_FALSE(data->getSendSnsFlg());
    _clock.advance(1);
    EXPECT_TRUE(data->getSendSnsFlg());
}

// Starting a shield moves one from the stock into force. While it is in force a second start is
// refused and costs nothing; useShield() ends it without returning it to the stock.
// getUseShieldNum() counts shields in force, not shields spent, so it reads 1 after two starts.
TEST_F(ClockRules, OneShieldInForceAtATime) {
    auto data = make();
    EXPECT_FALSE(data->startShield());
    data->setShieldNum(4);
    ASSERT_TRUE(data->startShield());
    EXPECT_TRUE(data->shieldFlg());
    EXPECT_EQ(data->getShieldNum(), 3);
    EXPECT_FALSE(data->startShield());
    EXPECT_EQ(data->getShieldNum(), 3);
    data->useShield();
    EXPECT_FALSE(data->shieldFlg());
    EXPECT_TRUE(data->startShield());
    EXPECT_EQ(data->getShieldNum(), 2);
    EXPECT_EQ(data->getUseShieldNum(), 1);
}

// In a new game the princess is due after 10800 seconds and the owl after more than 2400. The
// devil hides both: the rows with the flag set expect neither, at times when one of them would
// otherwise be there.
TEST_F(ClockRules, PrincessOwlAndDevilWindows) {
    auto data = make();
    const int64_t arrival = START + 10800;
    ASSERT_EQ(data->getNextPrincessTime(), arrival);
    ASSERT_EQ(data->getRemovePrincessTime(), arrival + 14400);
    const struct {
        int64_t at;
        bool devil;
        bool princess, angry, owl;
    } cases[] = {
        {START, false, false, false, false},         {START + 2400, false, false, false, false},
        {START + 2401, false, false, false, true},   {START + 2401, true, false, false, false},
        {arrival, false, false, false, true},        {arrival + 1, false, true, false, false},
        {arrival + 1, true, false, false, false},    {arrival + 7200, false, true, false, false},
        {arrival + 7201, false, true, true, false},  {arrival + 14399, false, true, true, false},
        {arrival + 14400, false, false, true, true},
    };
    for (const auto& c : cases) {
        _clock.set(c.at);
        data->setDevilFlg(c.devil);
        EXPECT_EQ(data->getPrincessFlg(), c.princess) << c.at - START;
        EXPECT_EQ(data->angryPrincess(), c.angry) << c.at - START;
        EXPECT_EQ(data->getOwlFlg(), c.owl) << c.at - START << (c.devil ? " devil" : "");
    }
    // resetOwlFlg() starts the 2400 second wait again from the current time, whatever the owl's
    // state was before.
    _clock.set(START + 5000);
    data->resetOwlFlg();
    _clock.advance(2400);
    EXPECT_FALSE(data->getOwlFlg());
    _clock.advance(1);
    EXPECT_TRUE(data->getOwlFlg());
    // The owl's wait ends at arrival + 1401, inside the visit, so the princess holds it back. At
    // arrival + 20000 the visit is over and the owl is due without another reset.
    _clock.set(arrival - 1000);
    data->resetOwlFlg();
    _clock.advance(2401);
    EXPECT_FALSE(data->getOwlFlg());  // the princess is visiting now
    _clock.set(arrival + 20000);
    EXPECT_TRUE(data->getOwlFlg());
}

// Nothing is shown until an item has been bought, and then only when more than 60 seconds have
// passed. A true answer from getAdmobFlg() starts the wait again, so asking has an effect: the
// second call in the same second is false. A false answer leaves the wait as it was, or the call
// at 60 seconds would spoil the one at 61.
TEST_F(ClockRules, InterstitialAtMostOnceAMinuteAfterTheFirstItem) {
    auto data = make();
    _clock.advance(61);
    EXPECT_FALSE(data->getAdmobFlg());
    data->setAreaUnLock(0, 1);
    _clock.set(START + 60);
    EXPECT_FALSE(data->getAdmobFlg());
    _clock.advance(1);
    EXPECT_TRUE(data->getAdmobFlg());
    EXPECT_FALSE(data->getAdmobFlg());
    _clock.advance(60);
    EXPECT_FALSE(data->getAdmobFlg());
    _clock.advance(1);
    EXPECT_TRUE(data->getAdmobFlg());
}

// A new game has no bonus on its first day, and one second before the day ends there is still
// none. receivedLoginBonus() marks the day as done and moves the cycle on, so the sixth day brings
// the position back to 0.
TEST_F(ClockRules, LoginBonusOncePerLocalDayWithShieldsCappedAtNine) {
    auto data = make();
    EXPECT_FALSE(data->loginBonus());
    _clock.advance(86399);
    EXPECT_FALSE(data->loginBonus());
    _clock.advance(1);
    EXPECT_TRUE(data->loginBonus());
    data->setShieldNum(8);
    data->receivedLoginBonus();
    EXPECT_EQ(data->getShieldNum(), 9);
    EXPECT_FALSE(data->loginBonus());
    EXPECT_EQ(data->getLoginBonusNum(), 1);
    for (int day = 2; day <= 6; ++day) {
        _clock.advance(86400);
        ASSERT_TRUE(data->loginBonus());
        data->receivedLoginBonus();
        EXPECT_EQ(data->getShieldNum(), 9);
        EXPECT_EQ(data->getLoginBonusNum(), day % 6) << day;
    }
}

TEST_F(ClockRules, MovieRewardIsAShieldThreeTimesInFour) {
    auto data = make();
    int shields = 0;
    int fevers = 0;
    for (int i = 0; i < 4000; ++i) {
        // Stocks and flags are cleared for each draw, so the checks below see the result of this
        // one alone and the cap of 9 cannot hide a reward.
        data->setShieldNum(0);
        data->setFeverPoint(0);
        data->setRewardShildFlg(false);
        data->setRewardFeverFlg(false);
        data->receivedMovieBonus();
        EXPECT_NE(data->getRewardShildFlg(), data->getRewardFeverFlg());
        EXPECT_EQ(data->getShieldNum(), data->getRewardShildFlg() ? 1 : 0);
        EXPECT_EQ(data->getFeverPoint(), data->getRewardFeverFlg() ? 1 : 0);
        shields += data->getRewardShildFlg();
        fevers += data->getRewardFeverFlg();
    }
    // With 4000 draws at three in four the standard deviation is about 27, so a margin of 120 is
    // more than four deviations and a random run very rarely misses it.
    EXPECT_NEAR(shields, 3000, 120);
    EXPECT_NEAR(fevers, 1000, 120);
    // With both stocks full, further rewards are lost rather than stored.
    data->setFeverPoint(9);
    data->setShieldNum(9);
    for (int i = 0; i < 20; ++i) {
        data->receivedMovieBonus();
    }
    EXPECT_EQ(data->getFeverPoint(), 9);
    EXPECT_EQ(data->getShieldNum(), 9);
}

// Offline crediting: area 2 with five monsters earns 10 coins a second; the last save is at START.
class Offline : public StateTest {
  protected:
    // Saves a game with the given next arrival and balance, stamped with the current clock, so the
    // clock must be set before the call. Only one shield can be in force: with 1 the stock goes to
    // 0 and the shield is active. The stock has to be filled before startShield(), which takes
    // from it, and save() comes last so that the file holds everything.
    std::unique_ptr<DataManager> playing(int64_t arrival, int shieldsInForce, uint64_t coins) {
        // A new game each time: no save and no backups to restore from.
        std::filesystem::remove(savePath());
        std::filesystem::remove_all(_dir + SaveBackups::FOLDER);
        auto data = makePlaying();
        for (int i = 0; i < 5; ++i) {
            data->addAreaNum(2);
        }
        data->addCoinNum(coins);
        data->setNextPrincessTime(arrival);
        data->setShieldNum(shieldsInForce);
        if (shieldsInForce > 0) {
            data->startShield();
        }
        data->save();
        return data;
    }
};

// Without a shield, 15 hours go like this: 1,000,000 + 36,000 before the visit, + 144,000 during
// it, less 354,000 leaves 826,000; then + 144,000 less 291,000 leaves 679,000. The three hours
// between visits are not credited. A shield cancels the first theft, so the second takes 30 % of
// 1,324,000. A visit that ends exactly now has not ended yet and is credited as plain time.
TEST_F(Offline, AwayTimeIsCreditedAndPrincessVisitsArePlayedThrough) {
    const struct {
        const char* what;
        int64_t arrival;  // relative to the last save
        int64_t away;
        int shield;
        uint64_t coins, robbed;
        int64_t newArrival;
        int shieldsLeft;
    } cases[] = {
        {"visit ahead", 3 * 3600, 2 * 3600, 0, 1000000 + 72000, 0, 3 * 3600, 0},
        {"visit running", -3600, 2 * 3600, 0, 1000000 + 72000, 0, -3600, 0},
        {"visit ends exactly now", -3600, 3 * 3600, 0, 1000000 + 108000, 0, -3600, 0},
        // 3600 s before the visit, then two visits that ended: each adds four hours and takes 30 %.
        {"15 hours, no shield", 3600, 15 * 3600, 0, 679000, 354000 + 291000, 3600 + 2 * 25200, 0},
        {"15 hours, one shield", 3600, 15 * 3600, 1, 926800, 397200, 3600 + 2 * 25200, 0},
        // The save fell inside a visit: its income since the visit began is taken back first.
        {"saved during a visit", -3600, 15 * 3600, 0, 643720, 332400 + 275880, -3600 + 2 * 25200, 0},
    };
    for (const auto& c : cases) {
        _clock.set(START);
        auto data = playing(START + c.arrival, c.shield, 1000000);
        _clock.advance(c.away);
        // Drops the calls made while setting up, so that only the schedule made by addSleepNum()
        // is examined.
        _host.calls.clear();
        data->addSleepNum();
        EXPECT_EQ(data->getCoinNum(), c.coins) << c.what;
        EXPECT_EQ(data->getRobbingCoin(), c.robbed) << c.what;
        EXPECT_EQ(data->getNextPrincessTime(), START + c.newArrival) << c.what;
        EXPECT_EQ(data->getUseShieldNum(), c.shieldsLeft) << c.what;
        EXPECT_EQ(data->getLastSaveTime(), START + c.away) << c.what;
        if (c.newArrival != c.arrival) {
            // The schedule was rebuilt for the new arrival: id 11 announces the visit after it.
            bool found = false;
            for (const RecordingHost::Call& call : _host.scheduled()) {
                if (call.id == 11) {
                    found = true;
                    EXPECT_EQ(call.delay, c.newArrival - c.away + 25200) << c.what;
                }
            }
            EXPECT_TRUE(found) << c.what;
        }
    }
}

TEST_F(Offline, SingleVisitMissedRunsTheLoopOnce) {
    // The visit began 14000 s before the save and ends 400 s after it; 1000 s away.
    auto data = playing(START - 14000, 0, 1000000);
    // After the take-back 860,000 remain, the visit makes that 1,004,000 and the theft is 301,200.
    // The 600 seconds between the visit's end and the return add nothing. The next arrival, 11200
    // seconds after the save, is still ahead, so the loop stops.
    _clock.advance(1000);
    data->addSleepNum();
    // 140000 taken back, four hours added, 30 % stolen; the next visit is 25200 s after the last.
    const uint64_t afterVisit = 1000000 - 140000 + 144000;
    const uint64_t stolen = afterVisit * 3 / 10;
    EXPECT_EQ(data->getCoinNum(), afterVisit - stolen);
    EXPECT_EQ(data->getRobbingCoin(), stolen);
    EXPECT_EQ(data->getNextPrincessTime(), START - 14000 + 25200);
}

// Without an earlier save there is no time to count from, and the call must not create a file
// either. With the clock 100 seconds before the save nothing is credited, and the save keeps its
// bytes and its time, so the later stamp is not replaced by the earlier one.
TEST_F(Offline, NothingHappensWithoutASaveOrWhenTheClockWentBack) {
    auto never = make();
    never->addAreaNum(2);
    never->addCoinNum(50);
    _clock.advance(100000);
    never->addSleepNum();
    EXPECT_EQ(never->getCoinNum(), 50u);
    EXPECT_EQ(never->getLastSaveTime(), 0);
    EXPECT_FALSE(std::filesystem::exists(savePath()));

    _clock.set(START);
    auto data = playing(START + 3600, 0, 50);
    const std::string saved = readFile(savePath());
    _clock.set(START - 100);
    data->addSleepNum();
    EXPECT_EQ(data->getCoinNum(), 50u);
    EXPECT_EQ(data->getLastSaveTime(), START);
    EXPECT_EQ(readFile(savePath()), saved);
}

TEST_F(Offline, CreditIsNarrowedToSinglePrecision) {
    auto data = makePlaying();
    data->addAreaNum(1);
    data->addAreaNum(1);  // exactly 1 coin a second
    // The visit is put far beyond the time away, so that the credit is one plain multiplication.
    data->setNextPrincessTime(START + 400000000);
    data->save();
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so the credit of that many
    // coins is rounded to 16777216.
    _clock.advance(16777217);
    data->addSleepNum();
    EXPECT_EQ(data->getCoinNum(), 16777216u);
}

// Over 12,000 visits fit into the ten years, each adding about 3.6 × 10^16 coins, so the total
// earned and the total stolen both pass 64 bits and stop at the limit. The balance does not, since
// every visit also takes a share of it.
TEST_F(Offline, TenYearsAwayAtAHighRateSaturatesTheTotals) {
    auto data = makePlaying();
    for (int i = 0; i < 100; ++i) {
        data->addAreaNum(11);
    }
    for (int item : {1, 10, 100}) {
        data->setAreaUnLock(11, item);
    }
    data->setCastleLv(5);
    data->setNextPrincessTime(START + 3600);
    data->save();
    const double rate = data->getAddNumAll();
    ASSERT_DOUBLE_EQ(rate, 9999999.0 * 100 * 1000 * 2.5);
    const int64_t away = 10 * 365 * 86400;
    _clock.advance(away);
    data->addSleepNum();
    EXPECT_EQ(data->getTotalCoinNum(), LIMIT);
    EXPECT_TRUE(data->hasCounterStopMedal());
    EXPECT_EQ(data->getRobbingCoin(), LIMIT);
    // The balance settles where four hours of income and a 30 % theft balance out.
    const double perVisit = rate * 14400;
    EXPECT_NEAR(static_cast<double>(data->getCoinNum()), perVisit * 0.7 / 0.3, perVisit * 1e-6);
    EXPECT_FALSE(data->hasCounterStopMedal2());
    const int64_t arrival = data->getNextPrincessTime();
    // Arrivals move in whole steps of 25200 seconds, and the loop stops at the first visit that
    // has not ended: this one ends now or later, and the one before it ended earlier.
    EXPECT_EQ((arrival - (START + 3600)) % 25200, 0);
    EXPECT_GE(arrival + 14400, START + away);
    EXPECT_LT(arrival + 14400 - 25200, START + away);
}

TEST_F(Offline, AHugeCreditWithoutVisitsStopsAtTheLimit) {
    // The save is written by hand because addAreaNum() adds one monster per call and two billion
    // are needed. One second at this rate already exceeds the limit, and the next visit lies
    // ahead, so the whole time is credited at once and both medals come with a single credit.
    writeSave(plist(
        "<key>_tutorialState</key><integer>36</integer><key>_areaNum11</key><integer>2000000000</integer>"
        "<key>_areaUnLock11</key><integer>111</integer><key>_lastSaveTime</key><integer>" +
        std::to_string(START - 315360000) + "</integer><key>_nextPrincessTime</key><integer>" +
        std::to_string(START + 3600) + "</integer>"));
    auto data = make();
    data->addSleepNum();
    EXPECT_EQ(data->getCoinNum(), LIMIT);
    EXPECT_TRUE(data->hasCounterStopMedal2());
    EXPECT_TRUE(data->isOpenMedal(18));
    EXPECT_TRUE(data->isOpenMedal(19));
}

// Earned coins are net of the take-back and leave out the theft, which is reported by itself. In
// 15 hours 36,000 + 2 × 144,000 = 324,000 are earned, with or without a shield. In the five minute
// rows 144,000 - 143,000 leaves 1,000, and the theft is 30 % of 1,001,000.
TEST_F(Offline, ReportsWhatTheTimeAwayDidOnce) {
    const struct {
        const char* what;
        int64_t arrival;  // relative to the last save
        int64_t away;
        int shield;
        bool reported;
        uint64_t earned, stolen;
        int visits, shieldsUsed;
    } cases[] = {
        {"two hours, visit ahead", 3 * 3600, 2 * 3600, 0, true, 72000, 0, 0, 0},
        {"15 hours, no shield", 3600, 15 * 3600, 0, true, 324000, 354000 + 291000, 2, 0},
        {"15 hours, one shield", 3600, 15 * 3600, 1, true, 324000, 397200, 2, 1},
        // Earnings alone are told of after a real absence of ten minutes or more.
        {"9 minutes 59 seconds", 3 * 3600, 599, 0, false, 0, 0, 0, 0},
        {"10 minutes", 3 * 3600, 600, 0, true, 6000, 0, 0, 0},
        // A visit that ended while away is told of at once: the 143,000 coins of income taken back
        // for the visit's time before the save leave 1,000 earned.
        {"5 minutes, a visit ended, no shield", 100 - 14400, 300, 0, true, 1000, 300300, 1, 0},
        {"5 minutes, a visit ended, one shield", 100 - 14400, 300, 1, true, 1000, 0, 1, 1},
        // Saved 1000 s into a visit: the 10,000 coins of income taken back are not earned, nor
        // taken by the princess, whom a shield held off.
        {"saved during a visit, one shield", -1000, 15000, 1, true, 134000, 0, 1, 1},
        {"saved during a visit, no shield", -1000, 15000, 0, true, 134000, 340200, 1, 0},
    };
    for (const auto& c : cases) {
        _clock.set(START);
        auto data = playing(START + c.arrival, c.shield, 1000000);
        _clock.advance(c.away);
        data->addSleepNum();
        auto report = data->takeOfflineReport();
        ASSERT_EQ(report.has_value(), c.reported) << c.what;
        // Taking the report clears it, so a second request finds nothing.
        EXPECT_FALSE(data->takeOfflineReport().has_value()) << c.what;
        if (!report) {
            continue;
        }
        EXPECT_EQ(report->awaySeconds, c.away) << c.what;
        EXPECT_EQ(report->earnedCoins, c.earned) << c.what;
        EXPECT_EQ(report->stolenCoins, c.stolen) << c.what;
        EXPECT_EQ(report->princessVisits, c.visits) << c.what;
        EXPECT_EQ(report->shieldsUsed, c.shieldsUsed) << c.what;
    }
}

TEST_F(Offline, TheReportCountsWhatReachedTheBalanceWhenTheTotalHasStopped) {
    // The total earned stands at the limit while the balance does not: two hours still bring 72,000.
    auto data = playing(START + 3 * 3600, 0, 1000000);
    // The credit drives both counters to the limit, and the withdrawal lowers only the balance,
    // back to 1,000,000.
    data->addCoinNum(coin::LIMIT);
    data->subCoinNum(coin::LIMIT - 1000000);
    data->save();
    ASSERT_EQ(data->getTotalCoinNum(), coin::LIMIT);
    _clock.advance(2 * 3600);
    data->addSleepNum();
    auto report = data->takeOfflineReport();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->earnedCoins, 72000u);
    EXPECT_EQ(data->getCoinNum(), 1072000u);
}

TEST_F(Offline, AtTheCounterStopTheReportStillAddsUp) {
    // Income enough to fill the balance in a second, and a save made during a visit: the take-back
    // empties the balance, each visit fills it again and the princess takes 30 %. Balance after equals
    // balance before plus what was earned less what was stolen.
    writeSave(
        plist("<key>_tutorialState</key><integer>36</integer>"
              "<key>_coinNum</key><string>18446744073709551615</string>"
              "<key>_areaNum11</key><integer>2000000000</integer>"
              "<key>_areaUnLock11</key><integer>111</integer>"
              "<key>_languageType</key><integer>9</integer>"
              "<key>_lastSaveTime</key><integer>" +
              std::to_string(START) + "</integer><key>_nextPrincessTime</key><integer>" +
              std::to_string(START - 3600) + "</integer>"));
    // Two visits end within the 15 hours. The balance goes from the limit to 0, back to the limit
    // and down to 70 %, then up to the limit and down to 70 % again. About 60 % of the limit is
    // stolen and 30 % is earned net.
    auto data = make();
    ASSERT_GE(data->getAddNumAll(), static_cast<double>(coin::LIMIT));
    const uint64_t before = data->getCoinNum();
    ASSERT_EQ(before, coin::LIMIT);
    _clock.advance(15 * 3600);
    data->addSleepNum();
    auto report = data->takeOfflineReport();
    ASSERT_TRUE(report.has_value());
    EXPECT_GT(report->earnedCoins, 0u);
    EXPECT_GT(report->stolenCoins, 0u);
    // Both sums can exceed 64 bits, since the balance before is already the largest uint64_t; they
    // are widened before adding so that a wrap cannot make them match.
    EXPECT_EQ(static_cast<unsigned __int128>(data->getCoinNum()) + report->stolenCoins,
              static_cast<unsigned __int128>(before) + report->earnedCoins);
}

TEST_F(Offline, ASecondAbsenceAddsToAReportNotYetShown) {
    // Returns seen on another screen than the castle's leave their reports unread; the panel shown
    // later tells of both absences. A report taken starts the next one afresh.
    _clock.set(START);
    auto data = playing(START + 20 * 3600, 0, 1000000);
    // Each addSleepNum() also moves the last save to the current time, so the next absence is
    // measured from here.
    _clock.advance(3600);
    data->addSleepNum();
    _clock.advance(30);
    data->addSleepNum();
    _clock.advance(7200);
    data->addSleepNum();
    auto report = data->takeOfflineReport();
    ASSERT_TRUE(report.has_value());
    // The 30 s between them are too short to tell of, as on their own.
    EXPECT_EQ(report->awaySeconds, 3600 + 7200);
    EXPECT_EQ(report->earnedCoins, 10u * (3600 + 7200));
    _clock.advance(600);
    data->addSleepNum();
    report = data->takeOfflineReport();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->awaySeconds, 600);
    EXPECT_EQ(report->earnedCoins, 6000u);
}

TEST_F(Offline, NoReportWhenNothingWasEarnedTakenOrShielded) {
    // This game has no monsters, so an hour away, well over the ten minutes, still gives nothing
    // to tell of.
    auto data = makePlaying();
    data->save();
    _clock.advance(3600);
    data->addSleepNum();
    EXPECT_FALSE(data->takeOfflineReport().has_value());
}

// Each visit adds 144,000 and takes 30 %, which draws the balance towards 144,000 × 0.7 / 0.3 =
// 336,000. The effect of the starting coins shrinks to 70 % with every visit, so after thousands
// of them it is gone.
TEST_F(Offline, TheCostOfTimeAwayStopsGrowingAfterThousandsOfVisits) {
    // From a few thousand visits on only the count of visits moves: every such absence leaves the same
    // coins, and the next visit is still the first that has not ended.
    const int64_t arrival = START + 3600;
    const struct {
        const char* what;
        // int64_t{25200} makes the products 64-bit; a million times 25200 does not fit a 32-bit
        // int.
        int64_t now;
    } cases[] = {
        {"5,000 visits", arrival + 14400 + 5000 * int64_t{25200}},
        {"a million visits", arrival + 14400 + 1000000 * int64_t{25200} + 17},
        {"to the last time a save holds", DataManager::LATEST_TIME},
    };
    // Empty in the first round, where value_or() compares the value with itself; later rounds must
    // repeat the result of the round before.
    std::optional<uint64_t> coins;
    std::optional<uint64_t> robbed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _clock.set(START);
        auto data = playing(arrival, 0, 1000000);
        _clock.set(c.now);
        data->addSleepNum();
        const int64_t next = data->getNextPrincessTime();
        EXPECT_EQ((next - arrival) % 25200, 0);
        EXPECT_GE(next + 14400, c.now);
        EXPECT_LT(next + 14400 - 25200, c.now);
        EXPECT_EQ(data->getLastSaveTime(), c.now);
        EXPECT_EQ(data->getCoinNum(), coins.value_or(data->getCoinNum()));
        EXPECT_EQ(data->getRobbingCoin(), robbed.value_or(data->getRobbingCoin()));
        coins = data->getCoinNum();
        robbed = data->getRobbingCoin();
    }
}

TEST_F(Offline, AClockAtTheEndOfSixtyFourBitsNeitherWrapsNorHangs) {
    _clock.set(START);
    auto data = playing(START + 3600, 0, 1000000);
    // From here to the end of the range there are far too many visits to play one by one, and
    // adding a duration to the current time would overflow.
    _clock.set(std::numeric_limits<int64_t>::max());
    data->addSleepNum();
    EXPECT_GE(data->getNextPrincessTime(), START + 3600);
    EXPECT_GT(data->getRobbingCoin(), 0u);
    EXPECT_EQ(data->getLastSaveTime(), std::numeric_limits<int64_t>::max());
    EXPECT_FALSE(data->getPrincessFlg());
    // A fever that never started has a start of 0, so the time left is 60 minus the largest value,
    // just above the smallest int64_t; a wrapped result could not be told from a long fever.
    EXPECT_GT(data->getFeverTimeLeft(), std::numeric_limits<int64_t>::min());
}

}  // namespace
}  // namespace state_test
