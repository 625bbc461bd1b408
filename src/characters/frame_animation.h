#pragma once

#include <initializer_list>

namespace engine {
class Animate;
}

// A frame animation of the named sheet frames, `seconds` each, played `loops` times. A frame missing
// from the loaded sheets is reported and left out.
engine::Animate* createFrameAnimation(std::initializer_list<const char*> frameNames, float seconds,
                                      unsigned loops = 1);
