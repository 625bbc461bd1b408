#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The places where text may break into lines, by the strict Unicode line-breaking rules that suit
// Japanese and Chinese. One implementation a platform: ICU's line iterator on the desktop and in the
// tests, the browser's own segmenter in the web build.
namespace engine::render::line_break {

// Byte offsets, ascending, at which a line may break in one paragraph (no "\n" inside); the
// paragraph's end is always the last.
std::vector<size_t> ruleBreaks(std::string_view paragraph);
// Whether a line may not begin with `c`: closing punctuation, small kana, spaces, combining marks.
bool mayNotStartLine(char32_t c);
// Whether a line may not end with `c`: opening brackets.
bool mayNotEndLine(char32_t c);

}  // namespace engine::render::line_break
