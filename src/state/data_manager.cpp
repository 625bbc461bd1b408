/*
 * Holds the player's state between a save file on disk and the screens, and guards that file
 * against loss. Construction fills in defaults for absent dependencies, then load() resets the
 * state, takes the given contents, the save file or the newest readable backup, and lays the
 * stored fields over first-start values. save() goes the other way: it first moves an unreadable
 * save aside, then writes the state and, when one is due, a backup. The process-wide instance is
 * built on first use from an environment that has to be handed over beforehand. The counters
 * changed here stop at their limits instead of wrapping.
 */
#include "state/data_manager.h"

#include <utility>

#include "state/save_backups.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/base/service.h"
#include "state/clock_rules.h"
#include "state/coin_math.h"
#include "state/time_math.h"
#include "state/utils.h"

using engine::platform::PlistValue;

namespace {

// The one source of randomness when none is given: seeded from the operating system.
class DeviceSeededRandom : public engine::Random {
  public:
    DeviceSeededRandom() : _engine(std::random_device{}()) {}
    uint32_t next() override { return static_cast<uint32_t>(_engine()); }

  private:
    std::mt19937 _engine;
};

// Holds the environment between setEnvironment and the creation of the built-in instance. Being a
// local static, it is constructed at the first call, so it does not depend on the order in which
// globals are initialised.
std::optional<DataManager::Environment>& pendingEnvironment() {
    static std::optional<DataManager::Environment> environment;
    return environment;
}

// Recurses through arrays and dictionaries, appending to one string. Objects come out in the
// iteration order of the dictionary.
void appendJson(std::string& out, const PlistValue& value) {
    switch (value.type()) {
        case PlistValue::Type::String:
            out += '"';
            for (char c : value.asString()) {
                if (c == '"' || c == '\\') {
                    out += '\\';
                    out += c;
                } else if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
            }
            out += '"';
            break;
        case PlistValue::Type::Integer:
            out += std::to_string(value.asInteger());
            break;
        case PlistValue::Type::Boolean:
            out += value.asBool() ? "true" : "false";
            break;
        case PlistValue::Type::Array: {
            out += '[';
            // The separator is empty before the first item and a comma afterwards, so an empty
            // array gives [] and no comma trails.
            const char* separator = "";
            for (const PlistValue& item : value.asArray()) {
                out += separator;
                appendJson(out, item);
                separator = ",";
            }
            out += ']';
            break;
        }
        case PlistValue::Type::Dict: {
            out += '{';
            const char* separator = "";
            for (const auto& [key, item] : value.asDict()) {
                out += separator;
                // The key goes through the string case so that it gets the same quotes and escapes
                // as a value.
                appendJson(out, PlistValue(key));
                out += ':';
                appendJson(out, item);
                separator = ",";
            }
            out += '}';
            break;
        }
        default:
            // The save dictionary holds no other kinds.
            out += "null";
            break;
    }
}

// lstat does not follow symbolic links, so a link whose target is gone still counts as an existing
// file.
bool fileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

DataManager::DataManager(Environment environment) : DataManager(std::move(environment), std::nullopt) {}

// Wrapping the contents in an optional marks them as given even when the dictionary is empty, so
// load() then looks at neither the disk nor the backups.
DataManager::DataManager(Environment environment, PlistValue contents)
    : DataManager(std::move(environment), std::optional<PlistValue>(std::move(contents))) {}

DataManager::DataManager(Environment environment, std::optional<PlistValue> contents)
    : _writablePath(std::move(environment.writablePath)),
      _clock(environment.clock),
      _random(environment.random),
      _settings(environment.settings),
      _host(environment.host),
      _texts(environment.texts),
      _readAsset(std::move(environment.readAsset)),
      _givenSave(std::move(contents)) {
    // The own object keeps a default alive while the plain pointer is what the rest of the class
    // uses, whether the dependency is borrowed or owned.
    if (!_clock) {
        _ownClock = std::make_unique<engine::SystemClock>();
        _clock = _ownClock.get();
    }
    if (!_random) {
        _ownRandom = std::make_unique<DeviceSeededRandom>();
        _random = _ownRandom.get();
    }
    if (!_settings) {
        _ownSettings = std::make_unique<engine::platform::MemorySettingsStore>();
        _settings = _ownSettings.get();
    }
    // Has to come last: loading already asks the clock for the time and the host for the language.
    load();
}

DataManager::~DataManager() = default;

namespace {
// Never destroyed: screens still being torn down at exit may ask for the state.
engine::ServiceSlot<DataManager>& slot() {
    static auto* slot = new engine::ServiceSlot<DataManager>([] {
        if (!pendingEnvironment()) {
            engine::log::warning("DataManager created without an environment; saving to the current folder");
        }
        // The environment is copied into the instance and then dropped, so another built-in
        // instance needs a new setEnvironment. With none set, the empty path makes the save name
        // relative to the current folder.
        auto made = std::make_unique<DataManager>(pendingEnvironment().value_or(DataManager::Environment{}));
        pendingEnvironment().reset();
        return made;
    });
    return *slot;
}
}  // namespace

void DataManager::setEnvironment(Environment environment) {
    if (slot().peek()) {
        engine::log::error("DataManager::setEnvironment after the instance was created; ignored");
        return;
    }
    pendingEnvironment() = std::move(environment);
}

DataManager* DataManager::getInstance() {
    return &slot().get();
}

void DataManager::setInstance(DataManager* instance) {
    slot().install(instance);
}

void DataManager::resetInstance() {
    slot().reset();
    pendingEnvironment().reset();
}

std::string DataManager::getSaveFilePath() const {
    return _writablePath + SAVE_FILE_NAME;
}

int64_t DataManager::today() const {
    return Utils::localDate(now());
}

std::optional<uint64_t> DataManager::stoull(std::string_view text, size_t* end, int base) {
    size_t i = 0;
    // isspace is undefined for negative values, which a plain char above 127 can be; hence the
    // cast.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i < text.size() && text[i] == '+') {
        ++i;
    }
    // from_chars requires a base from 2 to 36, so another one must be turned away before the call.
    if (base < 2 || base > 36) {
        return std::nullopt;
    }
    uint64_t value = 0;
    // For an unsigned type from_chars accepts no minus sign, and it reports overflow as an error.
    // For "  +42x" it starts at offset 3 and stops at 5, giving 42 and an end of 5.
    auto [stop, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value, base);
    if (ec != std::errc()) {
        return std::nullopt;
    }
    if (end) {
        *end = static_cast<size_t>(stop - text.data());
    }
    return value;
}

void DataManager::load() {
    // Assigns only the PlayerState part, so dependencies and given contents survive. It must
    // precede restoreFromBackup, which records the backup's time in the state being wiped here.
    static_cast<PlayerState&>(*this) = PlayerState();
    _brokenSaveFile = false;
    _newestBackupTime = -1;
    const std::string path = getSaveFilePath();
    PlistValue root{PlistValue::Dict()};
    if (_givenSave) {
        // Copied, not moved, so that load() can run again on the same contents.
        root = *_givenSave;
    } else if (fileExists(path)) {
        std::string error;
        PlistValue read;
        if (!engine::platform::loadPlistFile(path, read, error, MAX_SAVE_FILE_BYTES) || !read.isDict()) {
            engine::log::warning(
                "save file %s cannot be read (%s); starting anew, the file is kept aside at the first save",
                path.c_str(), error.empty() ? "the root is not a dictionary" : error.c_str());
            // Stays set even if a backup is restored below, so the first save still keeps the
            // unreadable file before writing over its name.
            _brokenSaveFile = true;
        } else {
            root = std::move(read);
        }
    }
    // A save that is gone or broken while good backups exist is a lost save, not a new game.
    if (!_givenSave && (!fileExists(path) || _brokenSaveFile)) {
        restoreFromBackup(root);
    }

    // First-start values, set before the fields are read so that a key absent from the save keeps
    // its default. One reading of the clock serves all three timers.
    const int64_t loadTime = now();
    _nextAdmobTime = timeline::add(loadTime, clock_rules::INTERSTITIAL_PAUSE);
    _startGameDate = today();
    _nextPrincessTime = clock_rules::nextPrincessArrival(loadTime);
    _nextOwlTime = timeline::add(loadTime, clock_rules::OWL_PAUSE);
    _lastLoginBonusDate = today();

    if (!root.asDict().empty()) {
        readFields(root.asDict());
    }
    // Zero means no language has been chosen yet. Without a host the choice falls to Japanese.
    if (_languageType == 0) {
        _languageType = _host && _host->isChineseDevice() ? LANGUAGE_CHINESE : LANGUAGE_JAPANESE;
    }
    // Follows the language choice because the names are loaded for the current language.
    loadNamedict();
}

std::string DataManager::dumpJson() const {
    std::string out;
    appendJson(out, getSaveDictionary());
    return out;
}

std::string DataManager::keptSaveFileName(int number) {
    const std::string name = BROKEN_SAVE_FILE_NAME;
    return number <= 1 ? name : name + "." + std::to_string(number);
}

// Answers whether save() may go on to write. On false the flag stays set, so the unreadable file
// is left in place and the next save tries again.
bool DataManager::keepBrokenSave() {
    const std::string path = getSaveFilePath();
    // Each unreadable save is kept under a name no kept copy has; once there are MAX_KEPT_SAVES, the
    // oldest of them makes room.
    std::string kept;
    // Starting from the largest value lets the first kept copy found become the oldest so far.
    int64_t oldestTime = INT64_MAX;
    std::string oldest;
    for (int number = 1; number <= MAX_KEPT_SAVES && kept.empty(); ++number) {
        const std::string candidate = _writablePath + keptSaveFileName(number);
        struct stat info {};
        // A failed lstat is taken as a free name, and the loop ends at the first one, so a gap
        // among the numbers is filled before higher ones are used.
        if (::lstat(candidate.c_str(), &info) != 0) {
            kept = candidate;
        } else if (info.st_mtime < oldestTime) {
            oldestTime = info.st_mtime;
            oldest = candidate;
        }
    }
    if (kept.empty()) {
        engine::log::warning("%d unreadable save files are kept already; %s makes room", MAX_KEPT_SAVES,
                             oldest.c_str());
        // The name must be freed first, since link refuses one that exists.
        std::remove(oldest.c_str());
        kept = oldest;
    }
    // A hard link never replaces a file that is there; the save's own name is then let go.
    if (::link(path.c_str(), kept.c_str()) != 0) {
        // The unreadable save has vanished since it was loaded, so there is nothing to keep and
        // saving can continue.
        if (errno == ENOENT) {
            _brokenSaveFile = false;
            return true;
        }
        engine::log::error("cannot keep the unreadable save file as %s: %s; not saving", kept.c_str(),
                           std::strerror(errno));
        return false;
    }
    ::unlink(path.c_str());
    engine::log::warning("the unreadable save file was kept as %s", kept.c_str());
    _brokenSaveFile = false;
    return true;
}

// Touches `root` only when a backup was found, so on false the caller goes on with the empty
// dictionary of a new game.
bool DataManager::restoreFromBackup(PlistValue& root) {
    PlistValue contents;
    auto backup = SaveBackups(_writablePath).newestReadable(now(), contents);
    if (!backup) {
        return false;
    }
    engine::log::warning("save file restored from the backup %s", backup->path.c_str());
    root = std::move(contents);
    _restoredBackupTime = backup->time;
    return true;
}

int64_t DataManager::takeRestoredBackupTime() {
    return std::exchange(_restoredBackupTime, 0);
}

std::optional<DataManager::OfflineReport> DataManager::takeOfflineReport() {
    return std::exchange(_offlineReport, std::nullopt);
}

void DataManager::save() {
    if (_tutorialState < TUTORIAL_FINISHED || _givenSave) {
        return;
    }
    engine::log::debug("datamanager save!");
    // Must succeed before anything is written, as the write would replace the only copy of the
    // unreadable save.
    if (_brokenSaveFile && !keepBrokenSave()) {
        _saveError = "the unreadable save file could not be kept aside";
        return;
    }
    // Stamped before the dictionary is built, so the state written carries the time of this save.
    _lastSaveTime = now();
    std::string error;
    if (!engine::platform::savePlistFile(getSaveFilePath(), getSaveDictionary(), error)) {
        engine::log::warning("save failed: %s", error.c_str());
        _saveError = error;
    } else {
        _saveError.clear();
        // Reached only after a successful write, because the backup is made from the file just
        // saved. A failed backup is logged but leaves the save error empty.
        SaveBackups backups(_writablePath);
        if (_newestBackupTime < 0) {
            _newestBackupTime = backups.newestTime(_lastSaveTime);
        }
        if (SaveBackups::isDue(_newestBackupTime, _lastSaveTime)) {
            if (!backups.keep(getSaveFilePath(), _lastSaveTime, error)) {
                engine::log::warning("no backup of the save: %s", error.c_str());
            }
            // A backup that failed is tried again when the next one is due, not at every save.
            _newestBackupTime = _lastSaveTime;
        }
    }
}

// Widening to 64 bits before negating matters for the lowest int, whose negation does not fit an
// int. With 3 taps counted, adding -5 gives 0.
void DataManager::addTotalTapNum(int n) {
    _totalTapNum = n >= 0 ? coin::add(_totalTapNum, static_cast<uint64_t>(n))
                          : coin::subtract(_totalTapNum, static_cast<uint64_t>(-static_cast<int64_t>(n)));
}

void DataManager::addCastleCoinNum(uint64_t n) {
    _castleCoinNum = coin::add(_castleCoinNum, n);
}

void DataManager::incStartNum() {
    if (_startNum < INT32_MAX) {
        ++_startNum;
    }
}

void DataManager::setCastleLv(int level) {
    _castleLv = level < 0 ? 0 : level >= CASTLE_LEVEL_COUNT ? CASTLE_LEVEL_COUNT - 1 : level;
}

int DataManager::getAreaNum(int area) const {
    return area >= 0 && area < AREA_COUNT ? _areaNum[area] : 0;
}

void DataManager::addAreaNum(int area) {
    // An index outside the array is ignored instead of writing past its end, and a full counter
    // stays where it is.
    if (area >= 0 && area < AREA_COUNT && _areaNum[area] < INT32_MAX) {
        ++_areaNum[area];
    }
}

int DataManager::getAreaUnLock(int area) const {
    return area >= 0 && area < AREA_COUNT ? _areaUnLock[area] : 0;
}

void DataManager::setAreaUnLock(int area, int value) {
    if (area >= 0 && area < AREA_COUNT) {
        // Added, not stored: digits 11 plus 100 give 111, and passing 100 again gives 211, so
        // callers must add each item once. The sum is formed in 64 bits so that it cannot overflow
        // before being clamped.
        int64_t sum = static_cast<int64_t>(_areaUnLock[area]) + value;
        _areaUnLock[area] = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    }
}

// Going from 35 to 36 reaches TUTORIAL_FINISHED, from which point save() starts writing.
void DataManager::incTutorialState() {
    if (_tutorialState < INT32_MAX) {
        ++_tutorialState;
    }
}

std::string DataManager::text(const std::string& key) const {
    // Without a text source the key is reported and the caller gets an empty string, not a
    // failure.
    if (!_texts) {
        engine::reportMissingAsset("text", key);
        return {};
    }
    return _texts->getString(key);
}
