/*
 * Turns game counts into medals. All checks but castleTap go through chain, which walks a list of
 * thresholds and marks the medals reached; castleTap matches exact combo lengths and keeps
 * counters in the player state as well. Nothing here takes a medal back.
 */
#include "state/medal_manager.h"

#include <cstddef>
#include <cstdint>
#include "engine/base/service.h"

#include "state/data_manager.h"

namespace {
engine::ServiceSlot<MedalManager>& slot() {
    // Allocated once and never deleted, so the slot is still there for static objects that ask for
    // the manager at exit.
    static auto* slot = new engine::ServiceSlot<MedalManager>(
        [] { return std::make_unique<MedalManager>(*DataManager::getInstance()); });
    return *slot;
}
}  // namespace

MedalManager* MedalManager::getInstance() {
    return &slot().get();
}

void MedalManager::setInstance(MedalManager* instance) {
    slot().install(instance);
}

void MedalManager::resetInstance() {
    slot().reset();
}

namespace {

int increment(int count) {
    // Stops at INT32_MAX, since one more would overflow a signed int.
    return count < INT32_MAX ? count + 1 : count;
}

}  // namespace

void MedalManager::chain(int64_t value, std::initializer_list<Step> steps) {
    // Steps have to be listed by rising threshold, because the first one missed ends the walk:
    // 600000 coins set medals 15 and 16 and stop at 50000000.
    for (const Step& step : steps) {
        if (value < step.threshold) {
            return;
        }
        _data.setTrueOpenMedal(step.medal);
    }
}

void MedalManager::castleTap(int run) {
    // Equality, not a minimum, counts a run once as it passes a length: taps 50, 51 and 52 raise
    // the counter only at 50.
    if (run == 50) {
        _data.setTrueOpenMedal(0);
        _data.setTap50Num(increment(_data.getTap50Num()));
        if (_data.getTap50Num() >= 100) {
            _data.setTrueOpenMedal(3);
        }
    } else if (run == 100) {
        _data.setTrueOpenMedal(1);
        _data.setTap100Num(increment(_data.getTap100Num()));
        if (_data.getTap100Num() >= 100) {
            _data.setTrueOpenMedal(4);
        }
    } else if (run == 200) {
        _data.setTrueOpenMedal(2);
        _data.setTap200Num(increment(_data.getTap200Num()));
        if (_data.getTap200Num() >= 100) {
            _data.setTrueOpenMedal(5);
        }
    }
}

void MedalManager::castleTapPoint(uint64_t coins) {
    // Amounts beyond the signed range pass every threshold.
    chain(coins > INT64_MAX ? INT64_MAX : static_cast<int64_t>(coins),
          {{50000, 15}, {500000, 16}, {50000000, 17}});
}

void MedalManager::castleUpgrade() {
    chain(_data.getCastleLv(), {{2, 6}, {4, 7}});
}

void MedalManager::openArea() {
    chain(_data.getOpenedAreaNum(), {{5, 8}, {10, 9}});
}

void MedalManager::areaMonsterNum() {
    chain(_data.getNumGraterEqualThen100(), {{1, 10}, {5, 11}, {10, 12}, {12, 25}});
}

void MedalManager::itemFullOpenedNum() {
    chain(_data.getFullOpendItemNum(), {{5, 13}, {10, 14}, {12, 26}});
}

void MedalManager::medalNum() {
    const int earned = _data.getClearMedalNum();
    chain(earned, {{5, 20}, {10, 21}, {15, 22}, {20, 23}, {24, 24}});
}
