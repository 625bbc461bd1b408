#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

// The width of a piece of text in pixels, as the font would draw it.
using TextMeasure = std::function<float(std::string_view utf8)>;

// Splits UTF-8 text into the lines to draw. "\n" always ends a line. When `maxWidth` is positive,
// lines are also broken so that none is wider, at the places the Unicode line-breaking rules allow
// (strict rules, which suit Japanese and Chinese: no line starts with closing punctuation such as
// 。、」） or small kana, none ends with an opening bracket); spaces at a break are dropped. A word
// wider than the line is split between characters. With `breakAnywhere`, every place between two
// characters may break (closing punctuation still stays on the line before).
std::vector<std::string> breakLines(std::string_view text, float maxWidth, const TextMeasure& measure,
                                    bool breakAnywhere = false);

}  // namespace engine::render
