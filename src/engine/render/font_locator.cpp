/*
 * Turns a font name into a file path and face index and remembers the answer per name. locate()
 * tries the assets first for names ending in a font suffix, then falls back to the system font
 * match for the current language; other names go straight to that match. One mutex guards the
 * language and the remembered answers, and is held for the whole lookup.
 */
#include "engine/render/font_locator.h"

#include "engine/base/service.h"

#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/platform/file_service.h"
#include "engine/render/system_fonts.h"

namespace engine::render {

namespace {
engine::ServiceSlot<FontLocator>& slot() {
    static engine::ServiceSlot<FontLocator> slot([] { return std::make_unique<FontLocator>(); });
    return slot;
}
}  // namespace

FontLocator& FontLocator::getInstance() {
    return slot().get();
}

void FontLocator::setInstance(FontLocator* instance) {
    slot().install(instance);
}

void FontLocator::resetInstance() {
    slot().reset();
}

void FontLocator::setSystemFontLanguage(const std::string& language) {
    std::lock_guard lock(_mutex);
    if (language != _language) {
        _language = language;
        // Remembered faces may have been chosen for the old language, so names are looked up
        // afresh.
        _found.clear();
    }
}

bool FontLocator::isFontFileName(const std::string& name) {
    auto endsWith = [&](const char* suffix) {
        std::string s(suffix);
        // Keeps the unsigned subtraction below from wrapping for names shorter than the suffix.
        if (name.size() < s.size()) {
            return false;
        }
        for (size_t i = 0; i < s.size(); ++i) {
            char c = name[name.size() - s.size() + i];
            // Only A to Z are folded, enough for the ASCII suffixes: "Title.TTF" counts as a font
            // file.
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            if (c != s[i]) {
                return false;
            }
        }
        return true;
    };
    return endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc");
}

FontFace FontLocator::locate(const std::string& name) {
    std::lock_guard lock(_mutex);
    if (auto found = _found.find(name); found != _found.end()) {
        return found->second;
    }
    FontFace face;
    if (isFontFileName(name)) {
        face.path = platform::FileService::getInstance().fullPathForFilename(name);
        if (face.path.empty()) {
            reportMissingAsset("font", name);
            // Strips folder and suffix to get a family name: "fonts/Title.ttf" becomes
            // "Title.ttf", then "Title".
            size_t slash = name.find_last_of('/');
            std::string stem = name.substr(slash == std::string::npos ? 0 : slash + 1);
            bool coversLanguage = false;
            face = matchSystemFont(stem.substr(0, stem.find_last_of('.')), coversLanguage);
        }
    } else {
        // Fontconfig answers with some font even when none covers the language; its texts would be
        // drawn as nothing, so that font counts as missing (the font of the language is not installed).
        bool coversLanguage = false;
        face = matchSystemFont(name, coversLanguage);
        if (!coversLanguage) {
            reportMissingAsset("font", name + " for the language " + _language);
        }
    }
    if (face.path.empty()) {
        log::write(log::Level::Error, "render", "no font found for " + name);
    }
    // An empty path is remembered as well, so later calls for a missing font neither search nor
    // report again while the answer is kept.
    _found[name] = face;
    return face;
}

FontFace FontLocator::matchSystemFont(const std::string& family, bool& coversLanguage) {
    return findSystemFont(family, _language, coversLanguage);
}

}  // namespace engine::render
