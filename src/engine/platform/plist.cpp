/*
 * Reads XML property lists into PlistValue trees and writes such trees back as XML. Parsing runs a
 * fixed chain over the raw text (size, byte order mark, UTF-8, refused characters, nesting) before
 * pugixml builds a DOM, which Reader then turns into values recursively. Later steps lean on
 * earlier ones, so their order matters. Writing walks the tree once, using the counterparts of the
 * reading helpers for reals, dates, base64 and escapes, so that what is written can be read back.
 * The file functions at the end add reading from and writing to disk.
 */
#include "engine/platform/plist.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/compiler_warnings.h"
#include "engine/platform/file_io.h"

namespace engine::platform {

namespace {

// Reals in the shortest text that reads back to the same value, and read from that text. The C++
// library's floating-point conversions where it has them; where it has not (the browser build's),
// the C library's, held to the same rules: plain decimal or inf/infinity/nan, no hexadecimal, no
// leading space, and a value out of range reads as 0, as the C++ conversion leaves it.
#if defined(__cpp_lib_to_chars)
std::from_chars_result readReal(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

// Neither version ends the text with a NUL; the caller must take the length from the returned
// pointer.
std::to_chars_result writeReal(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
#else
std::from_chars_result readReal(const char* first, const char* last, double& value) {
    // strtod needs a terminated string, and the range handed in is a slice of a longer text, so it
    // is copied first.
    const std::string text(first, last);
    // A leading minus is skipped for the checks below but stays in the text that strtod reads. A
    // leading plus is refused here, as from_chars refuses it; Reader strips one beforehand.
    size_t at = text.empty() || text[0] != '-' ? 0 : 1;
    std::string word;
    for (size_t i = at; i < text.size(); ++i) {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    const bool named = word == "inf" || word == "infinity" || word == "nan";
    // The first character after the sign must be a digit or a point. That also keeps the text[i -
    // 1] below in range, since a sign can then not be the first character examined.
    bool decimal =
        at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.');
    for (size_t i = at; decimal && i < text.size(); ++i) {
        const char c = text[i];
        // A list of permitted characters rather than a full grammar: it stops "0x10" at the x,
        // which strtod would take as hexadecimal. Malformed mixes such as "1.2.3" pass here, but
        // strtod stops early at the second point and the caller sees that the end was not reached.
        decimal = std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' ||
                  ((c == '-' || c == '+') && (text[i - 1] == 'e' || text[i - 1] == 'E'));
    }
    if (!named && !decimal) {
        return {first, std::errc::invalid_argument};
    }
    // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
    // otherwise be taken for this call's.
    errno = 0;
    char* end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    // Carries the stopping place in the copy over to the caller's range, which is what the caller
    // compares with its own end.
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && !named) {
        // `value` is left as the caller set it, which is how a number out of range comes out as 0.
        return {stop, std::errc::result_out_of_range};
    }
    value = read;
    return {stop, std::errc()};
}

std::to_chars_result writeReal(char* first, char* last, double value) {
    char buffer[64];
    // Tries more and more significant digits until the text reads back to the same double: 0.1 is
    // done at one digit, a third needs sixteen. Seventeen are enough for any finite double, so the
    // last round needs no fallback. NaN equals nothing, itself included, and is handled by
    // appendReal before it gets here.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    const size_t length = std::strlen(buffer);
    if (length > static_cast<size_t>(last - first)) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, buffer, length);
    return {first + length, std::errc()};
}
#endif

// What the const accessors return by reference when a value holds another type. They live at
// namespace scope because the reference outlasts the call.
const std::string EMPTY_STRING;
const PlistValue::Data EMPTY_DATA;
const PlistValue::Array EMPTY_ARRAY;
const PlistValue::Dict EMPTY_DICT;

// Offset of the first character the document may not hold, or npos, with what it is: a NUL, as a byte
// or as a character reference ("&#0;", "&#x0;"), or a reference to no Unicode character (a surrogate,
// or beyond U+10FFFF). XML has no such characters; the reader would cut a string at a NUL, and turn
// the others into bytes that are no UTF-8, which could then not be written and read back.
size_t findRefusedCharacter(std::string_view s, const char*& what) {
    // The first raw NUL bounds the search for references below, so whichever of the two comes
    // first in the text is the one reported. The scan looks at raw text and does not skip comments
    // or CDATA, so "&#0;" is refused there too.
    size_t found = s.find('\0');
    what = "a NUL character";
    for (size_t at = s.find("&#"); at != std::string_view::npos && at < found; at = s.find("&#", at + 2)) {
        size_t i = at + 2;
        int base = 10;
        if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
            base = 16;
            ++i;
        }
        const size_t digits = i;
        // Capped after each digit, so the product with the base stays far below 32 bits: at most
        // 0x110000 * 16 + 15.
        uint32_t code = 0;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            int digit = c >= '0' && c <= '9' ? c - '0' : -1;
            if (base == 16 && digit < 0) {
                digit = c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            }
            if (digit < 0) {
                break;
            }
            // Held just past the last code point, so that any longer number stays out of range.
            code = std::min<uint32_t>(code * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit),
                                      0x110000);
        }
        // Without digits or a closing semicolon this is no complete character reference; it is
        // passed over here and left to the XML parser.
        if (i == digits || i >= s.size() || s[i] != ';') {
            continue;
        }
        if (code == 0) {
            what = "a NUL character";
            return at;
        }
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            what = "a character reference to no Unicode character";
            return at;
        }
    }
    return found;
}

// 1-based line of a byte offset, for error messages.
int lineOf(std::string_view text, ptrdiff_t offset) {
    if (offset < 0) {
        return 0;
    }
    // An offset past the end counts as the end, so the loop cannot run off the text. The count
    // starts from the beginning each time, which is acceptable because it is done for error
    // messages.
    size_t end = std::min(static_cast<size_t>(offset), text.size());
    int line = 1;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
        }
    }
    return line;
}

// Offset of the first byte that is not part of well-formed UTF-8, or npos.
size_t findInvalidUtf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte fixes the sequence length, the smallest code point that length may encode,
        // and the first bits of the code. E2 82 AC: length 3, code 0x02, then 0x82, then 0x20AC,
        // which is above the minimum of 0x800 and accepted.
        size_t length;
        uint32_t min;
        uint32_t code;
        if ((c & 0xE0) == 0xC0) {
            length = 2, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, code = c & 0x07;
        } else {
            // A continuation byte with no lead byte before it, or F8 and above, which start no
            // UTF-8 sequence.
            return i;
        }
        // The sequence is cut off by the end of the text; checked first so that the loop below
        // does not read beyond it.
        if (i + length > n) {
            return i;
        }
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) {
                return i;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms (C0 80 decodes to 0, below the minimum of 0x80 for two bytes),
        // values beyond Unicode, and surrogates such as ED A0 80, which decodes to 0xD800.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

// Element nesting depth of the document, found without building anything, so that a hostile document
// is refused before the XML parser or our own conversion could recurse into it. Comments, CDATA
// sections, processing instructions, declarations and quoted attribute values are skipped the way the
// XML parser skips them. Returns false (with `where`) as soon as the depth exceeds `limit`.
bool nestingWithin(std::string_view s, int limit, size_t& where) {
    int depth = 0;
    size_t i = 0;
    const size_t n = s.size();
    // An unterminated construct yields the end of the text, which ends the scan without an error;
    // the XML parser is the one to report it.
    auto skipPast = [&](std::string_view terminator, size_t from) {
        size_t found = s.find(terminator, from);
        return found == std::string_view::npos ? n : found + terminator.size();
    };
    while (i < n) {
        size_t open = s.find('<', i);
        if (open == std::string_view::npos) {
            break;
        }
        std::string_view rest = s.substr(open);
        if (rest.starts_with("<!--")) {
            // The search starts behind the opening four characters, so that the dashes of "<!-->"
            // are not taken for the closing ones.
            i = skipPast("-->", open + 4);
        } else if (rest.starts_with("<![CDATA[")) {
            i = skipPast("]]>", open + 9);
        } else if (rest.starts_with("<?")) {
            i = skipPast("?>", open + 2);
        } else if (rest.starts_with("<!")) {
            // A declaration; an internal subset in brackets may hold '>' of its own.
            size_t k = open + 2;
            int brackets = 0;
            char quote = 0;
            for (; k < n; ++k) {
                char c = s[k];
                if (quote) {
                    // Only the same quote character closes a quoted part, so an apostrophe within
                    // double quotes changes nothing.
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    ++brackets;
                } else if (c == ']') {
                    --brackets;
                } else if (c == '>' && brackets <= 0) {
                    break;
                }
            }
            i = k + 1;
        } else if (rest.starts_with("</")) {
            // Names are not compared with those of the open tags; a mismatch is for the XML parser
            // to report.
            --depth;
            i = skipPast(">", open + 2);
        } else {
            size_t k = open + 1;
            char quote = 0;
            for (; k < n; ++k) {
                char c = s[k];
                if (quote) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            // "<a/>" opens nothing and leaves the depth alone, so an empty element just beyond the
            // limit passes here; Reader::read counts it. In "<a b='/'>" the character before the
            // bracket is the quote, so the tag rightly counts as open.
            bool selfClosing = k < n && k > open + 1 && s[k - 1] == '/';
            if (!selfClosing) {
                ++depth;
                if (depth > limit) {
                    where = open;
                    return false;
                }
            }
            i = k + 1;
        }
    }
    return true;
}

// The four characters XML counts as white space. Unlike std::isspace, this does not depend on the
// locale and leaves out vertical tab and form feed.
bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isXmlSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isXmlSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so that the leap day falls at the end of a year and does not
    // shift the months before it. January and February therefore belong to the year before:
    // 1970-01-01 is worked out in year 1969.
    y -= m <= 2;
    // Integer division rounds toward zero; subtracting 399 first makes it round down for negative
    // years. January and February of year 0 need this, as they become year -1, which is era -1,
    // year 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days before the month, counted from March, plus the day. For 1 January the month index is
    // 10, giving (1530 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days, and 719468 is the number of days from 0000-03-01 to
    // 1970-01-01. For 1970-01-01: era 4 gives 584388, the day of the era is 135080, the sum is
    // 719468 and the result 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    // Rounds down for negative day counts as well, as daysFromCivil does for years, so that the
    // day of the era stays between 0 and 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out of the day count before dividing by 365. Day 135080 of an era:
    // 135080 - 92 + 3 - 0 = 134991, divided by 365 gives year 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // Back from years that start in March to calendar years: January and February move on to the
    // next one.
    y += m <= 2;
}

// Takes digits only, so no sign or space slips into a date field, and refuses an empty field.
// There is no overflow check: callers pass at most four digits.
bool parseDigits(std::string_view s, int& out) {
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        out = out * 10 + (c - '0');
    }
    return !s.empty();
}

// "yyyy-mm-ddThh:mm:ssZ", UTC, years 0000-9999.
bool parseDate(std::string_view s, int64_t& out) {
    // The length is tested first, which makes the fixed positions and the substr calls below
    // valid.
    if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' ||
        s[19] != 'Z') {
        return false;
    }
    int y, mo, d, h, mi, se;
    if (!parseDigits(s.substr(0, 4), y) || !parseDigits(s.substr(5, 2), mo) ||
        !parseDigits(s.substr(8, 2), d) || !parseDigits(s.substr(11, 2), h) ||
        !parseDigits(s.substr(14, 2), mi) || !parseDigits(s.substr(17, 2), se)) {
        return false;
    }
    // February has 29 here; the leap year test below refuses the 29th where the year has none.
    static const int DAYS_IN_MONTH[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it is used as an index; the order of these conditions matters.
    // Leap seconds (":60") are refused.
    if (mo < 1 || mo > 12 || d < 1 || d > DAYS_IN_MONTH[mo - 1] || h > 23 || mi > 59 || se > 59) {
        return false;
    }
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (mo == 2 && d == 29 && !leap) {
        return false;
    }
    out = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 +
          se;
    return true;
}

std::string formatDate(int64_t unixSeconds) {
    int64_t days = unixSeconds / 86400;
    int64_t rem = unixSeconds % 86400;
    // Division rounds toward zero, so times before 1970 are moved to the day below. For -1: day 0
    // and remainder -1 become day -1 and 86399, that is 1969-12-31T23:59:59Z.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(y), m, d,
                  static_cast<int>(rem / 3600), static_cast<int>(rem / 60 % 60), static_cast<int>(rem % 60));
    return buffer;
}

const char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of BASE64_ALPHABET: the value 0 to 63 of a character, or -1 for one outside it.
// Padding also gives -1, so decodeBase64 must deal with '=' before calling this.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Standard base64 with padding; white space anywhere is ignored.
bool decodeBase64(std::string_view s, PlistValue::Data& out) {
    // Bytes are appended as they are decoded, so after a failure `out` holds the part read so far
    // and must not be used.
    out.clear();
    uint32_t buffer = 0;
    int bits = 0;
    int padding = 0;
    size_t symbols = 0;
    for (char c : s) {
        if (isXmlSpace(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        int digit = base64Digit(c);
        // Once padding has begun no further digit may follow, which also rules out two encoded
        // texts joined together, such as "TQ==TQ==".
        if (digit < 0 || padding > 0) {
            return false;
        }
        ++symbols;
        buffer = (buffer << 6) | static_cast<uint32_t>(digit);
        bits += 6;
        // Six bits come in per character and a byte goes out whenever eight are there. "TQ==": 19,
        // then 19 * 64 + 16 = 1232 with 12 bits; shifted right by 4 that is 77, the letter M, and
        // the 4 bits left over are 0.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(buffer >> bits));
            // Keeps just the bits not yet written out, so the buffer stays small however long the
            // input is, and the final test can look at the leftovers.
            buffer &= (1u << bits) - 1;
        }
    }
    // Characters must come in fours, padding included, with at most two '='. Leftover bits must be
    // zero, so "TR==" is refused although it would give the same byte as "TQ=="; each byte
    // sequence thus has one accepted spelling, white space aside. Empty text is valid and gives no
    // bytes.
    return symbols % 4 == 0 && padding <= 2 && buffer == 0;
}

std::string encodeBase64(const PlistValue::Data& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for fewer than two bytes.
    for (; i + 2 < data.size(); i += 3) {
        uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += BASE64_ALPHABET[v >> 18];
        out += BASE64_ALPHABET[(v >> 12) & 63];
        out += BASE64_ALPHABET[(v >> 6) & 63];
        out += BASE64_ALPHABET[v & 63];
    }
    // One byte is left: its 8 bits fill two characters, the second padded with zero bits, and two
    // '=' complete the four. The letter M, 77, gives 19 and 16, "TQ==".
    if (i + 1 == data.size()) {
        uint32_t v = data[i] << 16;
        out += BASE64_ALPHABET[v >> 18];
        out += BASE64_ALPHABET[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == data.size()) {
        uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
        out += BASE64_ALPHABET[v >> 18];
        out += BASE64_ALPHABET[(v >> 12) & 63];
        out += BASE64_ALPHABET[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Turns the checked DOM into values. Depth was bounded before the DOM was built; the explicit depth
// argument keeps this function safe on its own as well.
class Reader {
  public:
    // Holds a view, not a copy: the text must outlive the Reader, and must be the very text
    // pugixml parsed, or the line numbers in errors would be wrong.
    explicit Reader(std::string_view xml) : _xml(xml) {}

    const std::string& error() const { return _error; }

    // Converts one element and, through itself and readDict, all that lies below it. `out` is
    // assigned only once the element has been read completely, so a failure leaves it as it was.
    // `depth` is 1 for the outermost value and grows by one for each container around it.
    bool read(const pugi::xml_node& node, int depth, PlistValue& out) {
        if (depth > PLIST_MAX_DEPTH) {
            return fail(node, "nesting deeper than " + std::to_string(PLIST_MAX_DEPTH));
        }
        std::string_view name = node.name();
        if (name == "dict") {
            return readDict(node, depth, out);
        }
        if (name == "array") {
            PlistValue::Array array;
            for (pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element) {
                    if (!isIgnorable(child)) {
                        return fail(child, "text inside <array>");
                    }
                    continue;
                }
                PlistValue item;
                if (!read(child, depth + 1, item)) {
                    return false;
                }
                array.push_back(std::move(item));
            }
            out = PlistValue(std::move(array));
            return true;
        }
        if (name == "true" || name == "false") {
            // Any child counts, even a lone space between the tags, which the parse flags in
            // parsePlist keep as a text node.
            if (node.first_child()) {
                // GCC 12 takes this join for an overlapping copy (see compiler_warnings.h).
                COINKEEP_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
                return fail(node, "<" + std::string(name) + "/> must be empty");
                COINKEEP_GCC12_RESTRICT_FALSE_POSITIVE_END
            }
            out = PlistValue(name == "true");
            return true;
        }
        std::string text;
        // From here on the element must be a leaf, so its text is gathered before the name is
        // looked at further. An unknown element that has child elements is therefore reported for
        // its child, not for its name.
        if (!textOf(node, text)) {
            return false;
        }
        if (name == "string") {
            // Not trimmed, unlike numbers and dates: white space in a string is part of its value.
            out = PlistValue(std::move(text));
            return true;
        }
        if (name == "integer") {
            std::string_view digits = trim(text);
            // from_chars accepts no plus sign, so one is dropped. The test of the next character
            // keeps "+-5" from being read as -5, and a lone "+" is left in place to fail as no
            // number.
            if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') {
                digits.remove_prefix(1);
            }
            int64_t value = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // The whole text must have been consumed; otherwise "12abc" would pass as 12.
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
                return fail(node, ec == std::errc::result_out_of_range
                                      ? "integer '" + text + "' does not fit in 64 bits"
                                      : "integer '" + text + "' is not a number");
            }
            out = PlistValue(value);
            return true;
        }
        if (name == "real") {
            std::string_view digits = trim(text);
            // The same plus rule as for integers. It is also what lets the "+infinity" written by
            // appendReal be read back.
            if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') {
                digits.remove_prefix(1);
            }
            double value = 0;
            auto [end, ec] = readReal(digits.data(), digits.data() + digits.size(), value);
            // Being out of range is no error for a real, unlike for an integer: "1e999" leaves
            // `value` at the 0 it was given above.
            if (digits.empty() || end != digits.data() + digits.size() ||
                (ec != std::errc() && ec != std::errc::result_out_of_range)) {
                return fail(node, "real '" + text + "' is not a number");
            }
            out = PlistValue(value);
            return true;
        }
        if (name == "date") {
            int64_t seconds = 0;
            if (!parseDate(trim(text), seconds)) {
                return fail(node, "date '" + text + "' is not yyyy-mm-ddThh:mm:ssZ");
            }
            out = PlistValue(PlistValue::Date{seconds});
            return true;
        }
        if (name == "data") {
            PlistValue::Data bytes;
            // Passed untrimmed, since decodeBase64 skips white space itself, between characters as
            // well as around them.
            if (!decodeBase64(text, bytes)) {
                return fail(node, "<data> is not valid base64");
            }
            out = PlistValue(std::move(bytes));
            return true;
        }
        return fail(node, "unknown element <" + std::string(name) + ">");
    }

    bool fail(const pugi::xml_node& node, const std::string& message) {
        // Keeps the first message. Always returning false lets callers report and give up in one
        // statement, while the levels above just pass the false on.
        if (_error.empty()) {
            _error = "line " + std::to_string(lineOf(_xml, node.offset_debug())) + ": " + message;
        }
        return false;
    }

  private:
    static bool isIgnorable(const pugi::xml_node& node) {
        switch (node.type()) {
            case pugi::node_comment:
            case pugi::node_pi:
                return true;
            case pugi::node_pcdata:
                return trim(node.value()).empty();
            // CDATA lands here, so a CDATA section directly inside a container is refused even if
            // it holds nothing but spaces.
            default:
                return false;
        }
    }

    // The text of a leaf element: its character data and CDATA sections joined; no child elements.
    bool textOf(const pugi::xml_node& node, std::string& out) {
        for (pugi::xml_node child : node.children()) {
            switch (child.type()) {
                case pugi::node_pcdata:
                case pugi::node_cdata:
                    // Appends rather than assigns, because a leaf may hold several pieces, for
                    // instance text on both sides of a CDATA section. Callers must therefore pass
                    // in an empty string.
                    out += child.value();
                    break;
                case pugi::node_comment:
                case pugi::node_pi:
                    break;
                default:
                    return fail(child, "element inside <" + std::string(node.name()) + ">");
            }
        }
        return true;
    }

    bool readDict(const pugi::xml_node& node, int depth, PlistValue& out) {
        PlistValue::Dict dict;
        // The state of the loop: empty while a <key> is expected, set while that key waits for its
        // value. The node itself is kept so that a key without a value is reported at its own
        // line.
        pugi::xml_node pendingKey;
        std::string key;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) {
                if (!isIgnorable(child)) {
                    return fail(child, "text inside <dict>");
                }
                continue;
            }
            if (!pendingKey) {
                if (std::string_view(child.name()) != "key") {
                    // GCC 12 takes this join for an overlapping copy (see compiler_warnings.h).
                    COINKEEP_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
                    return fail(child, "<" + std::string(child.name()) + "> in <dict> where a <key> belongs");
                    COINKEEP_GCC12_RESTRICT_FALSE_POSITIVE_END
                }
                // textOf appends, so the previous key has to be cleared away first.
                key.clear();
                if (!textOf(child, key)) {
                    return false;
                }
                // Checked before the value is read. emplace below would silently keep the first
                // entry, so a repeated key would otherwise go unnoticed.
                if (dict.count(key)) {
                    return fail(child, "duplicate key '" + key + "'");
                }
                pendingKey = child;
                continue;
            }
            // Two keys in a row: the error belongs to the first, whose value is absent, not to the
            // one just met.
            if (std::string_view(child.name()) == "key") {
                return fail(pendingKey, "key '" + key + "' has no value");
            }
            PlistValue value;
            if (!read(child, depth + 1, value)) {
                return false;
            }
            dict.emplace(key, std::move(value));
            pendingKey = pugi::xml_node();
        }
        // The dictionary ended right after a key.
        if (pendingKey) {
            return fail(pendingKey, "key '" + key + "' has no value");
        }
        out = PlistValue(std::move(dict));
        return true;
    }

    std::string_view _xml;
    std::string _error;
};

// For text between tags, where quotes need no escaping; it would not do for attribute values.
// Escaping '>' keeps "]]>" from appearing in the text, where XML forbids it.
void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                // A raw CR would be turned into a line feed by any XML reader.
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
}

void appendReal(std::string& out, double value) {
    // NaN and the infinities are spelled out here so that the wording does not depend on the
    // conversion in use, and because the fallback writeReal finds its precision by a comparison
    // NaN never passes.
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "+infinity" : "-infinity";
        return;
    }
    // Ample room: the shortest form of a double takes at most 24 characters, as in
    // "-1.7976931348623157e+308".
    char buffer[64];
    auto [end, ec] = writeReal(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// Writes one value at the current position. The caller has already indented the line and adds the
// line break afterwards; `indent` is the level of this value's own line, used to align the closing
// tag. Text of leaf elements is written without added white space, which in a string would become
// part of the value.
void write(std::string& out, const PlistValue& value, int indent) {
    auto pad = [&](int level) { out.append(static_cast<size_t>(level), '\t'); };
    switch (value.type()) {
        case PlistValue::Type::String:
            out += "<string>";
            appendEscaped(out, value.asString());
            out += "</string>";
            break;
        case PlistValue::Type::Integer:
            out += "<integer>";
            out += std::to_string(value.asInteger());
            out += "</integer>";
            break;
        case PlistValue::Type::Real:
            out += "<real>";
            appendReal(out, value.asReal());
            out += "</real>";
            break;
        case PlistValue::Type::Boolean:
            out += value.asBool() ? "<true/>" : "<false/>";
            break;
        case PlistValue::Type::Date:
            out += "<date>";
            out += formatDate(value.asDate().unixSeconds);
            out += "</date>";
            break;
        case PlistValue::Type::Data:
            out += "<data>";
            out += encodeBase64(value.asData());
            out += "</data>";
            break;
        case PlistValue::Type::Array:
            // An empty array gets the short form, which Reader reads as an array without children.
            if (value.asArray().empty()) {
                out += "<array/>";
                break;
            }
            out += "<array>\n";
            for (const PlistValue& item : value.asArray()) {
                pad(indent + 1);
                write(out, item, indent + 1);
                out += '\n';
            }
            pad(indent);
            out += "</array>";
            break;
        case PlistValue::Type::Dict:
            if (value.asDict().empty()) {
                out += "<dict/>";
                break;
            }
            out += "<dict>\n";
            for (const auto& [key, item] : value.asDict()) {
                pad(indent + 1);
                out += "<key>";
                appendEscaped(out, key);
                out += "</key>\n";
                pad(indent + 1);
                write(out, item, indent + 1);
                out += '\n';
            }
            pad(indent);
            out += "</dict>";
            break;
    }
}

}  // namespace

const std::string& PlistValue::asString() const {
    const auto* value = std::get_if<std::string>(&_value);
    return value ? *value : EMPTY_STRING;
}

// Converts between the two number types but no others: a boolean or a numeric string gives 0.
int64_t PlistValue::asInteger() const {
    if (const auto* value = std::get_if<int64_t>(&_value)) {
        return *value;
    }
    if (const auto* value = std::get_if<double>(&_value)) {
        // Saturating truncation: NaN is 0, values beyond the range stop at its ends.
        if (std::isnan(*value)) {
            return 0;
        }
        // The bound is 2^63, which a double holds exactly while INT64_MAX it does not. Converting
        // a double outside the range of int64_t is undefined, so both ends are cut off before the
        // cast. Within range the fraction is dropped: 2.9 gives 2 and -2.9 gives -2.
        if (*value >= 9223372036854775808.0) {
            return INT64_MAX;
        }
        if (*value <= -9223372036854775808.0) {
            return INT64_MIN;
        }
        return static_cast<int64_t>(*value);
    }
    return 0;
}

double PlistValue::asReal() const {
    if (const auto* value = std::get_if<double>(&_value)) {
        return *value;
    }
    if (const auto* value = std::get_if<int64_t>(&_value)) {
        // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(*value);
    }
    return 0.0;
}

// No conversion from numbers: the integer 1 gives false, just as a missing boolean would.
bool PlistValue::asBool() const {
    const auto* value = std::get_if<bool>(&_value);
    return value ? *value : false;
}

PlistValue::Date PlistValue::asDate() const {
    const auto* value = std::get_if<Date>(&_value);
    return value ? *value : Date{};
}

const PlistValue::Data& PlistValue::asData() const {
    const auto* value = std::get_if<Data>(&_value);
    return value ? *value : EMPTY_DATA;
}

const PlistValue::Array& PlistValue::asArray() const {
    const auto* value = std::get_if<Array>(&_value);
    return value ? *value : EMPTY_ARRAY;
}

const PlistValue::Dict& PlistValue::asDict() const {
    const auto* value = std::get_if<Dict>(&_value);
    return value ? *value : EMPTY_DICT;
}

// Unlike the const overload, this one changes the value: whatever else it held is dropped and
// replaced by an empty array, ready to be filled. Which overload runs depends on the constness of
// the object, so code that only wants to look should go through a const reference.
PlistValue::Array& PlistValue::asArray() {
    if (!isArray()) {
        _value = Array();
    }
    return std::get<Array>(_value);
}

// As with the array, a value of another type is discarded and becomes an empty dictionary.
PlistValue::Dict& PlistValue::asDict() {
    if (!isDict()) {
        _value = Dict();
    }
    return std::get<Dict>(_value);
}

// Gives nullptr both for a missing key and for a value that is no dictionary. The pointer leads
// into this value's own dictionary, so it must not be used after the entry is removed or the value
// is replaced.
const PlistValue* PlistValue::find(std::string_view key) const {
    const auto* dict = std::get_if<Dict>(&_value);
    if (!dict) {
        return nullptr;
    }
    auto found = dict->find(std::string(key));
    return found == dict->end() ? nullptr : &found->second;
}

bool parsePlist(std::string_view xml, PlistValue& out, std::string& error) {
    error.clear();
    // Comes first, so that an oversized document costs no scan at all.
    if (xml.size() > PLIST_MAX_BYTES) {
        error = "document of " + std::to_string(xml.size()) + " bytes is larger than the limit of " +
                std::to_string(PLIST_MAX_BYTES);
        return false;
    }
    if (xml.starts_with("\xEF\xBB\xBF")) {
        // From here on offsets count from behind the mark. All later steps share this shortened
        // view, so their offsets agree, and the line numbers are not affected.
        xml.remove_prefix(3);
    }
    if (size_t bad = findInvalidUtf8(xml); bad != std::string_view::npos) {
        error = "line " + std::to_string(lineOf(xml, static_cast<ptrdiff_t>(bad))) + ": invalid UTF-8";
        return false;
    }
    const char* refused = nullptr;
    if (size_t at = findRefusedCharacter(xml, refused); at != std::string_view::npos) {
        error = "line " + std::to_string(lineOf(xml, static_cast<ptrdiff_t>(at))) + ": " + refused;
        return false;
    }
    // The plist element and the containers inside it.
    size_t tooDeep = 0;
    // With <plist> as element level 1, a value at Reader depth d lies at level d + 1. This bound
    // is thus one level wider than Reader's, which draws the exact line; this one stops the far
    // deeper documents before any DOM is built.
    if (!nestingWithin(xml, PLIST_MAX_DEPTH + 2, tooDeep)) {
        error = "line " + std::to_string(lineOf(xml, static_cast<ptrdiff_t>(tooDeep))) +
                ": nesting deeper than " + std::to_string(PLIST_MAX_DEPTH);
        return false;
    }
    pugi::xml_document document;
    // parse_ws_pcdata_single keeps white space that is an element's sole content, so "<string>
    // </string>" stays one space instead of becoming empty. The encoding is stated so that pugixml
    // does not guess one, and so that its offsets match the bytes checked above.
    pugi::xml_parse_result result = document.load_buffer(
        xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    if (!result) {
        error = "line " + std::to_string(lineOf(xml, result.offset)) + ": " + result.description();
        return false;
    }
    pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "plist") {
        error = "the root element is <" + std::string(root.name()) + ">, not <plist>";
        return false;
    }
    Reader reader(xml);
    pugi::xml_node valueNode;
    // Requires exactly one value element under <plist>; white space around it is passed over.
    for (pugi::xml_node child : root.children()) {
        if (child.type() == pugi::node_element) {
            if (valueNode) {
                reader.fail(child, "<plist> holds more than one value");
                error = reader.error();
                return false;
            }
            valueNode = child;
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            if (!trim(child.value()).empty()) {
                reader.fail(child, "text inside <plist>");
                error = reader.error();
                return false;
            }
        }
    }
    if (!valueNode) {
        error = "<plist> holds no value";
        return false;
    }
    // Built in a local, so `out` keeps its old content on every failure.
    PlistValue value;
    if (!reader.read(valueNode, 1, value)) {
        error = reader.error();
        return false;
    }
    out = std::move(value);
    return true;
}

std::string serializePlist(const PlistValue& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    // Depth is not checked on writing: a tree nested deeper than PLIST_MAX_DEPTH is written, but
    // parsePlist will refuse the result.
    write(out, root, 0);
    out += "\n</plist>\n";
    return out;
}

bool loadPlistFile(const std::string& path, PlistValue& out, std::string& error, size_t maxBytes) {
    std::string text;
    // `maxBytes` can lower the limit but not raise it above PLIST_MAX_BYTES.
    switch (readRegularFile(path, std::min(maxBytes, PLIST_MAX_BYTES), text, error)) {
        case ReadResult::Read:
            break;
        case ReadResult::Missing:
            error = "cannot open " + path + ": no such file";
            return false;
        // No message is added here; `error` stays as readRegularFile left it.
        case ReadResult::Failed:
            return false;
    }
    if (!parsePlist(text, out, error)) {
        // parsePlist knows only the text, so the path is put in front of its message here.
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool savePlistFile(const std::string& path, const PlistValue& root, std::string& error) {
    // The whole document is built in memory before the file is touched.
    return writeFileAtomically(path, serializePlist(root), error);
}

}  // namespace engine::platform
