#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/plist.h"

// Moving a save between machines: a save is written out as its own property list, and a file is
// installed as the save only when the game's own load would take every value in it as it stands.
namespace save_transfer {

// What a save holds, in the terms a player knows.
struct Summary {
    uint64_t coins = 0;
    int castleLevel = 0;
    int openedAreas = 0;
    int medals = 0;
};

// Reads `path` as a save of this game: a file no larger than a save may be, holding a dictionary of
// known save keys, at least the coins and the tutorial state, every value of the type and within the
// range that the load takes without replacing it (where the load would clamp or default a value, this
// refuses). The check loads it in memory at `now` and writes nothing anywhere. On success `contents`
// is the file's dictionary and `summary` what it holds.
bool checkSaveFile(const std::string& path, int64_t now, engine::platform::PlistValue& contents,
                   Summary& summary, std::string& error);

// Whether an export may write `target`: a new file, or an existing regular file that it replaces. A
// device, a pipe, a link or a folder there is refused with a reason and never replaced.
bool checkExportTarget(const std::string& target, std::string& error);

// Writes the save file of `writablePath` (ending in "/") to `target` (checkExportTarget), after reading
// it back as a dictionary. Fails, writing nothing, when there is no readable save.
bool exportSave(const std::string& writablePath, const std::string& target, std::string& error);

// Checks `source`, keeps a copy of the current save under a name of its own that no later save or
// import replaces or removes (a readable one as the backups' "before-import-UNIX.plist", an unreadable
// one aside beside the save), then installs `source` as the save. On any failure before the install
// nothing is changed.
bool importSave(const std::string& writablePath, const std::string& source, int64_t now, Summary& summary,
                std::string& error);

}  // namespace save_transfer
