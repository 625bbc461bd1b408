#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/plist.h"

// Copies of good save files in a folder of their own beside the save. The rolling ones keep the
// newest few and the newest of each of the last days; the one an import makes of the save it replaces
// is never removed. A copy is only ever made of a save file that was just read back and parsed, and
// written with the same atomic write as the save itself, so every backup reads. The folder is opened
// without following a link at its name: a link there is refused, and nothing outside the data
// directory is read, written or removed.
class SaveBackups {
  public:
    static constexpr const char* FOLDER_NAME = "backups";
    static constexpr const char* FOLDER = "backups/";
    // The newest backups kept whatever their age.
    static constexpr int RECENT_COUNT = 5;
    // Beyond those, the newest backup of each of this many most recent calendar days.
    static constexpr int DAILY_COUNT = 7;
    // A new backup is made at most this often, or at the first save of a new day.
    static constexpr int64_t MIN_SPACING = 600;
    // A backup dated later than now by more than this was made under a clock that ran ahead.
    static constexpr int64_t FUTURE_SLACK = 86400;

    enum class Kind {
        // "data-UNIX.plist" (or "data-UNIX-N.plist" when that name was taken): made after saves.
        Rolling,
        // "before-import-UNIX.plist" (or "...-N.plist"): the save an import replaced.
        BeforeImport,
    };

    struct Backup {
        std::string path;
        // Unix seconds of the save it copies, and its place among the backups of that second.
        int64_t time = 0;
        int number = 1;
        Kind kind = Kind::Rolling;
        // Dated later than now plus FUTURE_SLACK.
        bool ahead = false;
    };

    // `writablePath` is the save file's directory, ending in "/".
    explicit SaveBackups(std::string writablePath);

    // Called after the save file at `savePath` was written at `now`: reads it back and, when it
    // parses and the newest backup is older than MIN_SPACING or of another day, keeps a copy; then
    // drops the rolling backups beyond the bound. `always` keeps a copy whatever the spacing. False
    // with `error` when a copy was due and could not be made.
    bool keep(const std::string& savePath, int64_t now, std::string& error, bool always = false);
    // Keeps a copy of the save at `savePath` before an import replaces it, under a name of its own
    // that no later backup takes and no pruning removes. False with `error` when it cannot.
    bool keepBeforeImport(const std::string& savePath, int64_t now, std::string& error);

    // Whether a save at `now` is due a backup when the newest one is from `newest` (0: none).
    static bool isDue(int64_t newest, int64_t now);

    // The backups on disk as seen at `now`, newest first: those of a sane date by their time, then
    // those dated ahead of now (each named once with a warning), so that a clock that ran ahead once
    // never puts its backup before the genuine ones.
    std::vector<Backup> list(int64_t now) const;
    // The time of the newest rolling backup of a sane date; 0 when there is none.
    int64_t newestTime(int64_t now) const;

    // The first backup of list(now) that reads as a dictionary, with its contents; none when no backup
    // reads. Each is read only up to the size a save may have.
    std::optional<Backup> newestReadable(int64_t now, engine::platform::PlistValue& contents) const;

    // Removes the rolling backups beyond the newest RECENT_COUNT and the newest of each of DAILY_COUNT
    // days. Backups dated ahead of now count for no day: they go once RECENT_COUNT others are newer.
    void prune(int64_t now) const;

    std::string folder() const { return _folder; }

  private:
    std::string _writablePath;
    std::string _folder;
};
