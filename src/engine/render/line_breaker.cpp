#include "engine/render/line_breaker.h"

#include <algorithm>

#include "engine/base/utf8.h"
#include "engine/render/line_break_rules.h"

namespace engine::render {

namespace {

using line_break::mayNotEndLine;
using line_break::mayNotStartLine;
using line_break::ruleBreaks;

// An ill-formed byte counts as a character that any line may start or end with.
constexpr char32_t REPLACEMENT = 0xFFFD;

char32_t codePointAt(std::string_view s, size_t at, size_t* next = nullptr) {
    const int32_t c = utf8::next(s, at);
    if (next) {
        *next = at;
    }
    return c < 0 ? REPLACEMENT : static_cast<char32_t>(c);
}

char32_t codePointBefore(std::string_view s, size_t at) {
    const int32_t c = utf8::previous(s, at);
    return c < 0 ? REPLACEMENT : static_cast<char32_t>(c);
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

// An offset past which no piece from `start` fits: the end of a prefix of the paragraph, trailing
// spaces dropped, that is already wider than `maxWidth`, or the paragraph's end when the rest fits.
// Prefixes of 1, 2, 4... characters are measured, so the cost follows the length of one line and not
// that of the rest of the paragraph.
size_t pastWidth(std::string_view paragraph, size_t start, float maxWidth, const TextMeasure& measure) {
    size_t at = start;
    size_t characters = 0;
    for (size_t wanted = 1;; wanted *= 2) {
        while (characters < wanted && at < paragraph.size()) {
            codePointAt(paragraph, at, &at);
            ++characters;
        }
        if (at >= paragraph.size() ||
            measure(trimTrailingSpaces(paragraph.substr(start, at - start))) > maxWidth) {
            return at;
        }
    }
}

// The last of `candidates` (ascending ends of pieces that begin at `start`) for which `fits` holds,
// given that it holds for a first run of them and for none after; `candidates.size()` when it holds
// for none.
template <typename Fits>
size_t lastFitting(const std::vector<size_t>& candidates, Fits fits) {
    size_t low = 0;
    size_t high = candidates.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (fits(candidates[middle])) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low == 0 ? candidates.size() : low - 1;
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
    // A piece is no narrower than any piece it begins with, so the widest fitting piece is searched
    // for by halves among the few places before the line is certainly full: the work grows with the
    // length of the text, not with its square.
    size_t start = 0;
    size_t next = 0;
    std::vector<size_t> candidates;
    while (start < paragraph.size()) {
        while (next < breaks.size() && breaks[next] <= start) {
            ++next;
        }
        const size_t limit = pastWidth(paragraph, start, maxWidth, measure);
        candidates.clear();
        for (size_t i = next; i < breaks.size() && breaks[i] <= limit; ++i) {
            candidates.push_back(breaks[i]);
        }
        size_t fit = start;
        const size_t found = lastFitting(candidates, [&](size_t end) {
            return measure(trimTrailingSpaces(paragraph.substr(start, end - start))) <= maxWidth;
        });
        if (found < candidates.size()) {
            fit = candidates[found];
        } else {
            // The next piece alone is too wide: split it between characters, at least one a line.
            const size_t end = std::min(next < breaks.size() ? breaks[next] : paragraph.size(), limit);
            codePointAt(paragraph, start, &fit);
            candidates.clear();
            for (size_t at = fit; at < end;) {
                codePointAt(paragraph, at, &at);
                candidates.push_back(at);
            }
            const size_t longer = lastFitting(candidates, [&](size_t after) {
                return measure(paragraph.substr(start, after - start)) <= maxWidth;
            });
            if (longer < candidates.size()) {
                fit = candidates[longer];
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
