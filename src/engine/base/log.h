#pragma once

#include <functional>
#include <string_view>

namespace engine::log {

// Diagnostic levels, from the most talkative. The game's own diagnostic lines are Debug: they are
// shown only when the level is lowered to Debug (the host's --verbose).
enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

// Lines below this level are dropped. Default: Info.
void setLevel(Level level);
Level getLevel();

// Where the lines go; the default writes "[level] tag: message" to standard error. Passing an empty
// function restores the default. Used by tests to read what was logged.
using Sink = std::function<void(Level, std::string_view tag, std::string_view message)>;
void setSink(Sink sink);

void write(Level level, std::string_view tag, std::string_view message);

// printf-style helpers under the tag "game".
void debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same with a tag of the caller's choice.
void debugTagged(std::string_view tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace engine::log
