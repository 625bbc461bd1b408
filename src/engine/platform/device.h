#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine::platform {

// What the game asks of the device itself: its language and opening an address.
class Device {
  public:
    // The user's language as a lower-case ISO 639 code ("ja", "zh", "en"), from the locale of the
    // environment (LC_ALL, then LC_MESSAGES, then LANG); "en" when none names a language.
    static std::string getLanguage();
    // The language code of one locale name such as "zh_TW.UTF-8" or "ja_JP@euro"; "" for "C",
    // "POSIX", an empty name or one that does not start with two or three letters.
    static std::string languageOfLocale(std::string_view locale);

    // Hands `url` to the handler and answers its result. The default handler opens http and https
    // addresses with the desktop's registered program through SDL (no shell is involved) and refuses
    // anything else; hosts install their own (the phone's intent, or a recorder).
    static bool openURL(const std::string& url);
    using UrlHandler = std::function<bool(const std::string& url)>;
    // Replaces the handler; an empty function restores the default.
    static void setOpenURLHandler(UrlHandler handler);
    // Whether `url` starts with "http://" or "https://" (case-insensitive scheme) and has a host.
    static bool isWebAddress(std::string_view url);
};

}  // namespace engine::platform
