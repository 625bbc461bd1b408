/*
 * Tables of inputs and expected texts check the helpers that turn numbers, rates, countdowns and
 * times into display text and that fill or replace parts of a string. The cases gather where
 * results change: at a thousands group, a rounding step, a full hour or the largest value. The
 * tests share one number table and the process-wide time zone, which the date test sets back to
 * UTC when it is done.
 */
#include "state/utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <string>

namespace {

struct IntegerCase {
    uint64_t value;
    const char* text;
};

// Both whole-number tests use this table. Its last row is the largest 64-bit unsigned value.
const IntegerCase GROUPED[] = {
    {0, "0"},
    {12, "12"},
    {999, "999"},
    {1000, "1,000"},
    {1001, "1,001"},
    {12345, "12,345"},
    {1000000, "1,000,000"},
    {5000000000, "5,000,000,000"},
    {1000010001, "1,000,010,001"},
    {18446744073709551615u, "18,446,744,073,709,551,615"},
};

TEST(UtilsFormat, UnsignedCountsAreGroupedInThrees) {
    for (const IntegerCase& c : GROUPED) {
        EXPECT_EQ(Utils::formatNumber(c.value), c.text) << c.value;
    }
}

TEST(UtilsFormat, IntCountsAreGroupedInThrees) {
    for (const IntegerCase& c : GROUPED) {
        // Rows above INT32_MAX, such as 5000000000, would change in the cast, so they are left
        // out. The cast itself selects the int overload.
        if (c.value <= INT32_MAX) {
            EXPECT_EQ(Utils::formatNumber(static_cast<int>(c.value)), c.text) << c.value;
        }
    }
    EXPECT_EQ(Utils::formatNumber(2147483647), "2,147,483,647");
}

TEST(UtilsFormat, IncomeHasOneRoundedDecimal) {
    // Rounding comes before grouping: 999.96 becomes 1,000.0. 1234567.25 is an exact tie and goes
    // to the even digit, .2, while 0.05 is stored slightly above its tie and goes up to 0.1. 1e30
    // is held at the 64-bit maximum.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},
        {0.04, "0.0"},
        {0.05, "0.1"},
        {2.5, "2.5"},
        {2.96, "3.0"},
        {999.96, "1,000.0"},
        {10.000000149011612, "10.0"},
        {1234567.25, "1,234,567.2"},
        {1e30, "18,446,744,073,709,551,615.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::formatNumber(c.value), c.text) << c.value;
    }
}

TEST(UtilsFormat, AnIncomeDropsItsDecimalFromAMillionUp) {
    // Without the decimal the value is still rounded, not cut: 1234567.96 gives 1,234,568.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.05, "0.1"},
        {999999.9, "999,999.9"},
        // The tenth rounds up into the million: no ".0" is left behind.
        {999999.96, "1,000,000"},
        {1000000.0, "1,000,000"},
        {1234567.96, "1,234,568"},
        {429496299903270592.0, "429,496,299,903,270,592"},
        {1e30, "18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::formatRate(c.value), c.text) << c.value;
    }
}

TEST(UtilsFormat, CountdownIsMinutesAndSecondsOfTheHour) {
    // Whole hours drop out, so 3600 shows the same as 0, and 570 is 9 * 60 + 30. A caller with
    // longer waits must show the hours itself.
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {{0, "00:00"},   {5, "00:05"},   {65, "01:05"},   {570, "09:30"},
                 {599, "09:59"}, {600, "10:00"}, {3599, "59:59"}, {3600, "00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::intToMS(c.seconds), c.text) << c.seconds;
    }
}

TEST(UtilsFormat, DatesAndTimesAreLocalAndZeroPadded) {
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed TZ here, so each setenv is followed by this call.
    tzset();
    // 2015-07-04 09:05:00 UTC
    EXPECT_EQ(Utils::intToTime(1436000700), "2015/07/04 09:05:00");
    EXPECT_EQ(Utils::intToDate(1436000700), "2015/07/04");
    // The date is packed as year * 10000 + month * 100 + day: 20150000 + 700 + 4.
    EXPECT_EQ(Utils::localDate(1436000700), 20150704);
    // Past the 32-bit end of time.
    EXPECT_EQ(Utils::intToTime(2147483648), "2038/01/19 03:14:08");
    // In POSIX notation the sign is reversed: JST-9 is nine hours ahead of UTC, so 09:05 becomes
    // 18:05.
    setenv("TZ", "JST-9", 1);
    tzset();
    EXPECT_EQ(Utils::intToTime(1436000700), "2015/07/04 18:05:00");
    EXPECT_EQ(Utils::localDate(1435986000), 20150704);  // 15:00 UTC on the 3rd is the 4th in Tokyo
    // The zone belongs to the whole process, so tests that run later would otherwise see Tokyo
    // time.
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST(UtilsReplace, EveryOccurrenceOnceWithoutRescanningInsertedText) {
    // The first row turns the two characters backslash and n into one line break. With "aaa", a
    // search that went over its own insertions would never end. An empty replacement deletes.
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    } cases[] = {
        {"a\\nb\\nc\\n", "\\n", "\n", "a\nb\nc\n"},
        {"no pair here", "\\n", "\n", "no pair here"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"xx", "x", "", ""},
        {"", "x", "y", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        Utils::strReplace(text, c.from, c.to);
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(Utils, PlaceholdersAreFilledInOrderAndNeverSearchedAgain) {
    // A value that itself contains %s goes in as it is. Only %s is a placeholder, so %d and a bare
    // % stay. A %s without a value stays too, and a surplus value is dropped.
    const struct {
        const char* text;
        std::initializer_list<std::string_view> values;
        const char* result;
    } cases[] = {
        {"%s時間%s分", {"1,234", "5"}, "1,234時間5分"},
        {"[%s] 50% %d", {"%s%d"}, "[%s%d] 50% %d"},
        {"%s and %s", {"one"}, "one and %s"},
        {"no placeholder", {"x"}, "no placeholder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::fillPlaceholders(c.text, c.values), c.result) << c.text;
    }
}

}  // namespace
