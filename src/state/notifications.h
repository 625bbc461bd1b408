#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The local-notification schedule as a pure function: which notices a princess arrival `delay`
// seconds from now brings, with the shields in force. DataManager cancels the old schedule and hands
// these to the host, with their texts.
namespace notifications {

// The ids: one a princess arrival (PRINCESS_FIRST_ID + 0..4), one for a shield that holds a theft off,
// one for the reminder to come back.
inline constexpr int PRINCESS_FIRST_ID = 10;
inline constexpr int PRINCESS_ARRIVALS = 5;
inline constexpr int SHIELD_ID = 20;
inline constexpr int ACCESS_ID = 1;
// Every id a schedule may hold, cancelled before a new one is made.
inline constexpr int ALL_IDS[] = {10, 11, 12, 13, 14, ACCESS_ID, SHIELD_ID};
// The reminder comes four days from now.
inline constexpr int64_t ACCESS_DELAY = 345600;

struct Notice {
    // The text's key: "princessNotification", "shieldNotification" or "accessNotification".
    std::string_view textKey;
    int64_t delaySeconds;
    int id;
    bool operator==(const Notice&) const = default;
};

// The next five arrivals, the first `delay` seconds from now and then one a princess period apart,
// each announced when it lies ahead; with the k-th of them, while shields in force are left, the end
// of that visit (the theft a shield holds off), all under one id so that the last one stands; then the
// reminder.
std::vector<Notice> schedule(int64_t delay, int shieldsInForce);

}  // namespace notifications
