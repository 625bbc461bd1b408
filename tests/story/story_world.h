#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/file_service.h"
#include "engine/platform/plist.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/user_settings.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_archive.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "services/state_bridge.h"
#include "state/data_manager.h"
#include "story/scenario.h"

namespace story_test {

// 2026-01-01 00:00:00 UTC.
inline constexpr int64_t START = 1767225600;
// The height of the stand-in bottom bar the dialogue sits on.
inline constexpr float BAR_HEIGHT = 130.0f;

// The process-wide game the player reaches through its singletons: a player state in a fresh
// directory on a virtual clock, the built assets as the one search path, settings in memory.
class StoryWorld : public ::testing::Environment {
  public:
    static engine::VirtualClock& clock() {
        static engine::VirtualClock clock(START);
        return clock;
    }
    static engine::platform::MemorySettingsStore& settings() {
        static engine::platform::MemorySettingsStore store;
        return store;
    }
    static const std::string& dir() {
        static const std::string path =
            (std::filesystem::temp_directory_path() / ("coinkeep-story-test-" + std::to_string(::getpid())))
                .string();
        return path;
    }

    void SetUp() override {
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());
        auto& files = engine::platform::FileService::getInstance();
        files.setSearchPaths({COINKEEP_ASSET_DIR});
        files.setWritablePath(dir());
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
        engine::render::SpriteFrameCache::getInstance().setArchiveKey(key);
    }
    void TearDown() override { std::filesystem::remove_all(dir()); }

  private:
    engine::SeededRandom _random{5};
    BridgeStateHost _host{"ja"};
    TranslateTextSource _texts;
};

// A fresh Director running a screen that has a bottom bar of BAR_HEIGHT at tag 187, as every screen
// that shows the player does.
class ScenarioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director = engine::Director::resetInstance();
        scene = engine::Scene::create();
        screen = engine::Layer::create();
        scene->addChild(screen);
        bar = engine::Node::create();
        bar->setContentSize(engine::Size(640, BAR_HEIGHT));
        screen->addChild(bar, Scenario::BOTTOM_BAR_TAG, Scenario::BOTTOM_BAR_TAG);
        director->runWithScene(scene);
        director->step(0);
        data = DataManager::getInstance();
        data->setLanguageType(DataManager::LANGUAGE_JAPANESE);
    }
    void TearDown() override {
        engine::ReleasePool::drain();
        engine::Director::destroyInstance();
    }

    // Runs `seconds` of frames at 60 a second.
    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            director->step(1.0f / 60);
        }
    }
    // A finger down and up at the design point (x, y).
    void tap(float x, float y) {
        auto* dispatcher = director->getEventDispatcher();
        dispatcher->dispatchTouchBegan(0, engine::Vec2(x, y));
        dispatcher->dispatchTouchEnded(0, engine::Vec2(x, y));
    }
    // A tap in the dimmed area, away from the skip button.
    void tapScreen() { tap(320, 1000); }

    // Writes a scenario file of `steps` into the data directory and answers its absolute path.
    static std::string writeScenario(const std::string& name, engine::platform::PlistValue::Array steps) {
        engine::platform::PlistValue::Dict root;
        root["scenario"] = engine::platform::PlistValue(std::move(steps));
        const std::string path = StoryWorld::dir() + "/" + name;
        std::ofstream(path) << engine::platform::serializePlist(
            engine::platform::PlistValue(std::move(root)));
        return path;
    }

    // Creates the player over the screen the way callers do: create, load, add at 202, start.
    Scenario* play(const std::string& file) {
        Scenario* scenario = Scenario::create();
        EXPECT_NE(scenario, nullptr);
        scenario->loadFile(file);
        screen->addChild(scenario, Scenario::TAG, Scenario::TAG);
        scenario->start();
        return scenario;
    }

    void finishTutorial() {
        while (data->getTutorialState() < DataManager::TUTORIAL_FINISHED) {
            data->incTutorialState();
        }
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    engine::Layer* screen = nullptr;
    engine::Node* bar = nullptr;
    DataManager* data = nullptr;
};

}  // namespace story_test
