#include "jni/jni_text.h"

#include <gtest/gtest.h>

#include <string>

using android_jni::utf16ToUtf8;
using android_jni::utf8ToUtf16;

TEST(JniText, Utf8ToUtf16) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"com.example", u"com.example"},
        {"\xE3\x81\x82\xE3\x81\x84", u"\u3042\u3044"},         // あい
        {"\xF0\x9F\x98\x80", u"\U0001F600"},                   // outside the BMP: a surrogate pair
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // NUL is a character
        {"\xC3\xA9", u"\u00E9"},
        {"\xC0\x80", u"\uFFFD"},          // overlong NUL
        {"\xE0\x80\xAF", u"\uFFFD"},      // overlong
        {"\xED\xA0\x80", u"\uFFFD"},      // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},  // beyond U+10FFFF
        {"\xE3\x81", u"\uFFFD"},          // truncated at the end
        {"\xE3\x81x", u"\uFFFDx"},        // truncated before a letter
        {"\x80z", u"\uFFFDz"},            // a lone continuation byte
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    }
}

TEST(JniText, Utf16ToUtf8) {
    struct Case {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"/sdcard/ck/", "/sdcard/ck/"},
        {u"\u753B\u50CF", "\xE7\x94\xBB\xE5\x83\x8F"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {u"\u00E9\u07FF\u0800\uFFFF", "\xC3\xA9\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {std::u16string(1, u'\xD800'), "\xEF\xBF\xBD"},  // a lone high surrogate
        {std::u16string({u'\xDC00', u'a'}),
         "\xEF\xBF\xBD"
         "a"},  // a lone low surrogate
        {std::u16string({u'\xD83D', u'\xD83D', u'\xDE00'}), "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
    }
}
