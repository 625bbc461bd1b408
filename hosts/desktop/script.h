#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/vec2.h"

namespace desktop {

// One command of a host script. Coordinates are design units, times seconds.
struct ScriptCommand {
    enum class Kind {
        Wait,
        Tap,
        Drag,
        KeyBack,
        Background,
        Foreground,
        Sleep,
        VideoReady,
        Shot,
        Keep,
        Dump,
        Texts,
        Quit
    };
    Kind kind = Kind::Wait;
    engine::Vec2 from;
    engine::Vec2 to;
    double seconds = 0;
    bool flag = false;  // video-ready on/off
    std::string name;   // shot NAME, keep NAME
    int line = 0;       // line number in the script, for messages
};

// The longest `wait` (and `drag`) of a script: a day of game time, 5,184,000 frames.
inline constexpr double MAX_WAIT_SECONDS = 86400;

// Parses a script: one command per line, "#" starts a comment, blank lines are skipped. On the first
// malformed line returns false with "line N: ..." in error and leaves `out` empty.
bool parseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error);

}  // namespace desktop
