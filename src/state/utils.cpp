/*
 * Turns numbers, durations and Unix times into the texts the game shows, and fills values into
 * texts. The integer form of formatNumber does the grouping; the decimal form puts one digit
 * behind it, and formatRate shortens that result. The date methods share one local-time helper.
 * Nothing here keeps state between calls.
 */
#include "state/utils.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "state/coin_math.h"

namespace {

std::string strftimeLocal(int64_t unixTime, const char* format) {
    time_t t = static_cast<time_t>(unixTime);
    struct tm local {};
    // localtime_r fails when the year does not fit its field, and the result is then an empty
    // text. strftime returns 0 when the buffer is too small, which also gives an empty text.
    if (!localtime_r(&t, &local)) {
        return {};
    }
    char buffer[64];
    size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, length);
}

}  // namespace

std::string Utils::formatNumber(int value) {
    // Negative numbers are written without grouping: -1234 stays "-1234".
    if (value < 0) {
        return std::to_string(value);
    }
    return formatNumber(static_cast<uint64_t>(value));
}

std::string Utils::coinText(std::string_view grouped) {
    std::string text(grouped);
    text += " G";
    return text;
}

std::string Utils::formatNumber(uint64_t value) {
    if (value < 1000) {
        return std::to_string(value);
    }
    std::string groups;
    // Groups are cut from the right and put in front: 1234567 gives ",567", then ",234,567", and
    // the 1 left over goes before them. The padding to three digits keeps the zeros of 1005 as
    // ",005".
    while (value >= 1000) {
        char group[8];
        std::snprintf(group, sizeof group, ",%03u", static_cast<unsigned>(value % 1000));
        groups.insert(0, group);
        value /= 1000;
    }
    return std::to_string(value) + groups;
}

std::string Utils::formatNumber(double value) {
    double whole = std::floor(value);
    uint64_t integer = coin::fromDouble(whole);
    double fraction = value - whole;
    char digit = '0';
    // The fraction is rounded apart from the integer and may carry: 1999.97 leaves 0.97, which
    // prints as "1.0", so the integer becomes 2000 and the text "2,000.0". An infinite value has
    // no finite fraction and keeps the digit 0.
    if (std::isfinite(fraction)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", fraction);
        if (text[0] == '1') {
            integer = coin::add(integer, 1);
        } else if (text[0] == '0' && text[1] == '.') {
            digit = text[2];
        }
    }
    return formatNumber(integer) + "." + digit;
}

std::string Utils::formatRate(double value) {
    std::string text = formatNumber(value);
    // Decided on the text, so that a tenth rounding up into the million drops its ".0" too:
    // "1,000,000" is the shortest grouped million.
    const size_t point = text.size() - 2;
    // "999,999.9" has its point at 7 and stays; 999999.97 has become "1,000,000.0" with its point
    // at 9 and loses the last two characters.
    if (point >= std::string_view("1,000,000").size()) {
        text.resize(point);
    }
    return text;
}

std::string Utils::intToTime(int64_t unixTime) {
    return strftimeLocal(unixTime, "%Y/%m/%d %H:%M:%S");
}

std::string Utils::intToDate(int64_t unixTime) {
    return strftimeLocal(unixTime, "%Y/%m/%d");
}

std::string Utils::intToMS(int64_t seconds) {
    char text[48];
    // 3725 seconds are 62 minutes and 5 seconds, shown as "02:05".
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

void Utils::strReplace(std::string& text, std::string_view from, std::string_view to) {
    // An empty `from` is found at every position, so the loop below would never end.
    if (from.empty()) {
        return;
    }
    size_t position = 0;
    while ((position = text.find(from, position)) != std::string::npos) {
        text.replace(position, from.size(), to);
        position += to.size();
    }
}

std::string Utils::fillPlaceholders(std::string text, std::initializer_list<std::string_view> values) {
    size_t from = 0;
    for (std::string_view value : values) {
        const size_t at = text.find("%s", from);
        // Values left over when the marks run out are dropped; marks left over when the values run
        // out stay in the text as "%s".
        if (at == std::string::npos) {
            break;
        }
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

int64_t Utils::localDate(int64_t unixTime) {
    time_t t = static_cast<time_t>(unixTime);
    struct tm local {};
    if (!localtime_r(&t, &local)) {
        return 0;
    }
    // tm_year counts from 1900 and tm_mon from 0: year 124, month 2, day 5 gives 20240305. A later
    // day gives a larger number, so dates can be compared as integers.
    return (static_cast<int64_t>(local.tm_year) + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}
