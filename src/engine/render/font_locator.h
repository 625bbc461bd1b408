#pragma once

#include <map>
#include <mutex>
#include <string>

namespace engine::render {

// A font file and the face to use inside it (a collection holds several).
struct FontFace {
    std::string path;
    int index = 0;
    bool operator==(const FontFace&) const = default;
};

// Finds the font file for a name: a font file among the assets ("fonts/logotypegothic.ttf", through
// the file service), or otherwise a system font family ("Roboto") matched by fontconfig to an installed
// font covering the system font language, so that a family that is not installed still gets a font
// with the right characters. Answers are remembered.
class FontLocator {
  public:
    static FontLocator& getInstance();
    // Installs `instance` (borrowed; it must outlive its use) in place of the built-in one; null goes
    // back to the built-in one.
    static void setInstance(FontLocator* instance);
    // Drops the installed and the built-in instance; the next getInstance makes a fresh one. For tests.
    static void resetInstance();

    // The language system fonts must cover, as a fontconfig language tag; "zh-tw" by default.
    void setSystemFontLanguage(const std::string& language);
    // The face for `name`; an empty path when nothing matches. A font file name that is not found is
    // reported as a missing font and then looked up as a family name; a family whose match does not
    // cover the system font language is reported as a missing font too.
    FontFace locate(const std::string& name);
    // Whether `name` names a font file rather than a family.
    static bool isFontFileName(const std::string& name);

  private:
    // The installed font fontconfig matches to `family` for the system font language, and whether it
    // covers that language.
    FontFace matchSystemFont(const std::string& family, bool& coversLanguage);

    std::mutex _mutex;
    std::string _language = "zh-tw";
    std::map<std::string, FontFace> _found;
};

}  // namespace engine::render
