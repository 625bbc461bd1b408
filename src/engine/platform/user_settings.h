#pragma once

#include "engine/platform/settings_store.h"

namespace engine::platform {

// The process's user settings store, installed by the host at start (a file in the writable
// directory). Until a host installs one, a store in memory answers.
SettingsStore& getUserSettings();
// Installs `store` (not owned; it must outlive its use). Null goes back to the store in memory.
void setUserSettings(SettingsStore* store);

}  // namespace engine::platform
