#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/game_wiring.h"
#include "engine/base/clock.h"
#include "engine/base/missing_assets.h"
#include "engine/base/random.h"
#include "engine/platform/audio/null/null_audio_engine.h"
#include "engine/platform/settings_store.h"
#include "state/data_manager.h"

namespace app_test {

// 2026-01-01 00:00:00 UTC.
inline constexpr int64_t START = 1767225600;

// The process-wide game a test program's screens reach through their singletons, wired the way a host
// wires it: a player state in a fresh directory on a virtual clock, the built assets, user settings in
// memory and an audio engine that records what is played. Made once per test program, since the player
// state lives until the process ends; `name` tells the directories of test programs apart and `sheets`
// are loaded as the start sequence would load them.
class TestWorld : public ::testing::Environment {
  public:
    TestWorld(std::string name, uint32_t seed, std::initializer_list<const char*> sheets = {})
        : _name(std::move(name)), _seed(seed), _sheets(sheets) {}

    static engine::VirtualClock& clock() {
        static engine::VirtualClock clock(START);
        return clock;
    }
    static engine::platform::MemorySettingsStore& settings() {
        static engine::platform::MemorySettingsStore store;
        return store;
    }
    static engine::platform::NullAudioEngine& audio() {
        static engine::platform::NullAudioEngine engine(nullptr);
        return engine;
    }
    // The writable directory of the world made last.
    static const std::string& dir() { return directory(); }

    // The player state of a first start, whatever the tests before left: the writable directory
    // emptied and loaded from, and no missing asset counted yet.
    static DataManager* freshState() {
        for (const auto& entry : std::filesystem::directory_iterator(dir())) {
            std::filesystem::remove_all(entry.path());
        }
        DataManager* data = DataManager::getInstance();
        data->load();
        engine::resetMissingAssets();
        return data;
    }

    void SetUp() override {
        directory() = (std::filesystem::temp_directory_path() /
                       ("coinkeep-" + _name + "-test-" + std::to_string(::getpid())))
                          .string();
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());

        PlatformParts parts;
        parts.clock = &clock();
        parts.random = &_random;
        parts.writablePath = dir();
        parts.settings = &settings();
        parts.audio = &audio();
        parts.assetDir = COINKEEP_ASSET_DIR;
        parts.language = "ja";
        std::string error;
        ASSERT_TRUE(GameWiring::check(parts, error)) << error;
        _wiring = std::make_unique<GameWiring>(parts);
        GameWiring::addSheets(_sheets);
    }
    void TearDown() override {
        _wiring.reset();
        std::filesystem::remove_all(dir());
    }

  private:
    static std::string& directory() {
        static std::string path;
        return path;
    }

    std::string _name;
    uint32_t _seed;
    std::vector<const char*> _sheets;
    engine::SeededRandom _random{_seed};
    std::unique_ptr<GameWiring> _wiring;
};

}  // namespace app_test
