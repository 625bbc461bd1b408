/*
 * Keeps dated copies of the save file in a subfolder and finds one to go back to. A file's name is
 * the only record of its age and kind: freeName writes the time and number into it, and
 * backupOfName reads them back. list turns the folder into a sorted sequence, which newestTime,
 * prune and newestReadable walk from the front, so its order decides what counts as newest. keep
 * writes a rolling copy when one is due and then prunes, while keepBeforeImport writes a copy that
 * pruning leaves alone.
 */
#include "state/save_backups.h"

#include <time.h>

#include <algorithm>
#include <charconv>
#include <set>

#include "engine/base/log.h"
#include "engine/platform/file_io.h"
#include "engine/platform/subfolder.h"

using engine::platform::Subfolder;

namespace {

constexpr std::string_view ROLLING_PREFIX = "data-";
constexpr std::string_view IMPORT_PREFIX = "before-import-";
constexpr std::string_view SUFFIX = ".plist";

// The local calendar day of a Unix time, as yyyymmdd.
int64_t localDay(int64_t time) {
    time_t t = static_cast<time_t>(time);
    struct tm parts {};
    // Without a calendar day the number of whole days since the epoch stands in, which still tells
    // one day from another.
    if (!localtime_r(&t, &parts)) {
        return time / 86400;
    }
    return static_cast<int64_t>(parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

std::optional<int64_t> numberOf(std::string_view digits) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text has to be one number that is not negative: from_chars stops at the first
    // character that does not fit, so "12x" yields 12 but ends early and is refused.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// The time, number and kind a backup's file name gives; none for a name that is no backup's.
std::optional<SaveBackups::Backup> backupOfName(std::string_view name) {
    SaveBackups::Backup backup;
    std::string_view rest = name;
    if (rest.starts_with(ROLLING_PREFIX)) {
        rest.remove_prefix(ROLLING_PREFIX.size());
        backup.kind = SaveBackups::Kind::Rolling;
    } else if (rest.starts_with(IMPORT_PREFIX)) {
        rest.remove_prefix(IMPORT_PREFIX.size());
        backup.kind = SaveBackups::Kind::BeforeImport;
    } else {
        return std::nullopt;
    }
    if (!rest.ends_with(SUFFIX)) {
        return std::nullopt;
    }
    rest.remove_suffix(SUFFIX.size());
    // The number follows a second dash and is 1 without one: data-1000.plist is time 1000, number
    // 1, and data-1000-2.plist is time 1000, number 2.
    const size_t dash = rest.find('-');
    const auto time = numberOf(rest.substr(0, dash));
    const auto number =
        dash == std::string_view::npos ? std::optional<int64_t>(1) : numberOf(rest.substr(dash + 1));
    // The upper bound also keeps the cast to int below in range.
    if (!time || !number || *number < 1 || *number > 1000000) {
        return std::nullopt;
    }
    backup.time = *time;
    backup.number = static_cast<int>(*number);
    return backup;
}

// The first name of the kind for `now` that nothing in the folder has.
std::string freeName(const Subfolder& folder, std::string_view prefix, int64_t now) {
    const std::string base = std::string(prefix) + std::to_string(now);
    std::string name = base + std::string(SUFFIX);
    // Starts at 2, because backupOfName reads a name without a number as number 1.
    for (int number = 2; folder.has(name); ++number) {
        name = base + "-" + std::to_string(number) + std::string(SUFFIX);
    }
    return name;
}

bool copyInto(const Subfolder& folder, const std::string& name, const std::string& savePath,
              std::string& error) {
    // Parsed and written out anew instead of copied byte by byte, so a save that cannot be parsed
    // does not become a backup.
    engine::platform::PlistValue contents;
    if (!engine::platform::loadPlistFile(savePath, contents, error, engine::platform::MAX_GAME_FILE_BYTES) ||
        !contents.isDict()) {
        if (error.empty()) {
            error = savePath + " does not hold a dictionary";
        }
        return false;
    }
    return folder.write(name, engine::platform::serializePlist(contents), error);
}

Subfolder openFolder(const std::string& writablePath, Subfolder::Mode mode, std::string& error) {
    Subfolder folder = Subfolder::open(writablePath, SaveBackups::FOLDER_NAME, mode, error);
    // Said once a run for each reason: the saves that follow meet the same folder.
    static std::set<std::string> said;
    if (!folder.isOpen() && !error.empty() && said.insert(error).second) {
        engine::log::warning("backups: %s", error.c_str());
    }
    return folder;
}

}  // namespace

// The folder path is built from the member, not from the parameter just moved from, so the class
// has to declare _writablePath before _folder.
SaveBackups::SaveBackups(std::string writablePath)
    : _writablePath(std::move(writablePath)), _folder(_writablePath + FOLDER) {}

std::vector<SaveBackups::Backup> SaveBackups::list(int64_t now) const {
    std::vector<Backup> found;
    std::string error;
    const Subfolder folder = openFolder(_writablePath, Subfolder::Mode::Existing, error);
    for (const std::string& name : folder.fileNames()) {
        if (auto backup = backupOfName(name)) {
            backup->path = folder.path() + name;
            backup->ahead = backup->time > now && backup->time - now > FUTURE_SLACK;
            // Said once a run for each such backup.
            static std::set<std::string> named;
            if (backup->ahead && named.insert(backup->path).second) {
                engine::log::warning(
                    "backup %s is dated after now: a clock ran ahead; it comes after the others",
                    backup->path.c_str());
            }
            found.push_back(std::move(*backup));
        }
    }
    // Ordinary backups come before those dated ahead; within each group later times come first,
    // and at equal times the higher number, which freeName gives out later.
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) {
        if (a.ahead != b.ahead) {
            return !a.ahead;
        }
        return a.time != b.time ? a.time > b.time : a.number > b.number;
    });
    return found;
}

int64_t SaveBackups::newestTime(int64_t now) const {
    for (const Backup& backup : list(now)) {
        if (backup.kind == Kind::Rolling && !backup.ahead) {
            return backup.time;
        }
    }
    return 0;
}

bool SaveBackups::isDue(int64_t newest, int64_t now) {
    // Any one condition is enough: no earlier backup, enough time passed, a clock now behind the
    // newest backup, or a new local day. A backup from 23:59 therefore does not hold off one at
    // 00:01.
    return newest <= 0 || now - newest >= MIN_SPACING || newest > now || localDay(newest) != localDay(now);
}

bool SaveBackups::keep(const std::string& savePath, int64_t now, std::string& error, bool always) {
    if (!always && !isDue(newestTime(now), now)) {
        return true;
    }
    const Subfolder folder = openFolder(_writablePath, Subfolder::Mode::Create, error);
    if (!folder.isOpen()) {
        return false;
    }
    if (!copyInto(folder, freeName(folder, ROLLING_PREFIX, now), savePath, error)) {
        return false;
    }
    // Pruning follows a successful copy, so a failed write costs no old backup; trouble while
    // pruning is logged and does not change the result.
    prune(now);
    return true;
}

bool SaveBackups::keepBeforeImport(const std::string& savePath, int64_t now, std::string& error) {
    const Subfolder folder = openFolder(_writablePath, Subfolder::Mode::Create, error);
    return folder.isOpen() && copyInto(folder, freeName(folder, IMPORT_PREFIX, now), savePath, error);
}

void SaveBackups::prune(int64_t now) const {
    std::string error;
    const Subfolder folder = openFolder(_writablePath, Subfolder::Mode::Existing, error);
    if (!folder.isOpen()) {
        return;
    }
    std::set<int64_t> days;
    size_t rank = 0;
    for (const Backup& backup : list(now)) {
        if (backup.kind != Kind::Rolling) {
            continue;
        }
        // The rank counts rolling backups only. The day below is entered for recent ones too, so
        // the days they cover use up part of DAILY_COUNT: if that were 3, the first backup of a
        // fourth day would bring the set to 4 and not be kept for its day.
        const bool recent = rank++ < static_cast<size_t>(RECENT_COUNT);
        // Days are met newest first, so the set holds the DAILY_COUNT newest days once it is that big.
        const bool dailyKept = !backup.ahead && days.insert(localDay(backup.time)).second &&
                               days.size() <= static_cast<size_t>(DAILY_COUNT);
        if (recent || dailyKept) {
            continue;
        }
        // list builds the path as folder path plus name, so cutting off the folder's length gives
        // back the bare name.
        const std::string name = backup.path.substr(folder.path().size());
        if (!folder.remove(name, error)) {
            engine::log::warning("cannot remove the old backup: %s", error.c_str());
        } else if (backup.ahead) {
            engine::log::warning("the backup %s, dated after now, was removed", backup.path.c_str());
        }
    }
}

std::optional<SaveBackups::Backup> SaveBackups::newestReadable(int64_t now,
                                                               engine::platform::PlistValue& contents) const {
    std::string error;
    const Subfolder folder = openFolder(_writablePath, Subfolder::Mode::Existing, error);
    for (const Backup& backup : list(now)) {
        // Cleared so that the warning below does not show the reason an earlier backup failed.
        error.clear();
        std::string text;
        engine::platform::PlistValue read;
        const std::string name = backup.path.substr(folder.path().size());
        if (folder.read(name, engine::platform::MAX_GAME_FILE_BYTES, text, error) ==
                engine::platform::ReadResult::Read &&
            engine::platform::parsePlist(text, read, error) && read.isDict() && !read.asDict().empty()) {
            // Assigned only on success, so the caller's value stays as it was when no backup can
            // be read. An empty dictionary is passed over like an unreadable file.
            contents = std::move(read);
            return backup;
        }
        engine::log::warning("backup %s cannot be read (%s); trying an older one", backup.path.c_str(),
                             error.c_str());
    }
    return std::nullopt;
}
