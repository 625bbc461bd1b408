#pragma once

#include <string>

// The game's text table as the player state sees it: texts by key in the current language. The
// localization service implements it; the state asks at the moment it needs a text, so a language
// switch takes effect without any reload here.
class TextSource {
  public:
    virtual ~TextSource() = default;
    // The text under `key` with line breaks converted; an empty text when the key is absent.
    virtual std::string getString(const std::string& key) = 0;
};
