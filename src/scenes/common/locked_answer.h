#pragma once

namespace engine {
class Node;
}

// The answer to a tap on something not yet open (a locked castle, a "?" row, a grey button, a locked
// story): the short locked sound and a quick side-to-side shake of what was tapped.
namespace locked_answer {

inline constexpr const char* SOUND = "locked.mp3";
// The shake's action tag: a shake already running is not started again, so `node` always comes back
// to where it stood.
inline constexpr int SHAKE_ACTION = 0x10cced;

void give(engine::Node* node);

}  // namespace locked_answer
