#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "state/balance.h"

// When the story chapters open and which file each plays: pure functions of the player's monsters and
// castle level, and of the locale. DataManager records the time each chapter opened.
namespace story_schedule {

inline constexpr int STORY_COUNT = 17;

// Whether `chapter` opens for a player with these monsters per area and this castle level: chapters
// 2-9 with the first monster of their own area, 10-14 with castle levels 1-5, 15 and 16 with areas 10
// and 11. The tutorial's chapters 0 and 1 open only when played.
bool isChapterOpen(int chapter, const std::array<int32_t, balance::AREA_COUNT>& monsters, int castleLevel);
// The scenario file of `chapter` in `locale` ("ja", "zh-tw"); empty outside 0-16.
std::string chapterFileName(int chapter, const std::string& locale);

}  // namespace story_schedule
