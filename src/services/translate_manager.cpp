/*
 * Chooses text, sprite sheets and label font by the language code that a callback answers. The
 * constructor calls load, which fills the text table from a plist, and getString then reads only
 * that table. The font, locale and sheet methods ask the callback anew at each call, so after a
 * language switch fonts follow at once, while texts stay in the old language until load runs again
 * and sheets until loadImg does.
 */
#include "services/translate_manager.h"

#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/base/service.h"
#include "engine/nodes/label.h"
#include "engine/platform/file_service.h"
#include "engine/platform/plist.h"
#include "engine/render/sprite_frame_cache.h"
#include "state/data_manager.h"
#include "state/utils.h"

namespace {

constexpr const char* SYSTEM_FONT = "Roboto";
constexpr const char* FONT_FILE = "fonts/logotypegothic.ttf";

std::string convertLineBreaks(std::string text) {
    Utils::strReplace(text, "\\n", "\n");
    return text;
}

}  // namespace

namespace {
engine::ServiceSlot<TranslateManager>& slot() {
    // Allocated once and not deleted, so the slot can still be reached while other static objects
    // are destroyed at exit.
    static auto* slot = new engine::ServiceSlot<TranslateManager>([] {
        // The language is passed as a question to DataManager, not as a value, so the manager sees
        // later changes.
        return std::make_unique<TranslateManager>(
            [] { return DataManager::getInstance()->getLanguageType(); });
    });
    return *slot;
}
}  // namespace

TranslateManager* TranslateManager::getInstance() {
    return &slot().get();
}

void TranslateManager::setInstance(TranslateManager* instance) {
    slot().install(instance);
}

void TranslateManager::resetInstance() {
    slot().reset();
}

TranslateManager::TranslateManager(std::function<int()> languageType)
    : _languageType(std::move(languageType)) {
    load();
}

std::string TranslateManager::textTableFile(int languageType) {
    return languageType == LANGUAGE_ZH_TW ? "plist/strings_zh-tw.plist" : "plist/strings_ja.plist";
}

std::string TranslateManager::sheetFile(int languageType, int index) {
    const char* locale = languageType == LANGUAGE_ZH_TW ? "zh-tw" : "ja";
    return "sframe/img_" + std::string(locale) + "_" + std::to_string(index) + ".plist";
}

void TranslateManager::load() {
    int language = _languageType();
    if (language != LANGUAGE_ZH_TW) {
        engine::log::debug("transrate load");
    }
    // Cleared before reading, so a failed load leaves no text of the previous language; getString
    // then answers the keys themselves.
    _table.clear();
    const std::string file = textTableFile(language);
    const std::string xml = engine::platform::FileService::getInstance().getStringFromFile(file);
    if (xml.empty()) {
        engine::reportMissingAsset("file", file);
        return;
    }
    engine::platform::PlistValue root;
    std::string error;
    if (!engine::platform::parsePlist(xml, root, error) || !root.isDict()) {
        engine::log::warning("text table %s is unreadable: %s", file.c_str(), error.c_str());
        return;
    }
    for (const auto& [key, value] : root.asDict()) {
        // Entries of other kinds are skipped, so getString treats their keys as absent.
        if (value.isString()) {
            _table.emplace(key, value.asString());
        }
    }
}

void TranslateManager::loadImg() {
    const int language = _languageType();
    // With code 9, or an unknown one such as 0, the zh-tw sheets go out and the ja sheets come in.
    const int other = language == LANGUAGE_ZH_TW ? LANGUAGE_JA : LANGUAGE_ZH_TW;
    auto& cache = engine::render::SpriteFrameCache::getInstance();
    cache.removeSpriteFramesFromFile(sheetFile(other, 0));
    cache.removeSpriteFramesFromFile(sheetFile(other, 1));
    cache.addSpriteFramesWithFile(sheetFile(language, 0));
    cache.addSpriteFramesWithFile(sheetFile(language, 1));
}

std::string TranslateManager::getString(std::string_view key) const {
    // The map's std::less<> comparator lets the string_view be looked up without building a
    // std::string.
    auto found = _table.find(key);
    if (found == _table.end()) {
        engine::reportMissingAsset("text", key);
        return std::string(key);
    }
    return convertLineBreaks(found->second);
}

engine::Label* TranslateManager::getLabel(const std::string& text, int size) const {
    if (isChinese()) {
        return engine::Label::createWithSystemFont(text, SYSTEM_FONT, static_cast<float>(size));
    }
    return engine::Label::createWithTTF(text, FONT_FILE, static_cast<float>(size));
}

std::string TranslateManager::getFontName() const {
    return isChinese() ? SYSTEM_FONT : FONT_FILE;
}

std::string TranslateManager::getLocale() const {
    return isChinese() ? "zh-tw" : "ja";
}
