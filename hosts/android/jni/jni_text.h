#pragma once

#include <string>
#include <string_view>

namespace android_jni {

// Texts cross into Java as UTF-16 (NewString) rather than through NewStringUTF, whose "modified
// UTF-8" differs from real UTF-8 for characters outside the BMP and for NUL, and which aborts under
// the JVM's checks on invalid input.

// UTF-8 to UTF-16; every invalid, overlong or truncated sequence and every encoded surrogate becomes
// U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace android_jni
