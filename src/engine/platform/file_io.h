#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::platform {

// The one way the game writes and reads its own files (save, settings, records, downloads). A file
// that is not a regular file (a directory, a pipe, a device, a symbolic link planted in the data
// directory) is refused instead of followed, and nothing waits on a pipe that no one writes.

// Every file the game reads of its own (the save and its backups, the settings, the records, an import,
// the cached promotion pictures) is refused above this size, before it is read: each is a few
// kilobytes, and a larger one is damage or a planted file, not a file the game wrote.
inline constexpr size_t MAX_GAME_FILE_BYTES = 1024 * 1024;

// Whether `name` names one entry of a folder: not empty, not "." or "..", no "/" and no NUL.
bool isPlainName(std::string_view name);

// Replaces the file at `path` with `bytes` so that a crash leaves either the old or the new content:
// writes a temporary file of its own beside it (a name no other writer uses, created only when no
// file or link is there), syncs it, renames it over `path` and syncs the directory. On failure the
// old file is untouched, `error` says why and false is returned.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error);
// The same for the entry `name` (a plain name) of the open folder `directory`; `shownPath` names the
// file in messages.
bool writeFileAtomicallyAt(int directory, const std::string& name, const std::string& shownPath,
                           std::string_view bytes, std::string& error);

// A name beside `path` for a temporary that no other writer picks: this process's id, a counter of
// its own and the time, so that two processes (or two threads) never write the same temporary file.
std::string temporaryFileName(const std::string& path);
// Whether `name` (a file name without folders) is one temporaryFileName gives.
bool isTemporaryFileName(std::string_view name);
// Removes the temporaries a writer that was killed left in `directory` (regular files only, no
// folders below it); answers how many. Only for a directory no other process writes at the time.
int removeLeftTemporaries(const std::string& directory);
// The same in the open folder `directory`.
int removeLeftTemporariesAt(int directory);

enum class ReadResult { Read, Missing, Failed };

// Reads the whole regular file at `path` into `out`. Missing when nothing is there; Failed, with a
// reason in `error`, for anything else that is not a regular file, for a link, for a file larger than
// `maxBytes` (refused before it is read) and for a read error.
ReadResult readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error);
// The same for the entry `name` of the open folder `directory` (AT_FDCWD: the current directory);
// `shownPath` names the file in messages.
ReadResult readRegularFileAt(int directory, const std::string& name, const std::string& shownPath,
                             size_t maxBytes, std::string& out, std::string& error);

// Appends `text` to the regular file at `path`, creating it when missing; never through a link.
bool appendToFile(const std::string& path, std::string_view text, std::string& error);

}  // namespace engine::platform
