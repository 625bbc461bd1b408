#pragma once

namespace desktop {

// SIGTERM, SIGINT and SIGHUP ask the run to stop instead of killing it: the session then ends, the
// app goes to the background (which saves) and the program exits. Call before SDL starts, which then
// leaves these signals alone.
void catchStopSignals();

// A write to a closed pipe (standard output read by a program that ended) fails like any other write,
// instead of killing the run before it saves.
void ignoreBrokenPipes();

// The signal that asked the run to stop, or 0.
int stopSignal();

}  // namespace desktop
