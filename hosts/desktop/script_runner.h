#pragma once

#include <ostream>
#include <vector>

#include "desktop/script.h"

namespace desktop {

class Session;

// Plays a parsed script on a started session; `dump` prints to `out`. When the script ends without
// `quit`, the session quits as if it had. Answers the exit status: 0, or 1 when a shot could not be
// written, a `sleep` would take the clock past the game's last time or `dump` could not write to
// `out` (the last two stop the script, the session quitting).
int runScript(Session& session, const std::vector<ScriptCommand>& commands, std::ostream& out);

}  // namespace desktop
