#include <climits>

#include "engine/base/log.h"
#include "state/clock_rules.h"
#include "state/data_manager.h"
#include "state/time_math.h"
#include "state/utils.h"

namespace {

constexpr int PRINCESS_IDS = 10;
constexpr int SHIELD_ID = 20;
constexpr int ACCESS_ID = 1;
constexpr int64_t ACCESS_DELAY = 345600;

}  // namespace

void DataManager::setLocalNotification(int64_t arrival) {
    if (_tutorialState < TUTORIAL_FINISHED) {
        return;
    }
    const int64_t push = _settings->getInteger("push", 1);
    if (_host) {
        for (int id : {10, 11, 12, 13, 14, ACCESS_ID, SHIELD_ID}) {
            _host->cancelLocalNotification(id);
        }
    }
    if (push == 0) {
        return;
    }
    const int64_t time = now();
    int shields = _useShieldNum;
    int64_t delay = timeline::between(arrival, time);
    // The host counts delays in 32 bits; an arrival further ahead than that is not announced.
    auto schedule = [&](const char* key, int64_t seconds, int id) {
        if (seconds > INT_MAX) {
            engine::log::warning("notification %d in %lld s is beyond the host's range; not scheduled", id,
                                 static_cast<long long>(seconds));
            return;
        }
        if (_host) {
            _host->setLocalNotification(text(key), static_cast<int>(seconds), id);
        }
    };
    for (int k = 0; k < 5; ++k) {
        if (shields >= 1) {
            --shields;
            schedule("shieldNotification", timeline::add(delay, clock_rules::PRINCESS_STAY), SHIELD_ID);
            engine::log::debug(
                "=====push shield %s",
                Utils::intToTime(timeline::add(time, timeline::add(delay, clock_rules::PRINCESS_STAY)))
                    .c_str());
        }
        if (delay >= 1) {
            schedule("princessNotification", delay, PRINCESS_IDS + k);
        }
        delay = timeline::add(delay, clock_rules::PRINCESS_PERIOD);
    }
    schedule("accessNotification", ACCESS_DELAY, ACCESS_ID);
}
