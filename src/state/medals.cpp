/*
 * Keeps the medal flags and derives the hero's title from them: getClearMedalNum counts the flags
 * set, and heroTitleKey turns that count into the key of the text getHeroTitle returns.
 */
#include "state/medals.h"

#include "state/data_manager.h"

namespace medals {

const char* heroTitleKey(int earned) {
    // Tested from the top down, so the first match is the highest title reached: 17 medals miss 25
    // and 20 and give heroTitle4.
    return earned >= 25   ? "heroTitle6"
           : earned >= 20 ? "heroTitle5"
           : earned >= 15 ? "heroTitle4"
           : earned >= 10 ? "heroTitle3"
           : earned >= 5  ? "heroTitle2"
                          : "heroTitle1";
}

}  // namespace medals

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
    return text(medals::heroTitleKey(getClearMedalNum()));
}
