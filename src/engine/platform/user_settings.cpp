#include "engine/platform/user_settings.h"

namespace engine::platform {

namespace {

MemorySettingsStore& fallbackStore() {
    static MemorySettingsStore store;
    return store;
}

SettingsStore* installed = nullptr;

}  // namespace

SettingsStore& getUserSettings() {
    return installed ? *installed : fallbackStore();
}

void setUserSettings(SettingsStore* store) {
    installed = store;
}

}  // namespace engine::platform
