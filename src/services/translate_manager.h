#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {
class Label;
}

// The text table, the localized sprite sheets and the label font of the player's language. The
// language is asked for each time it matters, so a switch takes effect at the next load.
class TranslateManager {
  public:
    // Language codes: 1 is traditional Chinese, every other code selects Japanese.
    static constexpr int LANGUAGE_ZH_TW = 1;
    static constexpr int LANGUAGE_JA = 9;

    // The singleton; the first call creates the player state too, because the language lives there.
    static TranslateManager* getInstance();
    // Installs `instance` (borrowed; it must outlive its use) in place of the built-in one; null goes
    // back to the built-in one.
    static void setInstance(TranslateManager* instance);
    // Drops the installed and the built-in instance; the next getInstance makes a fresh one. For tests.
    static void resetInstance();

    // A manager for `languageType()`, with its text table loaded. Tests construct their own.
    explicit TranslateManager(std::function<int()> languageType);

    // (Re)reads the text table of the current language; a missing file leaves an empty table.
    void load();
    // Swaps the localized sheets in the sprite-frame cache: both sheets of the other language out,
    // both of the current one in (sheet 0, then sheet 1).
    void loadImg();

    // The text under `key` with each backslash-n pair turned into a line break. An absent key answers
    // the key itself and is reported as a missing asset.
    std::string getString(std::string_view key) const;
    // A new label showing `text` in the language's font at `size` points; the caller places it.
    engine::Label* getLabel(const std::string& text, int size) const;
    std::string getFontName() const;
    // "zh-tw" or "ja": part of language-dependent file names.
    std::string getLocale() const;

    // The text table's file and the localized sheets of a language code.
    static std::string textTableFile(int languageType);
    static std::string sheetFile(int languageType, int index);

  private:
    bool isChinese() const { return _languageType() == LANGUAGE_ZH_TW; }

    std::function<int()> _languageType;
    std::map<std::string, std::string, std::less<>> _table;
};
