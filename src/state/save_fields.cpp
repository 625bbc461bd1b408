/*
 * Carries the player's state between a DataManager and the property-list dictionary of the save
 * file, in both directions from one table of rows. Loading goes from readFields through
 * SaveFields::read to the branch for the row's type; saving goes from getSaveDictionary through
 * SaveFields::write. A missing key or a value that cannot be taken does not fail the load: the
 * field keeps what it held or gets a neutral value, so the state must hold its defaults before
 * readFields runs. Ranged values are clamped on the way out to the bounds that the read checks.
 */
#include "state/data_manager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/base/log.h"

using engine::platform::PlistValue;

namespace {

// Leading white space, an optional sign and decimal digits, as the C library's integer readers take
// them; no result without digits or beyond 64 bits.
std::optional<int64_t> integerFromText(std::string_view text) {
    // std::from_chars skips no white space and takes a minus sign but no plus, so both are stepped
    // over by hand. The cast is needed because isspace is undefined for a negative char, which a
    // non-ASCII byte can be.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i < text.size() && text[i] == '+') {
        ++i;
    }
    int64_t value = 0;
    // Reading stops at the first character that is no digit and still counts as a success, so "
    // +12.7" gives 12. Text without digits and a number such as 9223372036854775808, one past the
    // 64-bit maximum, both set `ec`.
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
            // Infinity and NaN have no integer value, and converting them to an integer type is
            // undefined in C++.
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

// The words count only in these exact spellings: "True" matches none, holds no digits either and
// so gives no result. Other strings go by their number, "2" being true and "0" false. A real is
// compared as it is, not truncated, so 0.5 is true here although integerOf makes it 0.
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

// Takes one stored integer into `field` or leaves the field alone. A missing key is passed over in
// silence, a value without an integer form with a warning. With a range of 0 to 999, a stored 1200
// becomes 999 under Clamp and is ignored under KeepDefault. `min` and `max` must lie within the
// range of Field's own type.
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
        // The warning comes before the clamp because it names the stored value beside the one used
        // instead.
        engine::log::warning("save file: %s = %lld is out of range; using %lld", key,
                             static_cast<long long>(*value),
                             static_cast<long long>(*value < min ? min : max));
        *value = *value < min ? min : max;
    }
    // The value lies in [min, max] by now, so narrowing it to an int32_t loses nothing as long as
    // the row's bounds fit that type.
    field = static_cast<Field>(*value);
}

// A missing key and an unreadable value both leave `field` untouched; just the second is worth a
// warning.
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

}  // namespace

// The save file's fields, described once: key, member, type and the rule for a stored value out of
// range. The one table drives reading the file, writing it and so the JSON dump of the state.
struct SaveFields {
    // The type picks the branch in both read and write, and with it the form of the value on disk.
    // A new type needs a case in each switch and, if its member is of another C++ type, an
    // alternative in Member.
    enum class Type {
        // A 64-bit count, written as a decimal string; read from a string or a non-negative integer.
        Counter,
        // An integer in [min, max]; a value outside is taken by the field's rule.
        Integer,
        // One integer an area under the key followed by the area's index ("_areaNum0"), as Integer.
        PerArea,
        Boolean,
        // LANGUAGE_CHINESE or LANGUAGE_JAPANESE; anything else asks the device again.
        Language,
        // An array of booleans, one a medal; unreadable entries are false.
        Medals,
        // An array of times, one a story; an entry outside [0, LATEST_TIME] is 0 (not shown).
        StoryTimes,
    };
    using Member =
        std::variant<uint64_t PlayerState::*, int32_t PlayerState::*, int64_t PlayerState::*,
                     bool PlayerState::*, std::array<int32_t, DataManager::AREA_COUNT> PlayerState::*,
                     std::array<bool, DataManager::MEDAL_COUNT> PlayerState::*,
                     std::array<int64_t, DataManager::STORY_COUNT> PlayerState::*>;
    // `member` must point to the C++ type that `type` works on: std::get throws
    // std::bad_variant_access on a mismatch, while the std::visit of an Integer row would skip the
    // field without a word. `min`, `max` and `rule` matter just for Integer and PerArea; rows of
    // other types leave them at their defaults.
    struct Field {
        const char* key;
        Type type;
        Member member;
        int64_t min = 0;
        int64_t max = 0;
        OutOfRange rule = OutOfRange::Clamp;
    };

    static constexpr auto CLAMP = OutOfRange::Clamp;
    static constexpr auto KEEP = OutOfRange::KeepDefault;
    static constexpr int64_t LATEST = DataManager::LATEST_TIME;

    // The number of rows is known only from the definition below the struct, so code that loops
    // over the table has to come after that definition.
    static const Field TABLE[];

    // Each call changes just the member its row names, so no row relies on another having been
    // read first.
    static void read(PlayerState& data, const PlistValue::Dict& dict, const Field& field) {
        switch (field.type) {
            case Type::Counter:
                readCounter(dict, field.key, data.*std::get<uint64_t PlayerState::*>(field.member));
                break;
            case Type::Integer:
                // The lambda is compiled for each alternative of Member, the arrays included,
                // where a call of readInteger would not compile; `if constexpr` discards it there.
                // One branch thus serves int32_t and int64_t members alike.
                std::visit(
                    [&](auto member) {
                        if constexpr (std::is_same_v<decltype(member), int32_t PlayerState::*> ||
                                      std::is_same_v<decltype(member), int64_t PlayerState::*>) {
                            readInteger(dict, field.key, data.*member, field.min, field.max, field.rule);
                        }
                    },
                    field.member);
                break;
            case Type::PerArea: {
                auto& values =
                    data.*std::get<std::array<int32_t, DataManager::AREA_COUNT> PlayerState::*>(field.member);
                for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
                    // The joined key is a temporary that lives until the call has returned, so the
                    // pointer taken from it stays valid throughout. Each area is judged by itself:
                    // one bad entry does not affect the others.
                    readInteger(dict, (field.key + std::to_string(area)).c_str(), values[area], field.min,
                                field.max, field.rule);
                }
                break;
            }
            case Type::Boolean:
                readBool(dict, field.key, data.*std::get<bool PlayerState::*>(field.member));
                break;
            case Type::Language:
                readLanguage(dict, field.key, data.*std::get<int32_t PlayerState::*>(field.member));
                break;
            case Type::Medals:
                // A value that is not an array is passed over without a warning, and the medals
                // keep what they held.
                if (auto found = dict.find(field.key); found != dict.end() && found->second.isArray()) {
                    auto& medals = data.*std::get<std::array<bool, DataManager::MEDAL_COUNT> PlayerState::*>(
                                             field.member);
                    const PlistValue::Array& stored = found->second.asArray();
                    // Bounded by both lengths: when fewer entries are stored, the remaining medals
                    // stay as they were, and entries past the last medal are ignored.
                    for (size_t i = 0; i < stored.size() && i < medals.size(); ++i) {
                        engine::log::debug("openmedals:w %d", static_cast<int>(i));
                        medals[i] = boolOf(stored[i]).value_or(false);
                    }
                }
                break;
            case Type::StoryTimes:
                if (auto found = dict.find(field.key); found != dict.end() && found->second.isArray()) {
                    auto& times =
                        data.*
                        std::get<std::array<int64_t, DataManager::STORY_COUNT> PlayerState::*>(field.member);
                    const PlistValue::Array& stored = found->second.asArray();
                    for (size_t i = 0; i < stored.size() && i < times.size(); ++i) {
                        engine::log::debug("story:w %d", static_cast<int>(i));
                        std::optional<int64_t> time = integerOf(stored[i]);
                        // && binds tighter than ?:, so the whole test chooses between the time and
                        // 0, and an empty result is never dereferenced.
                        times[i] = time && *time >= 0 && *time <= LATEST ? *time : 0;
                    }
                }
                break;
        }
    }

    // Puts one row into `dict` in a form that read takes back. Clamping applies to the copy that
    // is stored; the running state in `data` keeps its own value.
    static void write(const PlayerState& data, PlistValue::Dict& dict, const Field& field) {
        switch (field.type) {
            case Type::Counter:
                // A count is unsigned and may exceed 9223372036854775807, the largest signed
                // 64-bit integer; as decimal text it is stored whole.
                dict.emplace(
                    field.key,
                    PlistValue(std::to_string(data.*std::get<uint64_t PlayerState::*>(field.member))));
                break;
            case Type::Integer:
            case Type::Language:
                std::visit(
                    [&](auto member) {
                        if constexpr (std::is_same_v<decltype(member), int32_t PlayerState::*> ||
                                      std::is_same_v<decltype(member), int64_t PlayerState::*>) {
                            const auto value = static_cast<int64_t>(data.*member);
                            // A Language row gives no bounds, and clamping to its default 0 to 0
                            // would turn each code into 0, so just Integer rows go through
                            // `within`.
                            dict.emplace(
                                field.key,
                                PlistValue(field.type == Type::Integer ? within(field, value) : value));
                        }
                    },
                    field.member);
                break;
            case Type::PerArea: {
                const auto& values =
                    data.*std::get<std::array<int32_t, DataManager::AREA_COUNT> PlayerState::*>(field.member);
                for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
                    // The key must be joined exactly as in read, or the areas would not be found
                    // again.
                    dict.emplace(field.key + std::to_string(area), PlistValue(within(field, values[area])));
                }
                break;
            }
            case Type::Boolean:
                dict.emplace(field.key, PlistValue(data.*std::get<bool PlayerState::*>(field.member)));
                break;
            case Type::Medals: {
                const auto& medals =
                    data.*std::get<std::array<bool, DataManager::MEDAL_COUNT> PlayerState::*>(field.member);
                // The iterator pair makes one PlistValue from each bool, so the array has
                // MEDAL_COUNT entries, false ones included, and an entry's place is its medal's
                // index.
                dict.emplace(field.key, PlistValue(PlistValue::Array(medals.begin(), medals.end())));
                break;
            }
            case Type::StoryTimes: {
                PlistValue::Array times;
                for (int64_t time :
                     data.*std::get<std::array<int64_t, DataManager::STORY_COUNT> PlayerState::*>(
                               field.member)) {
                    // read turns a time outside the range into 0, which means not shown. Clamping
                    // here lets a time past LATEST come back as LATEST, still shown.
                    times.emplace_back(std::clamp<int64_t>(time, 0, LATEST));
                }
                dict.emplace(field.key, PlistValue(std::move(times)));
                break;
            }
        }
    }

    // A value as it is written: inside the range the field's read keeps, so that a state that ran past
    // the last time (or a date past the year 9999) is saved as the load takes it back, and never as a
    // value the load would drop.
    static int64_t within(const Field& field, int64_t value) {
        // std::clamp needs min <= max, so a row's bounds must be in order. A _loginBonusNum of 6
        // is written as 5; stored as 6 it would lie outside 0 to 5 and the load would ignore it.
        return std::clamp(value, field.min, field.max);
    }

    // Stricter than integerOf: a real, a boolean or a negative integer is no count and leaves
    // `field` as it was, with a warning.
    static void readCounter(const PlistValue::Dict& dict, const char* key, uint64_t& field) {
        auto found = dict.find(key);
        if (found == dict.end()) {
            return;
        }
        std::optional<uint64_t> value;
        const PlistValue& stored = found->second;
        if (stored.isString()) {
            value = DataManager::stoull(stored.asString());
        } else if (stored.isInteger() && stored.asInteger() >= 0) {
            value = static_cast<uint64_t>(stored.asInteger());
        }
        if (value) {
            field = *value;
        } else {
            engine::log::warning("save file: %s holds no count; keeping %llu", key,
                                 static_cast<unsigned long long>(field));
        }
    }

    // A missing key leaves `field` alone, but an unknown code overwrites it with 0, so a language
    // set earlier does not survive a bad entry. There is no nearest valid code to clamp to, hence
    // no use of readInteger.
    static void readLanguage(const PlistValue::Dict& dict, const char* key, int32_t& field) {
        auto found = dict.find(key);
        if (found == dict.end()) {
            return;
        }
        std::optional<int64_t> code = integerOf(found->second);
        if (code && (*code == DataManager::LANGUAGE_CHINESE || *code == DataManager::LANGUAGE_JAPANESE)) {
            field = static_cast<int32_t>(*code);
        } else {
            engine::log::warning("save file: unknown language code; asking the device");
            field = 0;
        }
    }
};

// The keys are the format on disk: after a renamed key, existing saves no longer match and the
// field keeps its default. Bounds of an int32_t member must fit 32 bits. KEEP suits values whose
// nearest end would be misleading: a _nextOwlTime beyond LATEST is ignored instead of becoming
// LATEST, whereas a negative _tap50Num under CLAMP simply becomes 0.
const SaveFields::Field SaveFields::TABLE[] = {
    {"_coinNum", Type::Counter, &PlayerState::_coinNum},
    {"_totalCoinNum", Type::Counter, &PlayerState::_totalCoinNum},
    {"_maxCoinNum", Type::Counter, &PlayerState::_maxCoinNum},
    {"_castleCoinNum", Type::Counter, &PlayerState::_castleCoinNum},
    {"_robbingCoin", Type::Counter, &PlayerState::_robbingCoin},
    {"_totalTapNum", Type::Counter, &PlayerState::_totalTapNum},
    {"_areaNum", Type::PerArea, &PlayerState::_areaNum, 0, INT32_MAX, CLAMP},
    {"_areaUnLock", Type::PerArea, &PlayerState::_areaUnLock, 0, 999, KEEP},
    {"_openMedals", Type::Medals, &PlayerState::_openMedals},
    {"_showStoryDate", Type::StoryTimes, &PlayerState::_showStoryDate},
    {"_counterStopMedal", Type::Boolean, &PlayerState::_counterStopMedal},
    {"_counterStopMedal2", Type::Boolean, &PlayerState::_counterStopMedal2},
    {"_languageType", Type::Language, &PlayerState::_languageType},
    {"_tap50Num", Type::Integer, &PlayerState::_tap50Num, 0, INT32_MAX, CLAMP},
    {"_tap100Num", Type::Integer, &PlayerState::_tap100Num, 0, INT32_MAX, CLAMP},
    {"_tap200Num", Type::Integer, &PlayerState::_tap200Num, 0, INT32_MAX, CLAMP},
    {"_popupVersion", Type::Integer, &PlayerState::_popupVersion, INT32_MIN, INT32_MAX, CLAMP},
    {"_lastSaveTime", Type::Integer, &PlayerState::_lastSaveTime, 0, LATEST, KEEP},
    {"_devilNum", Type::Integer, &PlayerState::_devilNum, 0, INT32_MAX, CLAMP},
    {"_princessNum", Type::Integer, &PlayerState::_princessNum, 0, INT32_MAX, CLAMP},
    {"_feverPoint", Type::Integer, &PlayerState::_feverPoint, 0, INT32_MAX, CLAMP},
    {"_tutorialState", Type::Integer, &PlayerState::_tutorialState, 0, INT32_MAX, CLAMP},
    {"_lastLoginBonusDate", Type::Integer, &PlayerState::_lastLoginBonusDate, 0, 99991231, KEEP},
    {"_loginBonusNum", Type::Integer, &PlayerState::_loginBonusNum, 0, 5, KEEP},
    {"_startNum", Type::Integer, &PlayerState::_startNum, 0, INT32_MAX, CLAMP},
    {"_startGameDate", Type::Integer, &PlayerState::_startGameDate, 10000101, 99991231, KEEP},
    {"_nextPrincessTime", Type::Integer, &PlayerState::_nextPrincessTime, 0, LATEST, KEEP},
    {"_nextOwlTime", Type::Integer, &PlayerState::_nextOwlTime, 0, LATEST, KEEP},
    {"_castleLv", Type::Integer, &PlayerState::_castleLv, 0, DataManager::CASTLE_LEVEL_COUNT - 1, CLAMP},
    {"_useShieldNum", Type::Integer, &PlayerState::_useShieldNum, 0, INT32_MAX, CLAMP},
    {"_shieldNum", Type::Integer, &PlayerState::_shieldNum, 0, INT32_MAX, CLAMP},
    {"_snsFeverTime", Type::Integer, &PlayerState::_snsFeverTime, 0, LATEST, KEEP},
    {"_reviewNo", Type::Integer, &PlayerState::_reviewNo, INT32_MIN, INT32_MAX, CLAMP},
    {"_reviewVersion", Type::Integer, &PlayerState::_reviewVersion, INT32_MIN, INT32_MAX, CLAMP},
};

// Nothing is reset first, so on an object that was already loaded, fields whose keys are missing
// from `dict` would keep the earlier load's values.
void DataManager::readFields(const PlistValue::Dict& dict) {
    for (const SaveFields::Field& field : SaveFields::TABLE) {
        SaveFields::read(*this, dict, field);
    }
}

// Starts from an empty dictionary on each call, so the result holds the table's keys and no
// others; unknown keys of a file read earlier are not carried over.
PlistValue DataManager::getSaveDictionary() const {
    PlistValue::Dict dict;
    for (const SaveFields::Field& field : SaveFields::TABLE) {
        SaveFields::write(*this, dict, field);
    }
    return PlistValue(std::move(dict));
}
