/*
 * Checks that the process-wide settings and audio services can be replaced and reset, with no
 * state carried over.
 */
#include <gtest/gtest.h>

#include "engine/platform/audio_engine.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/user_settings.h"

namespace {

TEST(ServiceInstances, UserSettingsAndAudioAreInstalledAndResetAlike) {
    engine::platform::MemorySettingsStore store;
    // The store lives on this test's stack, so it must be uninstalled by the reset before the test
    // returns.
    engine::platform::UserSettings::setInstance(&store);
    engine::platform::getUserSettings().setInteger("bgm", 0);
    EXPECT_EQ(store.getInteger("bgm", 1), 0);
    engine::platform::UserSettings::resetInstance();
    EXPECT_EQ(engine::platform::getUserSettings().getInteger("bgm", 1), 1);
    // Writes to the default store this time, to show that a reset discards that one's values too.
    engine::platform::getUserSettings().setInteger("bgm", 0);
    engine::platform::UserSettings::resetInstance();
    EXPECT_EQ(engine::platform::getUserSettings().getInteger("bgm", 1), 1) << "a fresh store in memory";

    auto& silent = engine::platform::AudioEngine::getInstance();
    silent.setEffectsVolume(0.25f);
    engine::platform::AudioEngine::resetInstance();
    EXPECT_FLOAT_EQ(engine::platform::AudioEngine::getInstance().getEffectsVolume(), 1.0f);
}

}  // namespace
