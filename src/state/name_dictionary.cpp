/*
 * Loads the names and descriptions of one language from a property list and answers lookups in it.
 * loadNamedict replaces the whole dictionary; the text getters pass a key, an index and, for
 * items, a second index to nameText, which finds the entry through nameEntry and checks that it is
 * a string. A missing entry is reported and gives an empty text, or 0 for a medal's type, so
 * callers of the getters have no null to handle.
 */
#include <string>

#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "state/data_manager.h"
#include "state/utils.h"

using engine::platform::PlistValue;

void DataManager::loadNamedict() {
    const std::string name =
        _languageType == LANGUAGE_CHINESE ? "plist/name_zh-tw.plist" : "plist/name_ja.plist";
    // Emptied before reading, so a failed load leaves an empty dictionary and not the names of the
    // language used before.
    _nameDict = PlistValue(PlistValue::Dict());
    const std::string bytes = _readAsset ? _readAsset(name) : std::string();
    if (bytes.empty()) {
        engine::reportMissingAsset("file", name);
        return;
    }
    PlistValue root;
    std::string error;
    // Parsed into a local value first, so _nameDict takes over only a document whose root is a
    // dictionary.
    if (!engine::platform::parsePlist(bytes, root, error) || !root.isDict()) {
        engine::log::error("name dictionary %s cannot be read: %s", name.c_str(),
                           error.empty() ? "the root is not a dictionary" : error.c_str());
        return;
    }
    _nameDict = std::move(root);
}

namespace {

// Entry `position` of an array value; null when there is none.
const PlistValue* element(const PlistValue* array, int position) {
    if (!array || !array->isArray() || position < 0 ||
        static_cast<size_t>(position) >= array->asArray().size()) {
        return nullptr;
    }
    return &array->asArray()[static_cast<size_t>(position)];
}

}  // namespace

const PlistValue* DataManager::nameEntry(const char* key, int index, int inner) const {
    const PlistValue* entry = element(_nameDict.find(key), index);
    if (inner != NO_INNER) {
        // A missing outer entry needs no test of its own: element passes null on, so a bad area
        // and a bad item end in the same report below.
        entry = element(entry, inner);
    }
    if (!entry) {
        // Spells out the place looked up, such as itemName[3][7].
        std::string where = std::string(key) + "[" + std::to_string(index) + "]";
        if (inner != NO_INNER) {
            // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "[" + text.
            where.append("[").append(std::to_string(inner)).append("]");
        }
        engine::reportMissingAsset("name", where);
    }
    return entry;
}

std::string DataManager::nameText(const char* key, int index, int inner, bool convertLineBreaks) const {
    const PlistValue* entry = nameEntry(key, index, inner);
    if (!entry) {
        return {};
    }
    if (!entry->isString()) {
        engine::reportMissingAsset("name", std::string(key) + " text");
        return {};
    }
    std::string text = entry->asString();
    if (convertLineBreaks) {
        // A line break may be stored as two characters, a backslash and an n; the detail texts ask
        // for these to become real breaks, the names do not.
        Utils::strReplace(text, "\\n", "\n");
    }
    return text;
}

std::string DataManager::getCastleName(int level) const {
    return nameText("castleName", level, NO_INNER, false);
}
std::string DataManager::getCastleDetail(int level) const {
    return nameText("castleDetail", level, NO_INNER, true);
}
std::string DataManager::getAreaName(int area) const {
    return nameText("areaName", area, NO_INNER, false);
}
std::string DataManager::getMonsterName(int area) const {
    return nameText("monsterName", area, NO_INNER, false);
}
std::string DataManager::getMonsterDetail(int area) const {
    return nameText("monsterDetail", area, NO_INNER, true);
}

std::string DataManager::getItemName(int area, int item) const {
    return nameText("itemName", area, item, false);
}

std::string DataManager::getItemDetail(int area, int item) const {
    return nameText("itemDetail", area, item, true);
}

std::string DataManager::getMedalDetail(int medal) const {
    return nameText("medal", medal, NO_INNER, true);
}

int DataManager::getMedalType(int medal) const {
    const PlistValue* entry = nameEntry("medalType", medal, NO_INNER);
    return entry ? static_cast<int>(entry->asInteger()) : 0;
}

std::string DataManager::getStoryName(int chapter) const {
    return nameText("story", chapter, NO_INNER, false);
}
