#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/test_world.h"
#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/plist.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "state/data_manager.h"
#include "story/scenario.h"

namespace story_test {

using app_test::START;
// The height of the stand-in bottom bar the dialogue sits on.
inline constexpr float BAR_HEIGHT = 130.0f;

// The world of the story player's tests: no sheets beyond what the player loads itself.
class StoryWorld : public app_test::TestWorld {
  public:
    StoryWorld() : TestWorld("story", 5) {}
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
