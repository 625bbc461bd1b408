#include "engine/render/font_locator.h"

#include <fontconfig/fontconfig.h>
#include "engine/base/service.h"

#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/platform/file_service.h"

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig's configuration parser loses a few bytes once per process; that is not ours to fix, so
// the leak checker is told to pass over it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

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
        _found.clear();
    }
}

bool FontLocator::isFontFileName(const std::string& name) {
    auto endsWith = [&](const char* suffix) {
        std::string s(suffix);
        if (name.size() < s.size()) {
            return false;
        }
        for (size_t i = 0; i < s.size(); ++i) {
            char c = name[name.size() - s.size() + i];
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
    _found[name] = face;
    return face;
}

FontFace FontLocator::matchSystemFont(const std::string& family, bool& coversLanguage) {
    FontFace face;
    coversLanguage = false;
    if (!FcInit()) {
        return face;
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) {
        return face;
    }
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>(_language.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    FcLangSetDestroy(languages);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        return face;
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        face.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
            face.index = index;
        }
        FcLangSet* covered = nullptr;
        if (FcPatternGetLangSet(match, FC_LANG, 0, &covered) == FcResultMatch && covered) {
            coversLanguage = FcLangSetHasLang(covered, reinterpret_cast<const FcChar8*>(_language.c_str())) !=
                             FcLangDifferentLang;
        }
    }
    FcPatternDestroy(match);
    return face;
}

}  // namespace engine::render
