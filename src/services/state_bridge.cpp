/*
 * Forwards the player state's notification calls to the native launcher and its text lookups to
 * the translation table, and answers its language question from an override when one was given.
 */
#include "services/state_bridge.h"

#include "engine/platform/device.h"
#include "services/native_code_launcher.h"
#include "services/translate_manager.h"

BridgeStateHost::BridgeStateHost(std::string languageOverride)
    : _languageOverride(std::move(languageOverride)) {}

void BridgeStateHost::setLocalNotification(const std::string& text, int delaySeconds, int id) {
    NativeCodeLauncher::setLocalNotification(text, delaySeconds, id);
}

void BridgeStateHost::cancelLocalNotification(int id) {
    NativeCodeLauncher::cancelLocalNotification(id);
}

bool BridgeStateHost::isChineseDevice() {
    // An override settles the answer alone: "ja" gives false even on a device set to "zh".
    if (!_languageOverride.empty()) {
        return _languageOverride == "zh-tw";
    }
    return engine::platform::Device::getLanguage() == "zh";
}

std::string TranslateTextSource::getString(const std::string& key) {
    return TranslateManager::getInstance()->getString(key);
}
