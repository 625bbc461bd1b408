#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Text forms of numbers and times shown by the game. Separators and formats are fixed and do not
// follow the device locale; dates and times of day are in the local time zone.
class Utils {
  public:
    // Thousands grouped with ",": 1000 gives "1,000".
    static std::string formatNumber(int value);
    static std::string formatNumber(uint64_t value);
    // The grouped integer part, ".", one decimal rounded as printf's "%.1f" does: 2.96 gives "3.0".
    static std::string formatNumber(double value);
    // An income per second: as formatNumber(double) below a million; from a million up the whole
    // coins only, where a tenth of a coin is no longer worth reading.
    static std::string formatRate(double value);
    // The one way an amount of coins is written on every screen: the grouped number, a space and "G"
    // ("5,000 G"). `grouped` is a number already formatted by formatNumber.
    static std::string coinText(std::string_view grouped);
    // "%Y/%m/%d %H:%M:%S" of a Unix time in local time.
    static std::string intToTime(int64_t unixTime);
    // "%Y/%m/%d" of a Unix time in local time.
    static std::string intToDate(int64_t unixTime);
    // "mm:ss" of a duration of 0 seconds or more; minutes are taken modulo 60.
    static std::string intToMS(int64_t seconds);
    // Replaces every occurrence of `from` (not empty) by `to`, never searching inserted text again.
    static void strReplace(std::string& text, std::string_view from, std::string_view to);
    // `text` with its first "%s" replaced by the first value, the next by the second and so on, never
    // searching inserted text; other "%" stay as they are. A text read from a file is filled this way,
    // never handed to a printf-style formatter.
    static std::string fillPlaceholders(std::string text, std::initializer_list<std::string_view> values);
    // The local date of a Unix time as the integer yyyymmdd.
    static int64_t localDate(int64_t unixTime);
};
