/*
 * Formats diagnostic lines, filters them by level and passes them on. The printf-style helpers
 * drop a line below the level before formatting it, then hand the finished text to write(), which
 * goes to the sink if one is set and to standard error otherwise. The level and the sink are
 * shared by the whole process.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace engine::log {
namespace {

Level g_level = Level::Info;
Sink g_sink;

const char* levelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
        case Level::Off:
            break;
    }
    return "off";
}

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures, and it uses a copy because vsnprintf consumes its argument
    // list. For "%d coins" with 12 it returns 8, the terminator not counted.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A failed format and an empty result both end up as an empty string.
    if (n <= 0) {
        return {};
    }
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

}  // namespace

void setLevel(Level level) {
    g_level = level;
}
Level getLevel() {
    return g_level;
}
void setSink(Sink sink) {
    g_sink = std::move(sink);
}

void write(Level level, std::string_view tag, std::string_view message) {
    // Off needs its own test: with the level at Off, the comparison alone would let a line of
    // level Off through.
    if (level < g_level || level == Level::Off) {
        return;
    }
    if (g_sink) {
        g_sink(level, tag, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

// This is a macro because va_start must run in the variadic function itself, and because the
// return has to leave that function.
#define COINKEEP_LOG_BODY(level, tag)            \
    if ((level) < g_level) {                     \
        return;                                  \
    }                                            \
    va_list args;                                \
    va_start(args, format);                      \
    std::string message = vformat(format, args); \
    va_end(args);                                \
    write(level, tag, message);

void debug(const char* format, ...) {
    COINKEEP_LOG_BODY(Level::Debug, "game")
}
void info(const char* format, ...) {
    COINKEEP_LOG_BODY(Level::Info, "game")
}
void warning(const char* format, ...) {
    COINKEEP_LOG_BODY(Level::Warning, "game")
}
void error(const char* format, ...) {
    COINKEEP_LOG_BODY(Level::Error, "game")
}
void debugTagged(std::string_view tag, const char* format, ...) {
    COINKEEP_LOG_BODY(Level::Debug, tag)
}

#undef COINKEEP_LOG_BODY

}  // namespace engine::log
