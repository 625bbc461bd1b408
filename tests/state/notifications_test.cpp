/*
 * Checks which local notifications the state cancels and schedules through its host, and the pure
 * function notifications::schedule that works out the list from a delay and a shield count. The
 * fixture's recording host keeps the calls in order, so whole sequences can be compared: first a
 * cancel for each known id, then the new schedule. Delays are seconds from the fixture's clock,
 * which a test must set before it triggers the scheduling.
 */
#include <vector>

#include "state/notifications.h"
#include "state_fixture.h"

namespace state_test {
namespace {

using Call = RecordingHost::Call;

class Notifications : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        _texts.texts = {
            {"princessNotification", "P"}, {"shieldNotification", "S"}, {"accessNotification", "A"}};
    }
    // The cancels as the host records them, in this exact order. Call equality covers all four
    // fields, so a cancel must carry delay 0 and an empty text.
    static std::vector<Call> cancels() {
        std::vector<Call> out;
        for (int id : {10, 11, 12, 13, 14, 1, 20}) {
            out.push_back({true, id, 0, ""});
        }
        return out;
    }
    static std::vector<Call> withCancels(const std::vector<Call>& scheduled) {
        std::vector<Call> out = cancels();
        out.insert(out.end(), scheduled.begin(), scheduled.end());
        return out;
    }
};

TEST_F(Notifications, NothingDuringTheTutorial) {
    auto data = make();
    // Leaves the tutorial state at 35, still inside the tutorial; the save written further down
    // uses 36 and does get notifications. The princess time is stored all the same, only without
    // any call to the host.
    for (int i = 0; i < 35; ++i) {
        data->incTutorialState();
    }
    data->setLocalNotification(START + 100);
    data->setNextPrincessTime(START + 10800);
    EXPECT_TRUE(_host.calls.empty());
    EXPECT_EQ(data->getNextPrincessTime(), START + 10800);
}

TEST_F(Notifications, SwitchedOffCancelsAll) {
    auto data = makePlaying();
    _settings.setInteger("push", 0);
    data->setLocalNotification(START + 100);
    // Switching off still has to cancel, or notifications scheduled earlier would keep arriving.
    EXPECT_EQ(_host.calls, cancels());
}

TEST_F(Notifications, ScheduleForTheNextFiveArrivalsAndTheFourDayReminder) {
    // Arrivals lie 25200 s (7 hours) apart and take ids 10 to 14; a visit lasts 14400 s (4 hours).
    // With the arrival at -1000, the shield notice falls at -1000 + 14400 = 13400 and the next
    // arrival at -1000 + 25200 = 24200. An arrival at 0 is no longer ahead, so id 10 is dropped,
    // while 1 s ahead keeps it. The reminder at 345600 s is four days.
    const struct {
        const char* what;
        int64_t arrival;  // relative to now
        int shields;
        std::vector<Call> scheduled;
    } cases[] = {
        {"100 s ahead, no shield",
         100,
         0,
         {{false, 10, 100, "P"},
          {false, 11, 25300, "P"},
          {false, 12, 50500, "P"},
          {false, 13, 75700, "P"},
          {false, 14, 100900, "P"},
          {false, 1, 345600, "A"}}},
        {"visiting for 1000 s, one shield",
         -1000,
         1,
         {{false, 20, 13400, "S"},
          {false, 11, 24200, "P"},
          {false, 12, 49400, "P"},
          {false, 13, 74600, "P"},
          {false, 14, 99800, "P"},
          {false, 1, 345600, "A"}}},
        {"arriving now",
         0,
         0,
         {{false, 11, 25200, "P"},
          {false, 12, 50400, "P"},
          {false, 13, 75600, "P"},
          {false, 14, 100800, "P"},
          {false, 1, 345600, "A"}}},
        {"one second ahead",
         1,
         0,
         {{false, 10, 1, "P"},
          {false, 11, 25201, "P"},
          {false, 12, 50401, "P"},
          {false, 13, 75601, "P"},
          {false, 14, 100801, "P"},
          {false, 1, 345600, "A"}}},
    };
    for (const auto& c : cases) {
        // The host is shared by all rows, so calls left from the previous one would break the
        // exact comparison.
        _host.calls.clear();
        auto data = makePlaying();
        data->setShieldNum(c.shields);
        if (c.shields) {
            ASSERT_TRUE(data->startShield());
        }
        // Moves the clock away from START after the shield has begun, so that delays measured from
        // anything but the current time would come out wrong. It is set back at the end of the row
        // for the next one.
        _clock.set(START + 5000);
        data->setLocalNotification(START + 5000 + c.arrival);
        EXPECT_EQ(_host.calls, withCancels(c.scheduled)) << c.what;
        _clock.set(START);
    }
}

TEST_F(Notifications, TwoShieldsInForceAnnounceTheEndOfTwoVisits) {
    // Puts two shields in force straight from the save, without going through startShield.
    writeSave(
        plist("<key>_tutorialState</key><integer>36</integer><key>_useShieldNum</key><integer>2</integer>"));
    auto data = make();
    data->setLocalNotification(START + 600);
    const std::vector<Call> scheduled = _host.scheduled();
    ASSERT_GE(scheduled.size(), 3u);
    // Each visit's end is listed before its own arrival: 600 + 14400 = 15000, then the arrival at
    // 600, then 600 + 25200 + 14400 = 40200 for the second visit.
    EXPECT_EQ(scheduled[0], (Call{false, 20, 15000, "S"}));
    EXPECT_EQ(scheduled[1], (Call{false, 10, 600, "P"}));
    EXPECT_EQ(scheduled[2], (Call{false, 20, 40200, "S"}));
}

TEST_F(Notifications, RescheduledWhenThePrincessIsAndTextsAreTakenAtThatMoment) {
    auto data = makePlaying();
    data->setNextPrincessTime(START + 10800);
    EXPECT_EQ(_host.scheduled().front(), (Call{false, 10, 10800, "P"}));
    _host.calls.clear();
    // Changed between two schedules: the second must look the text up again rather than reuse the
    // first one.
    _texts.texts["princessNotification"] = "other language";
    data->setNextPrincessTime(START + 500);
    EXPECT_EQ(_host.scheduled().front(), (Call{false, 10, 500, "other language"}));
    EXPECT_EQ(data->getNextPrincessTime(), START + 500);
}

TEST_F(Notifications, ArrivalsBeyondTheHostsRangeAreLeftOut) {
    auto data = makePlaying();
    // Three billion seconds is more than a signed 32-bit integer holds (2147483647), and the later
    // arrivals lie further out still. The reminder does not depend on the arrival and stays.
    data->setLocalNotification(START + 3000000000);
    EXPECT_EQ(_host.scheduled(), (std::vector<Call>{{false, 1, 345600, "A"}}));
}

TEST(NotificationSchedule, ArrivalsShieldsAndTheReminder) {
    using notifications::Notice;
    // The order is by visit, not by time: a visit's shield notice comes first, then its arrival if
    // that is still ahead. Hence 38600 stands before 24200 in the second case. In the last case
    // even the fifth arrival, -200000 + 4 * 25200 = -99200, is past.
    const struct {
        int64_t delay;
        int shields;
        std::vector<Notice> notices;
    } cases[] = {
        {100,
         0,
         {{"princessNotification", 100, 10},
          {"princessNotification", 25300, 11},
          {"princessNotification", 50500, 12},
          {"princessNotification", 75700, 13},
          {"princessNotification", 100900, 14},
          {"accessNotification", 345600, 1}}},
        // Visiting now: no arrival ahead at first; two shields announce the ends of two visits.
        {-1000,
         2,
         {{"shieldNotification", 13400, 20},
          {"shieldNotification", 38600, 20},
          {"princessNotification", 24200, 11},
          {"princessNotification", 49400, 12},
          {"princessNotification", 74600, 13},
          {"princessNotification", 99800, 14},
          {"accessNotification", 345600, 1}}},
        // Long gone: the five arrivals all lie behind.
        {-200000, 0, {{"accessNotification", 345600, 1}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(notifications::schedule(c.delay, c.shields), c.notices) << c.delay;
    }
}

}  // namespace
}  // namespace state_test
