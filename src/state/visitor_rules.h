#pragma once

#include <cstdint>

// What the visitors pay and take. Each place where a visitor settles has its own rule: the castle
// screen, where the princess and the devil are on the field and the player may tap them; the shop and
// the records, where they are not drawn and their visits end in a robbery; and the time away, which
// the offline credit plays through. Income below means coins a second, truncated to whole coins.
namespace visitor_rules {

// On the castle screen no reward or loss falls below this.
inline constexpr uint64_t MINIMUM_AMOUNT = 100;
// Seconds of income a tapped princess pays, and an angry one.
inline constexpr uint64_t PRINCESS_REWARD_SECONDS = 100;
inline constexpr uint64_t ANGRY_PRINCESS_REWARD_SECONDS = 1;
// Seconds of income the devil pays when tapped and takes when it gets away.
inline constexpr uint64_t DEVIL_SECONDS = 10;

// A tapped princess on the castle screen: 100 s of income, 1 s when she is angry; at least
// MINIMUM_AMOUNT.
uint64_t princessReward(double incomePerSecond, bool angry);
// A tapped devil on the castle screen: 10 s of income, at least MINIMUM_AMOUNT.
uint64_t devilReward(double incomePerSecond);

// The princess leaving the castle screen untapped: 30 % of the coins, exact in whole numbers for any
// balance; at least MINIMUM_AMOUNT.
uint64_t princessTakeOnField(uint64_t coins);
// Her visit ending while the player is in the shop or the records: 30 % of the coins computed in
// double and truncated, with no minimum.
uint64_t princessTakeOffField(uint64_t coins);
// Each of her visits that ended while the game was closed: 30 % of the coins computed in double and
// truncated.
uint64_t princessTakeWhileAway(uint64_t coins);

// The devil leaving the castle screen untapped: 10 s of income, at least MINIMUM_AMOUNT.
uint64_t devilTakeOnField(double incomePerSecond);
// The devil left waiting 15 s in the shop or the records: 10 s of income, with no minimum.
uint64_t devilTakeOffField(double incomePerSecond);

}  // namespace visitor_rules
