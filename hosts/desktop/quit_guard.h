#pragma once

#include <optional>

namespace desktop {

// Asks before a window's Escape ends the game: the first back key that would quit shows a notice and
// quits nothing; a second within CONFIRM_SECONDS quits. Times are seconds on any steady clock.
class QuitGuard {
  public:
    static constexpr double CONFIRM_SECONDS = 2.0;

    // A back key that would end the game came at `now`: true to let it, false to ask first.
    bool allowQuit(double now);
    // Whether the notice asking for the second key shows at `now`.
    bool isAsking(double now) const;

  private:
    std::optional<double> _askedAt;
};

}  // namespace desktop
