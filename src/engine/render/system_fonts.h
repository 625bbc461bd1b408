#pragma once

#include <string>

#include "engine/render/font_locator.h"

namespace engine::render {

// The installed font that draws `family` with the characters of `language` (a fontconfig language
// tag such as "ja" or "zh-tw"): the nearest match when the family itself is not installed, an empty
// path when there is none. `coversLanguage` tells whether the font found has that language's
// characters. Fontconfig on the desktop; in the browser, the fonts shipped with the page.
FontFace findSystemFont(const std::string& family, const std::string& language, bool& coversLanguage);

}  // namespace engine::render
