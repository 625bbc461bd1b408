#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "engine/platform/file_service.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/user_settings.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_archive.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "services/state_bridge.h"
#include "state/data_manager.h"

namespace app_test {

// 2026-01-01 00:00:00 UTC.
inline constexpr int64_t START = 1767225600;

// The process-wide game the screens reach through their singletons: a player state in a fresh
// directory on a virtual clock, the built assets and their sheets, user settings in memory. Made once
// per test program, since the player state lives until the process ends.
class GameWorld : public ::testing::Environment {
  public:
    static engine::VirtualClock& clock() {
        static engine::VirtualClock clock(START);
        return clock;
    }
    static engine::platform::MemorySettingsStore& settings() {
        static engine::platform::MemorySettingsStore store;
        return store;
    }

    void SetUp() override {
        const std::string dir =
            (std::filesystem::temp_directory_path() / ("coinkeep-app-test-" + std::to_string(::getpid())))
                .string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto& files = engine::platform::FileService::getInstance();
        files.setSearchPaths({COINKEEP_ASSET_DIR});
        files.setWritablePath(dir);
        engine::platform::setUserSettings(&settings());

        DataManager::Environment environment;
        environment.writablePath = files.getWritablePath();
        environment.clock = &clock();
        environment.random = &_random;
        environment.settings = &settings();
        environment.host = &_host;
        environment.texts = &_texts;
        environment.readAsset = [](const std::string& name) {
            return engine::platform::FileService::getInstance().getStringFromFile(name);
        };
        DataManager::setEnvironment(std::move(environment));

        engine::render::ArchiveKey key{};
        ASSERT_TRUE(engine::render::parseArchiveKey(COINKEEP_ARCHIVE_KEY_TEXT, key));
        auto& frames = engine::render::SpriteFrameCache::getInstance();
        frames.setArchiveKey(key);
        for (const char* sheet :
             {"parts0.plist", "parts1.plist", "parts2.plist", "parts5.plist", "parts7.plist",
              "sframe/game0.plist", "sframe/game1.plist", "sframe/game2.plist", "sframe/game3.plist",
              "shop0.plist", "sframe/img_ja_0.plist"}) {
            frames.addSpriteFramesWithFile(sheet);
        }
    }

  private:
    engine::SeededRandom _random{11};
    BridgeStateHost _host{"ja"};
    TranslateTextSource _texts;
};

// Each test runs its own Director with an empty running scene.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director = engine::Director::resetInstance();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->step(0);
        data = DataManager::getInstance();
    }
    void TearDown() override { engine::Director::destroyInstance(); }

    // Runs `seconds` of frames at 60 a second; the virtual clock follows whole seconds.
    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            director->step(1.0f / 60);
            if (++_frameInSecond == 60) {
                _frameInSecond = 0;
                GameWorld::clock().advance(1);
            }
        }
    }
    // Brings the tutorial to its end state (it only ever moves forwards).
    void finishTutorial() {
        while (data->getTutorialState() < DataManager::TUTORIAL_FINISHED) {
            data->incTutorialState();
        }
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    DataManager* data = nullptr;

  private:
    int _frameInSecond = 0;
};

}  // namespace app_test
