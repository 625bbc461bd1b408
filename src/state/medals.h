#pragma once

// The hero's title, as a pure function of the medals earned. Which play earns which medal is
// MedalManager's; DataManager keeps the medals.
namespace medals {

// The text key of the hero's title for `earned` medals: "heroTitle1" below 5, then one title more at
// each of 5, 10, 15, 20 and 25 medals.
const char* heroTitleKey(int earned);

}  // namespace medals
