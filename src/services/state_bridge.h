#pragma once

#include <optional>
#include <string>

#include "state/state_host.h"
#include "state/text_source.h"

// The player state's view of the platform: notifications through the host bridge, and the device's
// language (or the language a host was told to pretend, for a new player on the desktop).
class BridgeStateHost : public StateHost {
  public:
    // `languageOverride`: "ja" or "zh-tw" to answer for the device; empty asks the device.
    explicit BridgeStateHost(std::string languageOverride = {});

    void setLocalNotification(const std::string& text, int delaySeconds, int id) override;
    void cancelLocalNotification(int id) override;
    bool isChineseDevice() override;

  private:
    std::string _languageOverride;
};

// The player state's texts, from the text table of the current language.
class TranslateTextSource : public TextSource {
  public:
    std::string getString(const std::string& key) override;
};
