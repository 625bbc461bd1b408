/*
 * Decides whether a property list is a save the game would take, writes the current save out, and
 * installs another in its place. The check loads the candidate into a throwaway DataManager and
 * compares what that object would save with what the file held, so the rules for valid values stay
 * in the loader. Import runs this check first, then puts the current save aside, then writes the
 * new one. Export only needs the current save to parse as a dictionary and the target to be new or
 * a regular file.
 */
#include "state/save_transfer.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "state/data_manager.h"
#include "state/save_backups.h"

using engine::platform::PlistValue;

namespace save_transfer {

namespace {

const char* typeName(const PlistValue& value) {
    switch (value.type()) {
        case PlistValue::Type::String:
            return "a text";
        case PlistValue::Type::Integer:
            return "an integer";
        case PlistValue::Type::Real:
            return "a real";
        case PlistValue::Type::Boolean:
            return "a boolean";
        case PlistValue::Type::Date:
            return "a date";
        case PlistValue::Type::Data:
            return "data";
        case PlistValue::Type::Array:
            return "an array";
        case PlistValue::Type::Dict:
            return "a dictionary";
    }
    return "a value";
}

}  // namespace

bool checkSaveFile(const std::string& path, int64_t now, PlistValue& contents, Summary& summary,
                   std::string& error) {
    // The file is read into a local value and moved to `contents` at the very end, so a refused
    // file leaves the caller's `contents` and `summary` as they were.
    PlistValue read;
    if (!engine::platform::loadPlistFile(path, read, error, DataManager::MAX_SAVE_FILE_BYTES)) {
        return false;
    }
    if (!read.isDict()) {
        error = path + " is not a save of this game: its root is " + typeName(read) + ", not a dictionary";
        return false;
    }
    // These two keys are asked for by name because the comparison further down walks only the keys
    // the file has and would never notice an absent one.
    for (const char* required : {"_coinNum", "_tutorialState"}) {
        if (!read.find(required)) {
            error = path + " is not a save of this game: it has no " + required;
            return false;
        }
    }

    // A clock held at `now` and a fixed seed give the load the same time and random numbers on
    // each check of a file. Both objects are declared before `loaded`, which is given their
    // addresses, and so outlive it.
    engine::VirtualClock clock(now);
    engine::SeededRandom random(1);
    // Loaded in memory: nothing of the candidate is written anywhere while it is checked.
    DataManager::Environment environment;
    environment.clock = &clock;
    environment.random = &random;
    // The check needs no names: an empty dictionary keeps the load from asking for the real one.
    environment.readAsset = [](const std::string&) { return std::string("<plist><dict/></plist>"); };
    // The load's own warnings about the values it would replace are this check's refusal instead.
    const engine::log::Level level = engine::log::getLevel();
    engine::log::setLevel(engine::log::Level::Error);
    DataManager loaded(std::move(environment), read);
    engine::log::setLevel(level);

    // The comparison runs one way, from the file to the loaded state. A key the file lacks and the
    // load fills in is accepted; a key the load does not write back is unknown. If the load turned
    // a stored 12 into 10, the two values would differ and the file would be refused.
    const PlistValue taken = loaded.getSaveDictionary();
    for (const auto& [key, value] : read.asDict()) {
        const PlistValue* kept = taken.find(key);
        if (!kept) {
            error = path + " is not a save of this game: it holds the unknown key " + key;
            return false;
        }
        if (!(*kept == value)) {
            error = path + ": the value of " + key + " is " + typeName(value) +
                    " the game would not keep as it stands (wrong type or out of range)";
            return false;
        }
    }
    // The summary is taken from the loaded object and not from the file, so a number whose key is
    // absent from the file still has the value the game would start with.
    summary.coins = loaded.getCoinNum();
    summary.castleLevel = loaded.getCastleLv();
    summary.openedAreas = loaded.getOpenedAreaNum();
    summary.medals = loaded.getClearMedalNum();
    contents = std::move(read);
    return true;
}

bool checkExportTarget(const std::string& target, std::string& error) {
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it and report the file behind it. A
    // failed lstat counts as a free name; if the cause is something else, such as a missing
    // folder, the write that follows has to report it.
    if (::lstat(target.c_str(), &info) != 0) {
        return true;
    }
    if (!S_ISREG(info.st_mode)) {
        error =
            target + (S_ISDIR(info.st_mode)   ? " is a folder, not a file name"
                      : S_ISLNK(info.st_mode) ? " is a link: export into a new file or a regular one"
                                              : " is not a regular file (a device or a pipe): export into "
                                                "a new file or a regular one");
        return false;
    }
    return true;
}

bool exportSave(const std::string& writablePath, const std::string& target, std::string& error) {
    const std::string savePath = writablePath + DataManager::SAVE_FILE_NAME;
    std::error_code ec;
    if (!std::filesystem::exists(savePath, ec)) {
        error = "there is no save to export in " + writablePath;
        return false;
    }
    // The save is parsed and written again, not copied byte by byte, so a damaged save is noticed
    // before the target is touched.
    PlistValue contents;
    if (!engine::platform::loadPlistFile(savePath, contents, error, DataManager::MAX_SAVE_FILE_BYTES)) {
        return false;
    }
    if (!contents.isDict()) {
        error = savePath + " does not hold a save";
        return false;
    }
    if (!checkExportTarget(target, error)) {
        return false;
    }
    return engine::platform::savePlistFile(target, contents, error);
}

bool importSave(const std::string& writablePath, const std::string& source, int64_t now, Summary& summary,
                std::string& error) {
    PlistValue contents;
    Summary checked;
    // What gets installed below is this checked value in memory. The source is not read a second
    // time, so a change to it after the check has no effect.
    if (!checkSaveFile(source, now, contents, checked, error)) {
        return false;
    }
    const std::string savePath = writablePath + DataManager::SAVE_FILE_NAME;
    std::error_code ec;
    if (std::filesystem::exists(savePath, ec)) {
        PlistValue current;
        // An unreadable current save does not make the import fail, so its message goes into a
        // string of its own and not into `error`.
        std::string readError;
        if (engine::platform::loadPlistFile(savePath, current, readError, DataManager::MAX_SAVE_FILE_BYTES) &&
            current.isDict()) {
            if (!SaveBackups(writablePath).keepBeforeImport(savePath, now, error)) {
                error = "cannot back up the current save: " + error;
                return false;
            }
        } else {
            // The name must be free, because a rename replaces an existing file. At `now` 500 the
            // suffix is ".before-import-500", then ".before-import-500-1", then "-2" and so on.
            // The rename keeps the bytes as they are, which a file that does not parse needs.
            std::string aside = savePath + ".before-import-" + std::to_string(now);
            for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
                aside = savePath + ".before-import-" + std::to_string(now) + "-" + std::to_string(n);
            }
            std::filesystem::rename(savePath, aside, ec);
            if (ec) {
                error = "cannot keep the current unreadable save aside: " + ec.message();
                return false;
            }
        }
    }
    if (!engine::platform::savePlistFile(savePath, contents, error)) {
        return false;
    }
    // The caller's summary is filled only after the new save has been written.
    summary = checked;
    return true;
}

}  // namespace save_transfer
