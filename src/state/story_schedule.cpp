/*
 * Tells from the monsters and the castle level whether a chapter is open, and builds the name of
 * its file from the locale. The DataManager methods below feed these functions with the player's
 * own state and keep the time at which each chapter was first recorded. checkStoryDate joins the
 * two: it tests the chapter and then records it. Names depend on the current language, so they are
 * built anew on each call.
 */
#include "state/story_schedule.h"

#include <cstdio>

#include "engine/base/log.h"
#include "state/data_manager.h"

namespace story_schedule {
namespace {

// The file name pattern of each chapter; %s is the locale.
const char* const STORY_PATTERNS[STORY_COUNT] = {
    "plist/_tutorial00_%s.plist", "plist/_tutorial01_%s.plist", "plist/_e_03_%s.plist",
    "plist/_e_04_%s.plist",       "plist/_e_05_%s.plist",       "plist/_e_06_%s.plist",
    "plist/_e_07_%s.plist",       "plist/_e_08_%s.plist",       "plist/_e_09_%s.plist",
    "plist/_e_10_%s.plist",       "plist/_c_01_%s.plist",       "plist/_c_02_%s.plist",
    "plist/_c_03_%s.plist",       "plist/_c_04_%s.plist",       "plist/_c_05_%s.plist",
    "plist/_e_11_%s.plist",       "plist/_e_12_%s.plist",
};

}  // namespace

bool isChapterOpen(int chapter, const std::array<int32_t, balance::AREA_COUNT>& monsters, int castleLevel) {
    // The chapter number is itself the area index here: chapter 5 looks at monsters[5].
    if (chapter >= 2 && chapter <= 9) {
        return monsters[chapter] >= 1;
    }
    // Chapter 12 needs a level above 12 - 10 = 2, so it opens at level 3.
    if (chapter >= 10 && chapter <= 14) {
        return castleLevel > chapter - 10;
    }
    // Numbers 10 to 14 belong to the castle, so the last two chapters are shifted against their
    // areas: 15 looks at area 10 and 16 at area 11.
    if (chapter == 15) {
        return monsters[10] >= 1;
    }
    if (chapter == 16) {
        return monsters[11] >= 1;
    }
    return false;
}

std::string chapterFileName(int chapter, const std::string& locale) {
    if (chapter < 0 || chapter >= STORY_COUNT) {
        return {};
    }
    // The longest pattern with "zh-tw" takes 29 characters; snprintf would cut a longer name at
    // 63.
    char name[64];
    std::snprintf(name, sizeof name, STORY_PATTERNS[chapter], locale.c_str());
    return name;
}

}  // namespace story_schedule

namespace {

bool validChapter(int chapter) {
    return chapter >= 0 && chapter < DataManager::STORY_COUNT;
}

}  // namespace

std::string DataManager::getLocale() const {
    return _languageType == LANGUAGE_CHINESE ? "zh-tw" : "ja";
}

std::vector<std::string> DataManager::getStoryFileNames() const {
    const std::string locale = getLocale();
    std::vector<std::string> names;
    names.reserve(STORY_COUNT);
    for (int chapter = 0; chapter < STORY_COUNT; ++chapter) {
        names.push_back(story_schedule::chapterFileName(chapter, locale));
    }
    return names;
}

std::string DataManager::getStoryFileName(int chapter) const {
    return story_schedule::chapterFileName(chapter, getLocale());
}

// The reverse of getStoryFileName, for the current language only: the name of a chapter in the
// other locale gives -1, as does an unknown name.
int DataManager::getStoryKey(const std::string& name) const {
    const std::vector<std::string> names = getStoryFileNames();
    for (int chapter = 0; chapter < STORY_COUNT; ++chapter) {
        if (names[chapter] == name) {
            return chapter;
        }
    }
    return -1;
}

int64_t DataManager::getShowStoryDate(int chapter) const {
    return validChapter(chapter) ? _showStoryDate[chapter] : 0;
}

void DataManager::setShowStoryDate(int chapter) {
    // A date above zero is kept, so later calls do not move the first one. Zero means not yet
    // recorded.
    if (!validChapter(chapter) || _showStoryDate[chapter] > 0) {
        return;
    }
    engine::log::debug("setshowstorydate %lld", static_cast<long long>(today()));
    _showStoryDate[chapter] = now();
}

// Gives 0 for a chapter that is not open, and so for the tutorial's 0 and 1. For an open one it
// gives the current time; the recorded first time is read through getShowStoryDate.
int64_t DataManager::checkStoryDate(int chapter) {
    if (!story_schedule::isChapterOpen(chapter, _areaNum, _castleLv)) {
        return 0;
    }
    setShowStoryDate(chapter);
    return now();
}
