/*
 * These tests cover the 17 story chapters, numbered 0 to 16: their file names by language, the way
 * back from name to number, the rules that open them and the date kept for each. The language set
 * on DataManager picks the suffix of the names. Monsters per area and the castle level decide
 * whether a chapter is open, and checking an open chapter records the time of the first check.
 */
#include <array>

#include "state/story_schedule.h"
#include "state_fixture.h"

namespace state_test {
namespace {

class StorySchedule : public StateTest {};

TEST_F(StorySchedule, FileNamesFollowTheLocale) {
    auto data = make();
    data->setLanguageType(9);
    const std::vector<std::string> ja = data->getStoryFileNames();
    // The numbering is not one straight run: chapter 2 is _e_03, 10 is _c_01, 14 is _c_05, and 15
    // goes on with _e_11. Numbers outside 0 to 16 give an empty name.
    ASSERT_EQ(ja.size(), 17u);
    EXPECT_EQ(ja[0], "plist/_tutorial00_ja.plist");
    EXPECT_EQ(ja[2], "plist/_e_03_ja.plist");
    EXPECT_EQ(ja[10], "plist/_c_01_ja.plist");
    EXPECT_EQ(ja[15], "plist/_e_11_ja.plist");
    EXPECT_EQ(data->getStoryFileName(16), "plist/_e_12_ja.plist");
    data->setLanguageType(1);
    EXPECT_EQ(data->getStoryFileName(14), "plist/_c_05_zh-tw.plist");
    EXPECT_EQ(data->getStoryFileName(1), "plist/_tutorial01_zh-tw.plist");
    EXPECT_EQ(data->getStoryFileName(17), "");
    EXPECT_EQ(story_schedule::chapterFileName(3, "zh-tw"), "plist/_e_04_zh-tw.plist");
    EXPECT_EQ(story_schedule::chapterFileName(-1, "ja"), "");
}

TEST_F(StorySchedule, KeysAreFoundOnlyInTheCurrentLocale) {
    auto data = make();
    // The whole name has to match: a trailing space, an empty name or the other locale's suffix
    // gives -1. Language 5 finds a ja name just as 9 does.
    const struct {
        int language;
        const char* name;
        int key;
    } cases[] = {
        {9, "plist/_e_11_ja.plist", 15},      {1, "plist/_e_11_ja.plist", -1},
        {1, "plist/_e_11_zh-tw.plist", 15},   {9, "plist/_c_03_ja.plist", 12},
        {9, "plist/_e_03_ja.plist", 2},       {9, "plist/_e_02_ja.plist", -1},
        {9, "plist/_tutorial00_ja.plist", 0}, {9, "plist/_e_11_ja.plist ", -1},
        {5, "plist/_e_12_ja.plist", 16},      {9, "", -1},
    };
    for (const auto& c : cases) {
        data->setLanguageType(c.language);
        EXPECT_EQ(data->getStoryKey(c.name), c.key) << c.name << " in " << c.language;
    }
}

TEST_F(StorySchedule, RulesOpenChaptersByAreaAndCastle) {
    // Closed rows sit next to open ones: chapter 14 opens at castle level 5 but not 4, and chapter
    // 15 needs area 10, not 9. The tutorial chapters 0 and 1 stay closed even at castle level 6.
    const struct {
        int chapter;
        int area;  // the area that gets a monster, or -1
        int castle;
        bool available;
    } cases[] = {
        {0, 0, 6, false},   {1, 1, 6, false},  {2, 2, 0, true},    {2, 3, 0, false},   {9, 9, 0, true},
        {10, -1, 0, false}, {10, -1, 1, true}, {11, -1, 1, false}, {14, -1, 5, true},  {14, -1, 4, false},
        {15, 10, 0, true},  {15, 9, 0, false}, {16, 11, 0, true},  {16, 10, 0, false},
    };
    for (const auto& c : cases) {
        auto data = make();
        if (c.area >= 0) {
            data->addAreaNum(c.area);
        }
        data->setCastleLv(c.castle);
        // The same situation is built twice, as plain arguments for the rule and as a DataManager,
        // so both must give the same answer.
        std::array<int32_t, DataManager::AREA_COUNT> monsters{};
        if (c.area >= 0) {
            monsters[c.area] = 1;
        }
        EXPECT_EQ(story_schedule::isChapterOpen(c.chapter, monsters, c.castle), c.available) << c.chapter;
        EXPECT_EQ(data->checkStoryDate(c.chapter), c.available ? START : 0) << c.chapter;
        // This has to follow checkStoryDate, which records the date that is read here.
        EXPECT_EQ(data->getShowStoryDate(c.chapter), c.available ? START : 0) << c.chapter;
    }
}

TEST_F(StorySchedule, TheFirstDateStays) {
    auto data = make();
    // A check of a closed chapter answers 0 and must not fix a date, or START + 100 could not be
    // recorded below.
    EXPECT_EQ(data->checkStoryDate(10), 0);
    data->setCastleLv(1);
    _clock.advance(100);
    EXPECT_EQ(data->checkStoryDate(10), START + 100);
    _clock.advance(100);
    // The clock is at START + 200 by now, but a chapter that already has a date keeps it.
    data->setShowStoryDate(10);
    EXPECT_EQ(data->getShowStoryDate(10), START + 100);
    // Checking again answers now but keeps the recorded time.
    EXPECT_EQ(data->checkStoryDate(10), START + 200);
    EXPECT_EQ(data->getShowStoryDate(10), START + 100);
    // The tutorial chapters are dated only when played.
    EXPECT_EQ(data->checkStoryDate(0), 0);
    data->setShowStoryDate(0);
    EXPECT_EQ(data->getShowStoryDate(0), START + 200);
    // Numbers on both sides of the valid range are ignored, and reading one gives 0.
    data->setShowStoryDate(-1);
    data->setShowStoryDate(17);
    EXPECT_EQ(data->getShowStoryDate(17), 0);
}

}  // namespace
}  // namespace state_test
