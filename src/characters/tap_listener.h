#pragma once

#include <functional>

namespace engine {
class Node;
}

// Lets a field character answer taps: a touch that begins inside the character's bounding box (in
// its parent's units) is claimed and swallowed, and its end calls `onTap`. The listener is bound to
// the character and goes away with it; a character without a parent claims no touch.
void listenForTaps(engine::Node* character, std::function<void()> onTap);
