/*
 * Plans the local notifications around the princess's coming visits and hands them to the host.
 * schedule builds the list from a delay and a shield count alone; setLocalNotification supplies
 * both from the player state, cancels what was set before and passes the notices on with their
 * texts. Before the tutorial is finished it does nothing.
 */
#include "state/notifications.h"

#include <climits>
#include <string>

#include "engine/base/log.h"
#include "state/clock_rules.h"
#include "state/data_manager.h"
#include "state/time_math.h"

namespace notifications {

std::vector<Notice> schedule(int64_t delay, int shieldsInForce) {
    std::vector<Notice> notices;
    int shields = shieldsInForce;
    for (int k = 0; k < PRINCESS_ARRIVALS; ++k) {
        if (shields >= 1) {
            // Each visit uses up one shield of the local count: with 2 in force, only the first
            // two of the five visits add a shield notice.
            --shields;
            notices.push_back(
                {"shieldNotification", timeline::add(delay, clock_rules::PRINCESS_STAY), SHIELD_ID});
        }
        if (delay >= 1) {
            notices.push_back({"princessNotification", delay, PRINCESS_FIRST_ID + k});
        }
        delay = timeline::add(delay, clock_rules::PRINCESS_PERIOD);
    }
    notices.push_back({"accessNotification", ACCESS_DELAY, ACCESS_ID});
    return notices;
}

}  // namespace notifications

void DataManager::setLocalNotification(int64_t arrival) {
    if (_tutorialState < TUTORIAL_FINISHED) {
        return;
    }
    const int64_t push = _settings->getInteger("push", 1);
    // Cancelling comes before the push test, so notices already set are cleared even when push is
    // switched off.
    if (_host) {
        for (int id : notifications::ALL_IDS) {
            _host->cancelLocalNotification(id);
        }
    }
    if (push == 0) {
        return;
    }
    for (const notifications::Notice& notice :
         notifications::schedule(timeline::between(arrival, now()), _useShieldNum)) {
        // The host counts delays in 32 bits; an arrival further ahead than that is not announced.
        if (notice.delaySeconds > INT_MAX) {
            engine::log::warning("notification %d in %lld s is beyond the host's range; not scheduled",
                                 notice.id, static_cast<long long>(notice.delaySeconds));
            continue;
        }
        if (_host) {
            _host->setLocalNotification(text(std::string(notice.textKey)),
                                        static_cast<int>(notice.delaySeconds), notice.id);
        }
    }
}
