/*
 * Keeps dated copies of the save file and thins them out. keep decides by the newest copy whether
 * a new one is due, reads the save back, writes it under a name that carries its time, then calls
 * prune. The file names are the only index: list parses the times from them and sorts newest
 * first, an order that keep, prune and newestReadable rely on. Files whose names do not fit the
 * pattern are neither listed nor removed.
 */
#include "state/save_backups.h"

#include <time.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/base/log.h"

namespace {

constexpr std::string_view PREFIX = "data-";
constexpr std::string_view SUFFIX = ".plist";

// The local calendar day of a Unix time, as yyyymmdd.
int64_t localDay(int64_t time) {
    time_t t = static_cast<time_t>(time);
    struct tm parts {};
    if (!localtime_r(&t, &parts)) {
        // A plain day number stands in when the time has no local calendar date.
        return time / 86400;
    }
    return static_cast<int64_t>(parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

// Takes the time out of a name: data-1700.plist gives 1700. A name with no digits, with other
// characters among them, or with a time that is negative or beyond 64 bits gives none.
std::optional<int64_t> timeOfName(std::string_view name) {
    if (name.size() <= PREFIX.size() + SUFFIX.size() || name.substr(0, PREFIX.size()) != PREFIX ||
        name.substr(name.size() - SUFFIX.size()) != SUFFIX) {
        return std::nullopt;
    }
    std::string_view digits = name.substr(PREFIX.size(), name.size() - PREFIX.size() - SUFFIX.size());
    int64_t time = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
    if (ec != std::errc() || end != digits.data() + digits.size() || time < 0) {
        return std::nullopt;
    }
    return time;
}

}  // namespace

SaveBackups::SaveBackups(std::string writablePath) : _folder(std::move(writablePath) + FOLDER) {}

std::vector<SaveBackups::Backup> SaveBackups::list() const {
    std::vector<Backup> found;
    std::error_code ec;
    // A folder that does not exist yet sets ec and yields no entries, so the list is empty.
    for (const auto& entry : std::filesystem::directory_iterator(_folder, ec)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) {
            continue;
        }
        if (auto time = timeOfName(entry.path().filename().string())) {
            found.push_back({entry.path().string(), *time});
        }
    }
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) { return a.time > b.time; });
    return found;
}

bool SaveBackups::isDue(int64_t newest, int64_t now) {
    // A newest time ahead of now means the clock went back; waiting for it to catch up would hold
    // up the backups. A backup from 1000 blocks one at 1500 on the same day, but not one at 1600.
    return newest <= 0 || now - newest >= MIN_SPACING || newest > now || localDay(newest) != localDay(now);
}

bool SaveBackups::keep(const std::string& savePath, int64_t now, std::string& error, bool always) {
    const std::vector<Backup> existing = list();
    if (!always && !isDue(existing.empty() ? 0 : existing.front().time, now)) {
        return true;
    }
    // The save is parsed before a copy is written, so a damaged file neither becomes a backup nor
    // pushes an older one out through prune.
    engine::platform::PlistValue contents;
    if (!engine::platform::loadPlistFile(savePath, contents, error) || !contents.isDict()) {
        if (error.empty()) {
            error = savePath + " does not hold a dictionary";
        }
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    if (ec) {
        error = "cannot create " + _folder + ": " + ec.message();
        return false;
    }
    const std::string path = _folder + std::string(PREFIX) + std::to_string(now) + std::string(SUFFIX);
    if (!engine::platform::savePlistFile(path, contents, error)) {
        return false;
    }
    prune();
    return true;
}

void SaveBackups::prune() const {
    const std::vector<Backup> backups = list();
    std::set<int64_t> days;
    for (size_t i = 0; i < backups.size(); ++i) {
        const int64_t day = localDay(backups[i].time);
        // With nine backups from today and one from yesterday, the first five stay as recent, the
        // next four go, and yesterday's stays as the newest of its day.
        const bool recent = i < static_cast<size_t>(RECENT_COUNT);
        const bool newestOfItsDay = days.insert(day).second;
        // Days are met newest first, so the set holds the DAILY_COUNT newest days once it is that big.
        const bool dailyKept = newestOfItsDay && days.size() <= static_cast<size_t>(DAILY_COUNT);
        if (recent || dailyKept) {
            continue;
        }
        std::error_code ec;
        std::filesystem::remove(backups[i].path, ec);
        if (ec) {
            engine::log::warning("cannot remove the old backup %s: %s", backups[i].path.c_str(),
                                 ec.message().c_str());
        }
    }
}

std::optional<SaveBackups::Backup> SaveBackups::newestReadable(engine::platform::PlistValue& contents) const {
    for (const Backup& backup : list()) {
        std::string error;
        engine::platform::PlistValue read;
        // An empty dictionary is passed over like an unreadable file, and contents is set only on
        // success.
        if (engine::platform::loadPlistFile(backup.path, read, error) && read.isDict() &&
            !read.asDict().empty()) {
            contents = std::move(read);
            return backup;
        }
        engine::log::warning("backup %s cannot be read (%s); trying an older one", backup.path.c_str(),
                             error.c_str());
    }
    return std::nullopt;
}
