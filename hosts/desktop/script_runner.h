#pragma once

#include <ostream>
#include <string>

#include "desktop/script.h"

namespace desktop {

class Session;

// The exit status of a run whose script has a malformed line.
inline constexpr int EXIT_BAD_SCRIPT = 64;

// Plays a script on a started session, command by command as `script` reads them; `dump` and `texts`
// print to `out`. When the script ends without `quit`, the session quits as if it had. Answers the
// exit status: 0; 1 when a shot could not be written, a `sleep` would take the clock past the game's
// last time or `dump` or `texts` could not write to `out`; EXIT_BAD_SCRIPT with the reason in
// `scriptError` at a malformed line. All but a failed shot stop the script, the session quitting.
int runScript(Session& session, ScriptReader& script, std::ostream& out, std::string& scriptError);

}  // namespace desktop
