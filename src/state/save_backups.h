#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/plist.h"

// Rolling copies of good save files in a folder of their own beside the save: the newest few, and the
// newest of each of the last days. A copy is only ever made of a save file that was just read back and
// parsed, and written with the same atomic write as the save itself, so every backup reads.
class SaveBackups {
  public:
    static constexpr const char* FOLDER = "backups/";
    // The newest backups kept whatever their age.
    static constexpr int RECENT_COUNT = 5;
    // Beyond those, the newest backup of each of this many most recent calendar days.
    static constexpr int DAILY_COUNT = 7;
    // A new backup is made at most this often, or at the first save of a new day.
    static constexpr int64_t MIN_SPACING = 600;

    struct Backup {
        std::string path;
        // Unix seconds of the save it copies.
        int64_t time = 0;
    };

    // `writablePath` is the save file's directory, ending in "/".
    explicit SaveBackups(std::string writablePath);

    // Called after the save file at `savePath` was written at `now`: reads it back and, when it
    // parses and the newest backup is older than MIN_SPACING or of another day, keeps a copy; then
    // drops the backups beyond the bound. `always` keeps a copy whatever the spacing. False with
    // `error` when a copy was due and could not be made.
    bool keep(const std::string& savePath, int64_t now, std::string& error, bool always = false);

    // Whether a save at `now` is due a backup when the newest one is from `newest` (0: none).
    static bool isDue(int64_t newest, int64_t now);

    // The backups on disk, newest first.
    std::vector<Backup> list() const;

    // The newest backup that reads as a dictionary, with its contents; none when no backup reads.
    std::optional<Backup> newestReadable(engine::platform::PlistValue& contents) const;

    // Removes the backups beyond the newest RECENT_COUNT and the newest of each of DAILY_COUNT days.
    void prune() const;

    std::string folder() const { return _folder; }

  private:
    std::string _folder;
};
