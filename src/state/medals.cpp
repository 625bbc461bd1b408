/*
 * Keeps the earned medals as one flag each and derives the hero title from how many are set; a
 * medal number outside 0 to MEDAL_COUNT - 1 is ignored when set and reads as not earned.
 */
#include "state/data_manager.h"

void DataManager::setTrueOpenMedal(int medal) {
    if (medal >= 0 && medal < MEDAL_COUNT) {
        _openMedals[medal] = true;
    }
}

bool DataManager::isOpenMedal(int medal) const {
    return medal >= 0 && medal < MEDAL_COUNT && _openMedals[medal];
}

int DataManager::getClearMedalNum() const {
    int count = 0;
    for (bool open : _openMedals) {
        count += open;
    }
    return count;
}

std::string DataManager::getHeroTitle() const {
    const int medals = getClearMedalNum();
    // Tested from the top down: 12 medals fail 25, 20 and 15 and stop at heroTitle3.
    const char* key = medals >= 25   ? "heroTitle6"
                      : medals >= 20 ? "heroTitle5"
                      : medals >= 15 ? "heroTitle4"
                      : medals >= 10 ? "heroTitle3"
                      : medals >= 5  ? "heroTitle2"
                                     : "heroTitle1";
    return text(key);
}
