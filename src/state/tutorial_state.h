#pragma once

// The steps of the new player's tutorial, as kept in the player's tutorial state. A step named SHOW_*
// or START_* is done by the castle screen's poll, which then moves on by one; the others wait for the
// event their comment names. Every value is the previous one plus one.
namespace tutorial_state {

// The opening story starts; it raises the state when it ends.
inline constexpr int START_OPENING_STORY = 0;
inline constexpr int OPENING_STORY = 1;
// The pointer at the castle and picture window 01; its OK moves on.
inline constexpr int SHOW_TAP_HINT = 2;
inline constexpr int TAP_HINT_WINDOW = 3;
// The fifteenth castle tap in this state moves on.
inline constexpr int TAPPING = 4;
// Window 02; its OK moves on.
inline constexpr int SHOW_RELEASE_HINT = 5;
inline constexpr int RELEASE_HINT_WINDOW = 6;
// The pointer at area 0's plus button; releasing area 0 moves on (only that button answers).
inline constexpr int POINT_AT_FIRST_AREA = 7;
inline constexpr int FIRST_RELEASE = 8;
// The pointer goes and the hero comes after a pause, which then moves on.
inline constexpr int FIRST_RELEASE_DONE = 9;
inline constexpr int HERO_PAUSE = 10;
// Windows 03, 04 and 05, one after the other; each OK moves on.
inline constexpr int SHOW_HERO_WINDOW = 11;
inline constexpr int HERO_WINDOW = 12;
inline constexpr int SHOW_FIELD_WINDOW = 13;
inline constexpr int FIELD_WINDOW = 14;
inline constexpr int SHOW_DEVIL_HINT = 15;
inline constexpr int DEVIL_HINT_WINDOW = 16;
// The scripted devil; driving it off moves on.
inline constexpr int DEVIL = 17;
// Window 06; its OK moves on.
inline constexpr int SHOW_DEVIL_DONE_WINDOW = 18;
inline constexpr int DEVIL_DONE_WINDOW = 19;
// The pointer at area 1's plus button; releasing area 1 moves on (only that button answers).
inline constexpr int POINT_AT_SECOND_AREA = 20;
inline constexpr int SECOND_RELEASE = 21;
// The pointer goes; a pause then moves on.
inline constexpr int SECOND_RELEASE_DONE = 22;
inline constexpr int SECOND_RELEASE_PAUSE = 23;
// The scripted princess and window 08 over her; its OK moves on.
inline constexpr int SHOW_PRINCESS_HINT = 24;
inline constexpr int PRINCESS_HINT_WINDOW = 25;
// Driving the princess off moves on.
inline constexpr int PRINCESS = 26;
// Windows 09 and 10; each OK moves on.
inline constexpr int SHOW_PRINCESS_DONE_WINDOW = 27;
inline constexpr int PRINCESS_DONE_WINDOW = 28;
inline constexpr int SHOW_LAST_HINT = 29;
inline constexpr int LAST_HINT_WINDOW = 30;
// The closing story; it raises the state when it ends.
inline constexpr int START_CLOSING_STORY = 31;
inline constexpr int CLOSING_STORY = 32;
// The reward picture; the end of its movement pays and moves on.
inline constexpr int SHOW_REWARD = 33;
inline constexpr int REWARD = 34;
// The end: the login bonus window, the bar and settings unlocked, the first save.
inline constexpr int FINISH = 35;
// From here on the tutorial is over.
inline constexpr int FINISHED = 36;

// The castle screen's bar and settings buttons stay locked when it is built in this state or earlier.
inline constexpr int LAST_LOCKED_MENUS = PRINCESS_HINT_WINDOW;
// Walkers and the hero are on the field from this state on.
inline constexpr int FIRST_WITH_WALKERS = SHOW_HERO_WINDOW;

}  // namespace tutorial_state
