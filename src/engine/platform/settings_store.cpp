/*
 * Keeps integer settings by key in a map, either in memory alone or backed by a property-list
 * file. The file store fills its map once at construction, answers reads from it, and marks itself
 * dirty when a value really changes; flush() then turns the whole map into a dictionary and saves
 * it.
 */
#include "engine/platform/settings_store.h"

#include <sys/stat.h>

#include "engine/base/log.h"
#include "engine/platform/file_io.h"
#include "engine/platform/plist.h"

namespace engine::platform {

int64_t MemorySettingsStore::getInteger(std::string_view key, int64_t defaultValue) const {
    auto found = _values.find(key);
    return found == _values.end() ? defaultValue : found->second;
}

void MemorySettingsStore::setInteger(std::string_view key, int64_t value) {
    _values.insert_or_assign(std::string(key), value);
}

bool MemorySettingsStore::flush() {
    ++_flushCount;
    return true;
}

FileSettingsStore::FileSettingsStore(std::string path) : _path(std::move(path)) {
    struct stat info {};
    if (::stat(_path.c_str(), &info) != 0) {
        return;
    }
    PlistValue root;
    std::string error;
    if (!loadPlistFile(_path, root, error, MAX_GAME_FILE_BYTES) || !root.isDict()) {
        log::warning("settings: cannot read %s (%s); using defaults", _path.c_str(),
                     error.empty() ? "root is not a dictionary" : error.c_str());
        return;
    }
    for (const auto& [key, value] : root.asDict()) {
        // A real such as 1.5 is skipped here, although asInteger() would turn it into 1.
        if (value.isInteger()) {
            _values.emplace(key, value.asInteger());
        }
    }
}

int64_t FileSettingsStore::getInteger(std::string_view key, int64_t defaultValue) const {
    auto found = _values.find(key);
    return found == _values.end() ? defaultValue : found->second;
}

void FileSettingsStore::setInteger(std::string_view key, int64_t value) {
    auto found = _values.find(key);
    // Setting the value already held leaves _dirty alone, so flush() has no file to write on its
    // account.
    if (found != _values.end() && found->second == value) {
        return;
    }
    _values.insert_or_assign(std::string(key), value);
    _dirty = true;
}

bool FileSettingsStore::flush() {
    if (!_dirty) {
        return true;
    }
    PlistValue::Dict dict;
    for (const auto& [key, value] : _values) {
        dict.emplace(key, PlistValue(value));
    }
    std::string error;
    if (!savePlistFile(_path, PlistValue(std::move(dict)), error)) {
        log::warning("settings: cannot write %s: %s", _path.c_str(), error.c_str());
        return false;
    }
    // Cleared only after a successful save: after a failure _dirty stays set and the next flush()
    // tries again.
    _dirty = false;
    return true;
}

}  // namespace engine::platform
