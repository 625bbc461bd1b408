#pragma once

#include <cstdint>

// The rules by which coins come in while the game runs: a tap on the castle, and the income of a
// frame. Pure functions, so that the screens only show what they answer.
namespace coin_rules {

// Taps made within a second of each other form a combo; every COMBO_BONUS_EVERY-th tap pays extra.
inline constexpr int COMBO_BONUS_EVERY = 20;

struct TapPayout {
    // The coins the tap earns.
    uint64_t coins = 0;
    // Whether it is a combo's bonus tap.
    bool bonus = false;
};

// The tap numbered `combo` (from 1) in its combo pays `oneTapCoins`; a bonus tap pays that times
// `combo`, stopping at the coin limit. A combo below 1 counts as a plain tap.
TapPayout tapPayout(uint64_t oneTapCoins, int combo);

struct FrameIncome {
    // The whole coins to credit now.
    uint64_t coins = 0;
    // What is left below one coin, carried into the next frame.
    double fraction = 0;
};

// One frame of income: `perSecond` coins a second over `seconds`, added to the `fraction` carried
// from the frames before. Whole coins are credited as soon as they are reached (at most the coin
// limit); the rest is carried.
FrameIncome accrueIncome(double fraction, double perSecond, double seconds);

}  // namespace coin_rules
