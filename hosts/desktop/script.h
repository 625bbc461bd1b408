#pragma once

#include <istream>
#include <optional>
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

// The longest line of a script; a longer one is refused, so that no input (a device that never ends a
// line, say) is read into memory whole.
inline constexpr size_t MAX_SCRIPT_LINE_BYTES = 4096;

// Parses one line: `out` is its command, or empty for a blank or comment line ("#" starts a comment).
// On a malformed line returns false with "line N: ..." in error.
bool parseScriptLine(std::string_view line, int lineNo, std::optional<ScriptCommand>& out,
                     std::string& error);

// Parses a whole script: one command per line, blank lines skipped. On the first malformed line returns
// false with "line N: ..." in error and leaves `out` empty.
bool parseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error);

// Reads a script's commands one at a time as they are played, from a file or a pipe: a pipe drives the
// game live, and nothing is read ahead of the command being played.
class ScriptReader {
  public:
    enum class Result { Command, End, Error };

    explicit ScriptReader(std::istream& in);
    // The next command; End at the end of the input; Error with "line N: ..." for a malformed line or
    // one longer than MAX_SCRIPT_LINE_BYTES.
    Result next(ScriptCommand& command, std::string& error);

  private:
    std::istream& _in;
    int _lineNo = 0;
};

}  // namespace desktop
