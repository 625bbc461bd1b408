#include "state/data_manager.h"

#include <sys/stat.h>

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
#include "state/coin_math.h"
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

const char* const COUNTER_KEYS[] = {"_coinNum",       "_totalCoinNum", "_maxCoinNum",
                                    "_castleCoinNum", "_robbingCoin",  "_totalTapNum"};

std::optional<DataManager::Environment>& pendingEnvironment() {
    static std::optional<DataManager::Environment> environment;
    return environment;
}

// Leading white space, an optional sign and decimal digits, as the C library's integer readers take
// them; no result without digits or beyond 64 bits.
std::optional<int64_t> integerFromText(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i < text.size() && text[i] == '+') {
        ++i;
    }
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

// The usual property-list conversions to an integer: integers as they are, reals truncated, booleans
// 0 or 1, a string holding a number converted; anything else has no integer value.
std::optional<int64_t> integerOf(const PlistValue& value) {
    switch (value.type()) {
        case PlistValue::Type::Integer:
            return value.asInteger();
        case PlistValue::Type::Real:
            if (!std::isfinite(value.asReal())) {
                return std::nullopt;
            }
            return value.asInteger();
        case PlistValue::Type::Boolean:
            return value.asBool() ? 1 : 0;
        case PlistValue::Type::String:
            return integerFromText(value.asString());
        default:
            return std::nullopt;
    }
}

std::optional<bool> boolOf(const PlistValue& value) {
    switch (value.type()) {
        case PlistValue::Type::Boolean:
            return value.asBool();
        case PlistValue::Type::Integer:
            return value.asInteger() != 0;
        case PlistValue::Type::Real:
            return value.asReal() != 0.0;
        case PlistValue::Type::String: {
            const std::string& text = value.asString();
            if (text == "true" || text == "YES" || text == "yes") {
                return true;
            }
            if (text == "false" || text == "NO" || text == "no") {
                return false;
            }
            std::optional<int64_t> number = integerFromText(text);
            if (number) {
                return *number != 0;
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// How a stored integer outside a field's range is taken: pulled to the nearest end, or ignored so that
// the field keeps its default.
enum class OutOfRange { Clamp, KeepDefault };

template <typename Field>
void readInteger(const PlistValue::Dict& dict, const char* key, Field& field, int64_t min, int64_t max,
                 OutOfRange rule) {
    auto found = dict.find(key);
    if (found == dict.end()) {
        return;
    }
    std::optional<int64_t> value = integerOf(found->second);
    if (!value) {
        engine::log::warning("save file: %s is not a number; keeping %lld", key,
                             static_cast<long long>(field));
        return;
    }
    if (*value < min || *value > max) {
        if (rule == OutOfRange::KeepDefault) {
            engine::log::warning("save file: %s = %lld is out of range; keeping %lld", key,
                                 static_cast<long long>(*value), static_cast<long long>(field));
            return;
        }
        engine::log::warning("save file: %s = %lld is out of range; using %lld", key,
                             static_cast<long long>(*value),
                             static_cast<long long>(*value < min ? min : max));
        *value = *value < min ? min : max;
    }
    field = static_cast<Field>(*value);
}

void readBool(const PlistValue::Dict& dict, const char* key, bool& field) {
    auto found = dict.find(key);
    if (found == dict.end()) {
        return;
    }
    if (std::optional<bool> value = boolOf(found->second)) {
        field = *value;
    } else {
        engine::log::warning("save file: %s is not a boolean; keeping the default", key);
    }
}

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

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

DataManager::DataManager(Environment environment)
    : _writablePath(std::move(environment.writablePath)),
      _clock(environment.clock),
      _random(environment.random),
      _settings(environment.settings),
      _host(environment.host),
      _texts(environment.texts),
      _readAsset(std::move(environment.readAsset)),
      _nameDict(PlistValue::Dict()) {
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
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i < text.size() && text[i] == '+') {
        ++i;
    }
    if (base < 2 || base > 36) {
        return std::nullopt;
    }
    uint64_t value = 0;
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
    const std::string path = getSaveFilePath();
    PlistValue root{PlistValue::Dict()};
    _brokenSaveFile = false;
    if (fileExists(path)) {
        std::string error;
        PlistValue read;
        if (!engine::platform::loadPlistFile(path, read, error) || !read.isDict()) {
            engine::log::warning("save file %s cannot be read (%s); starting anew, the file is kept as %s",
                                 path.c_str(), error.empty() ? "the root is not a dictionary" : error.c_str(),
                                 BROKEN_SAVE_FILE_NAME);
            _brokenSaveFile = true;
        } else {
            root = std::move(read);
        }
    }

    const int64_t loadTime = now();
    _nextAdmobTime = loadTime + 60;
    _startGameDate = today();
    _nextPrincessTime = loadTime + 10800;
    _nextOwlTime = loadTime + 2400;
    _lastLoginBonusDate = today();
    _openMedals.fill(false);
    _showStoryDate.fill(0);

    if (!root.asDict().empty()) {
        readFields(root.asDict());
    }
    if (_languageType == 0) {
        _languageType = _host && _host->isChineseDevice() ? LANGUAGE_CHINESE : LANGUAGE_JAPANESE;
    }
    loadNamedict();
}

void DataManager::readFields(const PlistValue::Dict& dict) {
    uint64_t* const counters[] = {&_coinNum,       &_totalCoinNum, &_maxCoinNum,
                                  &_castleCoinNum, &_robbingCoin,  &_totalTapNum};
    for (size_t k = 0; k < std::size(COUNTER_KEYS); ++k) {
        auto found = dict.find(COUNTER_KEYS[k]);
        if (found == dict.end()) {
            continue;
        }
        std::optional<uint64_t> value;
        const PlistValue& stored = found->second;
        if (stored.isString()) {
            value = stoull(stored.asString());
        } else if (stored.isInteger() && stored.asInteger() >= 0) {
            value = static_cast<uint64_t>(stored.asInteger());
        }
        if (value) {
            *counters[k] = *value;
        } else {
            engine::log::warning("save file: %s holds no count; keeping %llu", COUNTER_KEYS[k],
                                 static_cast<unsigned long long>(*counters[k]));
        }
    }

    for (int area = 0; area < AREA_COUNT; ++area) {
        std::string index = std::to_string(area);
        readInteger(dict, ("_areaNum" + index).c_str(), _areaNum[area], 0, INT32_MAX, OutOfRange::Clamp);
        readInteger(dict, ("_areaUnLock" + index).c_str(), _areaUnLock[area], 0, 999,
                    OutOfRange::KeepDefault);
    }

    if (auto found = dict.find("_openMedals"); found != dict.end() && found->second.isArray()) {
        const PlistValue::Array& stored = found->second.asArray();
        for (size_t i = 0; i < stored.size() && i < MEDAL_COUNT; ++i) {
            engine::log::debug("openmedals:w %d", static_cast<int>(i));
            _openMedals[i] = boolOf(stored[i]).value_or(false);
        }
    }
    if (auto found = dict.find("_showStoryDate"); found != dict.end() && found->second.isArray()) {
        const PlistValue::Array& stored = found->second.asArray();
        for (size_t i = 0; i < stored.size() && i < STORY_COUNT; ++i) {
            engine::log::debug("story:w %d", static_cast<int>(i));
            std::optional<int64_t> time = integerOf(stored[i]);
            _showStoryDate[i] = time && *time >= 0 && *time <= LATEST_TIME ? *time : 0;
        }
    }

    readBool(dict, "_counterStopMedal", _counterStopMedal);
    readBool(dict, "_counterStopMedal2", _counterStopMedal2);

    constexpr auto CLAMP = OutOfRange::Clamp;
    constexpr auto KEEP = OutOfRange::KeepDefault;
    if (auto found = dict.find("_languageType"); found != dict.end()) {
        std::optional<int64_t> code = integerOf(found->second);
        if (code && (*code == LANGUAGE_CHINESE || *code == LANGUAGE_JAPANESE)) {
            _languageType = static_cast<int32_t>(*code);
        } else {
            engine::log::warning("save file: unknown language code; asking the device");
            _languageType = 0;
        }
    }
    readInteger(dict, "_tap50Num", _tap50Num, 0, INT32_MAX, CLAMP);
    readInteger(dict, "_tap100Num", _tap100Num, 0, INT32_MAX, CLAMP);
    readInteger(dict, "_tap200Num", _tap200Num, 0, INT32_MAX, CLAMP);
    readInteger(dict, "_popupVersion", _popupVersion, INT32_MIN, INT32_MAX, CLAMP);
    readInteger(dict, "_lastSaveTime", _lastSaveTime, 0, LATEST_TIME, KEEP);
    readInteger(dict, "_devilNum", _devilNum, 0, INT32_MAX, CLAMP);
    readInteger(dict, "_princessNum", _princessNum, 0, INT32_MAX, CLAMP);
    readInteger(dict, "_feverPoint", _feverPoint, 0, INT32_MAX, CLAMP);
    readInteger(dict, "_tutorialState", _tutorialState, 0, INT32_MAX, CLAMP);
    readInteger(dict, "_lastLoginBonusDate", _lastLoginBonusDate, 0, 99991231, KEEP);
    readInteger(dict, "_loginBonusNum", _loginBonusNum, 0, 5, KEEP);
    readInteger(dict, "_startNum", _startNum, 0, INT32_MAX, CLAMP);
    readInteger(dict, "_startGameDate", _startGameDate, 10000101, 99991231, KEEP);
    readInteger(dict, "_nextPrincessTime", _nextPrincessTime, 0, LATEST_TIME, KEEP);
    readInteger(dict, "_nextOwlTime", _nextOwlTime, 0, LATEST_TIME, KEEP);
    readInteger(dict, "_castleLv", _castleLv, 0, CASTLE_LEVEL_COUNT - 1, CLAMP);
    readInteger(dict, "_useShieldNum", _useShieldNum, 0, INT32_MAX, CLAMP);
    readInteger(dict, "_shieldNum", _shieldNum, 0, INT32_MAX, CLAMP);
    readInteger(dict, "_snsFeverTime", _snsFeverTime, 0, LATEST_TIME, KEEP);
    engine::log::debug("snsfevertime %lld", static_cast<long long>(_snsFeverTime));
    readInteger(dict, "_reviewNo", _reviewNo, INT32_MIN, INT32_MAX, CLAMP);
    readInteger(dict, "_reviewVersion", _reviewVersion, INT32_MIN, INT32_MAX, CLAMP);
}

PlistValue DataManager::getSaveDictionary() const {
    PlistValue::Dict dict;
    const uint64_t counters[] = {_coinNum,       _totalCoinNum, _maxCoinNum,
                                 _castleCoinNum, _robbingCoin,  _totalTapNum};
    for (size_t k = 0; k < std::size(COUNTER_KEYS); ++k) {
        dict.emplace(COUNTER_KEYS[k], PlistValue(std::to_string(counters[k])));
    }
    for (int area = 0; area < AREA_COUNT; ++area) {
        std::string index = std::to_string(area);
        dict.emplace("_areaNum" + index, PlistValue(_areaNum[area]));
        dict.emplace("_areaUnLock" + index, PlistValue(_areaUnLock[area]));
    }
    PlistValue::Array medals(_openMedals.begin(), _openMedals.end());
    dict.emplace("_openMedals", PlistValue(std::move(medals)));
    PlistValue::Array story;
    for (int64_t time : _showStoryDate) {
        story.emplace_back(time);
    }
    dict.emplace("_showStoryDate", PlistValue(std::move(story)));
    dict.emplace("_counterStopMedal", PlistValue(_counterStopMedal));
    dict.emplace("_counterStopMedal2", PlistValue(_counterStopMedal2));
    const std::pair<const char*, int64_t> integers[] = {
        {"_languageType", _languageType},
        {"_tap50Num", _tap50Num},
        {"_tap100Num", _tap100Num},
        {"_tap200Num", _tap200Num},
        {"_popupVersion", _popupVersion},
        {"_lastSaveTime", _lastSaveTime},
        {"_devilNum", _devilNum},
        {"_princessNum", _princessNum},
        {"_feverPoint", _feverPoint},
        {"_tutorialState", _tutorialState},
        {"_lastLoginBonusDate", _lastLoginBonusDate},
        {"_loginBonusNum", _loginBonusNum},
        {"_startNum", _startNum},
        {"_startGameDate", _startGameDate},
        {"_nextPrincessTime", _nextPrincessTime},
        {"_nextOwlTime", _nextOwlTime},
        {"_castleLv", _castleLv},
        {"_useShieldNum", _useShieldNum},
        {"_shieldNum", _shieldNum},
        {"_snsFeverTime", _snsFeverTime},
        {"_reviewNo", _reviewNo},
        {"_reviewVersion", _reviewVersion},
    };
    for (const auto& [key, value] : integers) {
        dict.emplace(key, PlistValue(value));
    }
    return PlistValue(std::move(dict));
}

std::string DataManager::dumpJson() const {
    std::string out;
    appendJson(out, getSaveDictionary());
    return out;
}

bool DataManager::keepBrokenSave() {
    const std::string path = getSaveFilePath();
    const std::string broken = _writablePath + BROKEN_SAVE_FILE_NAME;
    if (std::rename(path.c_str(), broken.c_str()) != 0 && errno != ENOENT) {
        engine::log::error("cannot keep the unreadable save file as %s: %s; not saving", broken.c_str(),
                           std::strerror(errno));
        return false;
    }
    engine::log::warning("the unreadable save file was kept as %s", broken.c_str());
    _brokenSaveFile = false;
    return true;
}

void DataManager::save() {
    if (_tutorialState < TUTORIAL_FINISHED) {
        return;
    }
    engine::log::debug("datamanager save!");
    if (_brokenSaveFile && !keepBrokenSave()) {
        return;
    }
    _lastSaveTime = now();
    std::string error;
    if (!engine::platform::savePlistFile(getSaveFilePath(), getSaveDictionary(), error)) {
        engine::log::warning("save failed: %s", error.c_str());
    }
}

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
    if (area >= 0 && area < AREA_COUNT && _areaNum[area] < INT32_MAX) {
        ++_areaNum[area];
    }
}

int DataManager::getAreaUnLock(int area) const {
    return area >= 0 && area < AREA_COUNT ? _areaUnLock[area] : 0;
}

void DataManager::setAreaUnLock(int area, int value) {
    if (area >= 0 && area < AREA_COUNT) {
        int64_t sum = static_cast<int64_t>(_areaUnLock[area]) + value;
        _areaUnLock[area] = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    }
}

void DataManager::incTutorialState() {
    if (_tutorialState < INT32_MAX) {
        ++_tutorialState;
    }
}

std::string DataManager::text(const std::string& key) const {
    if (!_texts) {
        engine::reportMissingAsset("text", key);
        return {};
    }
    return _texts->getString(key);
}
