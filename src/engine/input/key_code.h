#pragma once

namespace engine {

// The keys the game reacts to. The phone's back key is Back; the desktop host maps Escape to it.
enum class KeyCode { None, Back, Menu, Enter, Space, Left, Right, Up, Down };

}  // namespace engine
