#pragma once

#include <cstdint>

// The clock rules: how long boosts run, when a share may be repeated, when the princess visits and
// is angry, when the owl is due, how stocks of rewards grow and when a login bonus is due. Pure
// functions of Unix times in seconds (and local dates yyyymmdd); DataManager answers them for the
// player's timestamps and the clock's now.
namespace clock_rules {

// A fever or a share fever runs this long.
inline constexpr int64_t FEVER_LENGTH = 60;
// A new share fever may start this long after the last one started.
inline constexpr int64_t SHARE_COOLDOWN = 600;
// A princess visit lasts from its arrival P to P + PRINCESS_STAY; from P + PRINCESS_ANGER she is angry.
inline constexpr int64_t PRINCESS_STAY = 14400;
inline constexpr int64_t PRINCESS_ANGER = 7200;
// While the game is closed, each visit starts this long after the one before.
inline constexpr int64_t PRINCESS_PERIOD = 25200;
// A visit that ended on screen (tapped or robbed) sets the next one this far ahead, and so does the
// first start.
inline constexpr int64_t PRINCESS_PAUSE = 10800;
// The owl may come this long after the first start or after its last visit.
inline constexpr int64_t OWL_PAUSE = 2400;
// At least this long between interstitial advertisements.
inline constexpr int64_t INTERSTITIAL_PAUSE = 60;
// Shields and fever points received as rewards stop at this many.
inline constexpr int REWARD_STOCK_LIMIT = 9;

// Whether a boost that started at `start` runs at `now`: for FEVER_LENGTH seconds.
bool boostRuns(int64_t start, int64_t now);
// Seconds the boost has left at `now`; negative once it is over.
int64_t boostTimeLeft(int64_t start, int64_t now);
// Whether a share is allowed again at `now`, the last share fever having started at `lastShare`.
bool shareAllowed(int64_t lastShare, int64_t now);
// Seconds until a share is allowed again.
int64_t shareWait(int64_t lastShare, int64_t now);

// Whether the visit arriving at `arrival` runs at `now` (strictly inside its stay).
bool princessVisiting(int64_t arrival, int64_t now);
bool princessAngry(int64_t arrival, int64_t now);
// The end of the visit arriving at `arrival`.
int64_t princessLeaves(int64_t arrival);
// The next arrival set at `now` after a visit ended on screen.
int64_t nextPrincessArrival(int64_t now);

// Whether the owl is due at `now`: its time has passed and no princess visit runs. (Nor the devil:
// the caller asks that first.)
bool owlDue(int64_t owlTime, int64_t princessArrival, int64_t now);

// A stock of a reward after receiving one more: at most REWARD_STOCK_LIMIT.
int addToStock(int stock);
// Whether a login bonus is due on `today`, the last one taken on `lastDate`.
bool loginBonusDue(int64_t lastDate, int64_t today);
// The next position in the six-day login-bonus cycle 0, 1, ..., 5, 0.
int nextLoginBonusNum(int position);
// Whether a rewarded video's random draw gives a shield (three times in four) rather than a fever
// point.
bool movieGivesShield(uint32_t draw);

}  // namespace clock_rules
