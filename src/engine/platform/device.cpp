/*
 * Derives a language code from the locale variables and passes addresses to a replaceable handler.
 * Opening goes through one shared handler slot: a set handler receives the address unchecked,
 * while an empty one leads to the SDL path, which tests the address first. The handler slot has no
 * lock.
 */
#include "engine/platform/device.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

#include "engine/base/log.h"

namespace engine::platform {

namespace {

Device::UrlHandler& handlerSlot() {
    static Device::UrlHandler handler;
    return handler;
}

// `prefix` must already be lower case, because only `text` is folded before the comparison.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool openWithDesktop(const std::string& url) {
    if (!Device::isWebAddress(url)) {
        log::warning("device: refusing to open \"%s\": only http and https addresses are opened",
                     url.c_str());
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        log::warning("device: cannot open %s: %s", url.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

std::string Device::languageOfLocale(std::string_view locale) {
    size_t letters = 0;
    while (letters < locale.size() && std::isalpha(static_cast<unsigned char>(locale[letters]))) {
        ++letters;
    }
    // Counts of 2 or 3 pass: "ja_JP" stops at "_" with 2 letters and gives "ja", while "C" has 1
    // and "POSIX" has 5, so both give "".
    if (letters < 2 || letters > 3) {
        return "";
    }
    if (letters < locale.size()) {
        char next = locale[letters];
        if (next != '_' && next != '-' && next != '.' && next != '@') {
            return "";
        }
    }
    std::string code(locale.substr(0, letters));
    for (char& c : code) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

std::string Device::getLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        // The first variable that is set decides, as it does for the C library.
        std::string code = languageOfLocale(value);
        // The search ends even when the value names no language: LC_ALL=C with LANG=ja_JP gives
        // "en", not "ja".
        return code.empty() ? "en" : code;
    }
    return "en";
}

bool Device::isWebAddress(std::string_view url) {
    std::string_view rest;
    if (startsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else if (startsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/') {
        return false;
    }
    // Spaces, control characters and DEL are refused anywhere in the address; bytes above 0x7f
    // pass, since the cast keeps them from counting as negative.
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            return false;
        }
    }
    return true;
}

bool Device::openURL(const std::string& url) {
    const UrlHandler& handler = handlerSlot();
    return handler ? handler(url) : openWithDesktop(url);
}

void Device::setOpenURLHandler(UrlHandler handler) {
    handlerSlot() = std::move(handler);
}

}  // namespace engine::platform
