/*
 * Asks Fontconfig for the installed font nearest to a family name and language. Fontconfig picks a
 * substitute when the family is missing, so a path in the result does not prove that the family
 * exists. `coversLanguage` tells separately whether the chosen font supports the language, and
 * stays false on every early return.
 */
#include "engine/render/system_fonts.h"

#include <fontconfig/fontconfig.h>

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig's configuration parser loses a few bytes once per process; that is not ours to fix, so
// the leak checker is told to pass over it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace engine::render {

FontFace findSystemFont(const std::string& family, const std::string& language, bool& coversLanguage) {
    FontFace face;
    coversLanguage = false;
    if (!FcInit()) {
        return face;
    }
    // The name is parsed as a pattern, so "Sans:bold" asks for a bold face too.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) {
        return face;
    }
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>(language.c_str()));
    // The pattern keeps its own copy of the set.
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    FcLangSetDestroy(languages);
    // FcFontMatch needs both substitutions done first.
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
        // `file` points into `match`, so it is copied before `match` is destroyed.
        face.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
            face.index = index;
        }
        FcLangSet* covered = nullptr;
        if (FcPatternGetLangSet(match, FC_LANG, 0, &covered) == FcResultMatch && covered) {
            // A font listing the language only for another territory still counts.
            coversLanguage = FcLangSetHasLang(covered, reinterpret_cast<const FcChar8*>(language.c_str())) !=
                             FcLangDifferentLang;
        }
    }
    FcPatternDestroy(match);
    return face;
}

}  // namespace engine::render
