/*
 * Drives MedalManager against a DataManager built by the fixture and checks which medals end up
 * open. A test puts counters, levels or medals into the state, calls the manager's checks and
 * reads the outcome back from the same data, mostly through earned(). Counters and medals both
 * live in DataManager, so successive calls build on one another, and the table tests make new data
 * for each row. Order matters for medalNum, whose input is the number of medals already open.
 */
#include "state/medal_manager.h"

#include <vector>

#include "state/medals.h"
#include "state_fixture.h"

namespace state_test {
namespace {

class Medals : public StateTest {
  protected:
    // Scans upwards from 0, so the result is ascending whatever order the medals were opened in. A
    // list compared with it has to be ascending too.
    std::vector<int> earned(const DataManager& data) {
        std::vector<int> out;
        for (int medal = 0; medal < DataManager::MEDAL_COUNT; ++medal) {
            if (data.isOpenMedal(medal)) {
                out.push_back(medal);
            }
        }
        return out;
    }
    // The records screen's checks, in its order.
    void openRecords(MedalManager& medals) {
        medals.castleUpgrade();
        medals.openArea();
        medals.areaMonsterNum();
        medals.itemFullOpenedNum();
        // Comes last because the four checks above may just have opened medals that it has to
        // count.
        medals.medalNum();
    }
};

TEST_F(Medals, TapRunsCountOncePerThresholdAndTheHundredthRunEarnsMore) {
    auto data = make();
    MedalManager medals(*data);
    // Passes 50 and 100 once and stops short of 200. The counts of 1 show that a run is counted on
    // the tap that hits the threshold, not again on the taps after it.
    for (int tap = 1; tap <= 120; ++tap) {
        medals.castleTap(tap);
    }
    EXPECT_EQ(data->getTap50Num(), 1);
    EXPECT_EQ(data->getTap100Num(), 1);
    EXPECT_EQ(data->getTap200Num(), 0);
    EXPECT_EQ(earned(*data), (std::vector<int>{0, 1}));
    // The loop above already made run 1, so this starts at 2. Passing 50 directly stands in for a
    // whole run.
    for (int run = 2; run <= 100; ++run) {
        medals.castleTap(50);
        EXPECT_EQ(data->isOpenMedal(3), run >= 100) << run;
    }
    EXPECT_EQ(data->getTap50Num(), 100);
    // Starts the counter close to its goal: the two runs below make it 99 and then 100, so medal 5
    // opens on the second. The first of them also opens medal 2.
    data->setTap200Num(98);
    medals.castleTap(200);
    EXPECT_FALSE(data->isOpenMedal(5));
    medals.castleTap(200);
    EXPECT_EQ(earned(*data), (std::vector<int>{0, 1, 2, 3, 5}));
}

TEST_F(Medals, OneTapValueChain) {
    const struct {
        uint64_t coins;
        std::vector<int> medals;
    } cases[] = {
        {49999, {}},
        {50000, {15}},
        {499999, {15}},
        {500000, {15, 16}},
        {50000000, {15, 16, 17}},
        {18446744073709551615u, {15, 16, 17}},
    };
    for (const auto& c : cases) {
        auto data = make();
        MedalManager(*data).castleTapPoint(c.coins);
        EXPECT_EQ(earned(*data), c.medals) << c.coins;
    }
}

TEST_F(Medals, RecordsScreenChecksChainAndCountTowardsMedalNum) {
    // The medals are grouped by the check that gives them, with medalNum's own (20 to 22) at the
    // end. In "castle 5 and three before", 0 to 2 plus 6 and 7 make five medals, which is enough
    // for 20.
    const struct {
        const char* what;
        int castle;
        int areasOpened;
        int fullAreas;
        int completeAreas;
        int earnedBefore;  // medals 0.. set beforehand
        std::vector<int> medals;
    } cases[] = {
        {"castle 5 only", 5, 0, 0, 0, 0, {6, 7}},
        {"castle 3", 3, 0, 0, 0, 0, {6}},
        {"castle 5 and three before", 5, 0, 0, 0, 3, {0, 1, 2, 6, 7, 20}},
        {"four areas", 0, 4, 0, 0, 0, {}},
        {"ten areas", 0, 10, 0, 0, 0, {8, 9}},
        {"one full area", 0, 1, 1, 0, 0, {10}},
        {"twelve full areas", 0, 12, 12, 0, 0, {8, 9, 10, 11, 12, 25, 20}},
        {"twelve complete areas", 0, 12, 0, 12, 0, {8, 9, 13, 14, 26, 20}},
        {"everything", 5, 12, 12, 12, 6, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                          10, 11, 12, 13, 14, 25, 26, 20, 21, 22}},
    };
    for (const auto& c : cases) {
        auto data = make();
        data->setCastleLv(c.castle);
        for (int area = 0; area < c.areasOpened; ++area) {
            // A full area gets 100 monsters and a merely opened one gets 1. The row's fullAreas
            // must not exceed areasOpened, since this loop stops there.
            for (int i = 0; i < (area < c.fullAreas ? 100 : 1); ++i) {
                data->addAreaNum(area);
            }
        }
        for (int area = 0; area < c.completeAreas; ++area) {
            // 111 has the digits of all three shop items set, which is what makes an area
            // complete.
            data->setAreaUnLock(area, 111);
        }
        for (int medal = 0; medal < c.earnedBefore; ++medal) {
            data->setTrueOpenMedal(medal);
        }
        MedalManager medals(*data);
        openRecords(medals);
        std::vector<int> expected = c.medals;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(earned(*data), expected) << c.what;
    }
}

TEST_F(Medals, MedalNumCountsTheMedalsAsTheyStoodWhenItStarted) {
    auto data = make();
    MedalManager medals(*data);
    for (int medal = 0; medal < 19; ++medal) {
        data->setTrueOpenMedal(medal);
    }
    medals.medalNum();  // 19: medals 20, 21, 22
    EXPECT_EQ(data->getClearMedalNum(), 22);
    // A running count would have reached 22 inside the first call, and 22 is enough for medal 23,
    // as the next call shows. So the count must be taken once, before anything is opened.
    EXPECT_FALSE(data->isOpenMedal(23));
    medals.medalNum();  // 22: medal 23
    EXPECT_TRUE(data->isOpenMedal(23));
    EXPECT_FALSE(data->isOpenMedal(24));
    medals.medalNum();  // 23: not yet 24
    EXPECT_FALSE(data->isOpenMedal(24));
    // Raises the count from 23 to 24 from outside, which is enough for medal 24.
    data->setTrueOpenMedal(25);
    medals.medalNum();
    EXPECT_TRUE(data->isOpenMedal(24));
}

TEST_F(Medals, HeroTitleFollowsTheNumberOfMedals) {
    for (int i = 1; i <= 6; ++i) {
        _texts.texts["heroTitle" + std::to_string(i)] = "title " + std::to_string(i);
    }
    // Rows sit at the edges of the title bands: 4 medals still give title 1 and 5 give title 2,
    // while 25 and the full 27 share title 6.
    const struct {
        int medals;
        int title;
    } cases[] = {{0, 1},  {4, 1},  {5, 2},  {10, 3}, {14, 3}, {15, 4},
                 {19, 4}, {20, 5}, {24, 5}, {25, 6}, {27, 6}};
    for (const auto& c : cases) {
        auto data = make();
        for (int medal = 0; medal < c.medals; ++medal) {
            data->setTrueOpenMedal(medal);
        }
        EXPECT_EQ(data->getHeroTitle(), "title " + std::to_string(c.title)) << c.medals;
        EXPECT_EQ(std::string(medals::heroTitleKey(c.medals)), "heroTitle" + std::to_string(c.title))
            << c.medals;
    }
}

TEST_F(Medals, MedalIndicesOutsideTheListAreIgnored) {
    auto data = make();
    // Valid indices run from 0 to 26, so 27 is the first one past the end.
    data->setTrueOpenMedal(27);
    data->setTrueOpenMedal(-1);
    EXPECT_EQ(data->getClearMedalNum(), 0);
    EXPECT_FALSE(data->isOpenMedal(27));
}

}  // namespace
}  // namespace state_test
