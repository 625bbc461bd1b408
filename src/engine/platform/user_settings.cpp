/*
 * Keeps the process's settings store in one service slot, created on first use with a factory for
 * the in-memory store; the three static methods only forward to that slot.
 */
#include "engine/platform/user_settings.h"

#include "engine/base/service.h"

namespace engine::platform {

namespace {
engine::ServiceSlot<SettingsStore>& slot() {
    static engine::ServiceSlot<SettingsStore> slot(
        []() -> std::unique_ptr<SettingsStore> { return std::make_unique<MemorySettingsStore>(); });
    return slot;
}
}  // namespace

SettingsStore& UserSettings::getInstance() {
    return slot().get();
}

void UserSettings::setInstance(SettingsStore* store) {
    slot().install(store);
}

void UserSettings::resetInstance() {
    slot().reset();
}

}  // namespace engine::platform
