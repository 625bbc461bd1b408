#pragma once

#include "engine/platform/settings_store.h"

namespace engine::platform {

// The process's user settings store, installed by the host at start (a file in the writable
// directory). Until a host installs one, a store in memory answers.
class UserSettings {
  public:
    static SettingsStore& getInstance();
    // Installs `store` (not owned; it must outlive its use). Null goes back to the store in memory.
    static void setInstance(SettingsStore* store);
    // Drops the installed store and empties the one in memory. For tests.
    static void resetInstance();
};

// The game's name for UserSettings::getInstance().
inline SettingsStore& getUserSettings() {
    return UserSettings::getInstance();
}

}  // namespace engine::platform
