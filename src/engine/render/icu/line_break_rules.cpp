/*
 * Finds where text may break into lines, from ICU's Unicode data. ruleBreaks walks a line iterator
 * with strict Japanese rules, and its list ends with the paragraph's size even when ICU fails to
 * start. The two predicates judge a single character by its line-break class, without its
 * neighbours.
 */
#include "engine/render/line_break_rules.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <memory>

namespace engine::render::line_break {

std::vector<size_t> ruleBreaks(std::string_view paragraph) {
    std::vector<size_t> breaks;
    UErrorCode status = U_ZERO_ERROR;
    // Built on a thread's first call and then reused; threads cannot share it because setText and
    // next change its state.
    static thread_local std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createLineInstance(icu::Locale("ja@lb=strict"), status));
    if (!iterator) {
        breaks.push_back(paragraph.size());
        return breaks;
    }
    status = U_ZERO_ERROR;
    // Over UTF-8 text the offsets count bytes: "あい" gives 3 and 6.
    UText* text = utext_openUTF8(nullptr, paragraph.data(), static_cast<int64_t>(paragraph.size()), &status);
    if (U_FAILURE(status)) {
        breaks.push_back(paragraph.size());
        return breaks;
    }
    iterator->setText(text, status);
    for (int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next()) {
        breaks.push_back(static_cast<size_t>(at));
    }
    utext_close(text);
    // An empty paragraph has no boundary after its start, so it yields just 0.
    if (breaks.empty() || breaks.back() != paragraph.size()) {
        breaks.push_back(paragraph.size());
    }
    return breaks;
}

bool mayNotStartLine(char32_t c) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK)) {
        case U_LB_CLOSE_PUNCTUATION:
        case U_LB_CLOSE_PARENTHESIS:
        case U_LB_EXCLAMATION:
        case U_LB_INFIX_NUMERIC:
        case U_LB_NONSTARTER:
        case U_LB_CONDITIONAL_JAPANESE_STARTER:
        case U_LB_SPACE:
        case U_LB_COMBINING_MARK:
        case U_LB_ZWJ:
            return true;
        default:
            return false;
    }
}

bool mayNotEndLine(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK) == U_LB_OPEN_PUNCTUATION;
}

}  // namespace engine::render::line_break
