#include <cstdio>

#include "engine/base/log.h"
#include "state/data_manager.h"

namespace {

// The file name pattern of each chapter; %s is the locale.
const char* const STORY_PATTERNS[DataManager::STORY_COUNT] = {
    "plist/_tutorial00_%s.plist", "plist/_tutorial01_%s.plist", "plist/_e_03_%s.plist",
    "plist/_e_04_%s.plist",       "plist/_e_05_%s.plist",       "plist/_e_06_%s.plist",
    "plist/_e_07_%s.plist",       "plist/_e_08_%s.plist",       "plist/_e_09_%s.plist",
    "plist/_e_10_%s.plist",       "plist/_c_01_%s.plist",       "plist/_c_02_%s.plist",
    "plist/_c_03_%s.plist",       "plist/_c_04_%s.plist",       "plist/_c_05_%s.plist",
    "plist/_e_11_%s.plist",       "plist/_e_12_%s.plist",
};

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
    for (const char* pattern : STORY_PATTERNS) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, locale.c_str());
        names.emplace_back(name);
    }
    return names;
}

std::string DataManager::getStoryFileName(int chapter) const {
    return validChapter(chapter) ? getStoryFileNames()[chapter] : std::string();
}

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
    if (!validChapter(chapter) || _showStoryDate[chapter] > 0) {
        return;
    }
    engine::log::debug("setshowstorydate %lld", static_cast<long long>(today()));
    _showStoryDate[chapter] = now();
}

int64_t DataManager::checkStoryDate(int chapter) {
    bool available = false;
    if (chapter >= 2 && chapter <= 9) {
        available = _areaNum[chapter] >= 1;
    } else if (chapter >= 10 && chapter <= 14) {
        available = _castleLv > chapter - 10;
    } else if (chapter == 15) {
        available = _areaNum[10] >= 1;
    } else if (chapter == 16) {
        available = _areaNum[11] >= 1;
    }
    if (!available) {
        return 0;
    }
    setShowStoryDate(chapter);
    return now();
}
