#pragma once

#include <gtest/gtest.h>

#include "app/test_world.h"
#include "engine/scene/core_fixture.h"
#include "state/data_manager.h"

namespace app_test {

// The world of the start and bar screens' tests: the sheets those screens use.
class GameWorld : public TestWorld {
  public:
    GameWorld()
        : TestWorld("app", 11,
                    {"parts0.plist", "parts1.plist", "parts2.plist", "parts5.plist", "parts7.plist",
                     "sframe/game0.plist", "sframe/game1.plist", "sframe/game2.plist", "sframe/game3.plist",
                     "shop0.plist", "sframe/img_ja_0.plist"}) {}
};

// Each test runs its own Director with an empty running scene, on the player state of a first start.
class ScreenTest : public engine::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        data = TestWorld::freshState();
    }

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

    DataManager* data = nullptr;

  private:
    int _frameInSecond = 0;
};

}  // namespace app_test
