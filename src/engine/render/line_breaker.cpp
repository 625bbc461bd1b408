#include "engine/render/line_breaker.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>

namespace engine::render {

namespace {

// The places where a line may break in one paragraph (byte offsets from its start, ascending, the
// paragraph's end included), by the strict Unicode line-breaking rules.
std::vector<size_t> ruleBreaks(std::string_view paragraph) {
    std::vector<size_t> breaks;
    UErrorCode status = U_ZERO_ERROR;
    static thread_local std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createLineInstance(icu::Locale("ja@lb=strict"), status));
    if (!iterator) {
        breaks.push_back(paragraph.size());
        return breaks;
    }
    status = U_ZERO_ERROR;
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
    if (breaks.empty() || breaks.back() != paragraph.size()) {
        breaks.push_back(paragraph.size());
    }
    return breaks;
}

UChar32 codePointAt(std::string_view s, size_t at, size_t* next = nullptr) {
    int32_t i = static_cast<int32_t>(at);
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, static_cast<int32_t>(s.size()), c);
    if (next) {
        *next = static_cast<size_t>(i);
    }
    return c;
}

UChar32 codePointBefore(std::string_view s, size_t at) {
    int32_t i = static_cast<int32_t>(at);
    UChar32 c = 0;
    U8_PREV(reinterpret_cast<const uint8_t*>(s.data()), 0, i, c);
    return c;
}

bool mayNotStartLine(UChar32 c) {
    switch (u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) {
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

bool mayNotEndLine(UChar32 c) {
    return u_getIntPropertyValue(c, UCHAR_LINE_BREAK) == U_LB_OPEN_PUNCTUATION;
}

// Every place between two characters where a break keeps closing punctuation and opening brackets
// with their neighbours, merged with the rule breaks.
std::vector<size_t> anywhereBreaks(std::string_view paragraph, const std::vector<size_t>& rules) {
    std::vector<size_t> breaks;
    size_t rule = 0;
    size_t at = 0;
    while (at < paragraph.size()) {
        size_t next = at;
        codePointAt(paragraph, at, &next);
        at = next;
        while (rule < rules.size() && rules[rule] < at) {
            ++rule;
        }
        bool byRule = rule < rules.size() && rules[rule] == at;
        bool between = at < paragraph.size() && !mayNotStartLine(codePointAt(paragraph, at)) &&
                       !mayNotEndLine(codePointBefore(paragraph, at));
        if (byRule || between || at == paragraph.size()) {
            breaks.push_back(at);
        }
    }
    return breaks;
}

std::string_view trimTrailingSpaces(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

void breakParagraph(std::string_view paragraph, float maxWidth, const TextMeasure& measure,
                    bool breakAnywhere, std::vector<std::string>& lines) {
    if (maxWidth <= 0 || paragraph.empty() || measure(paragraph) <= maxWidth) {
        // A line that is not broken keeps its trailing spaces: they pad a right-anchored text.
        lines.emplace_back(paragraph);
        return;
    }
    std::vector<size_t> breaks = ruleBreaks(paragraph);
    if (breakAnywhere) {
        breaks = anywhereBreaks(paragraph, breaks);
    }
    size_t start = 0;
    size_t next = 0;
    while (start < paragraph.size()) {
        while (next < breaks.size() && breaks[next] <= start) {
            ++next;
        }
        size_t fit = start;
        for (size_t i = next; i < breaks.size(); ++i) {
            if (measure(trimTrailingSpaces(paragraph.substr(start, breaks[i] - start))) > maxWidth) {
                break;
            }
            fit = breaks[i];
        }
        if (fit == start) {
            // The next piece alone is too wide: split it between characters, at least one a line.
            size_t end = next < breaks.size() ? breaks[next] : paragraph.size();
            codePointAt(paragraph, start, &fit);
            while (fit < end) {
                size_t after = fit;
                codePointAt(paragraph, fit, &after);
                if (measure(paragraph.substr(start, after - start)) > maxWidth) {
                    break;
                }
                fit = after;
            }
        }
        lines.emplace_back(trimTrailingSpaces(paragraph.substr(start, fit - start)));
        start = fit;
    }
}

}  // namespace

std::vector<std::string> breakLines(std::string_view text, float maxWidth, const TextMeasure& measure,
                                    bool breakAnywhere) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.remove_suffix(1);
        }
        breakParagraph(paragraph, maxWidth, measure, breakAnywhere, lines);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace engine::render
