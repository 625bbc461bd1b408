#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/test_world.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/plist.h"
#include "engine/render/null/null_renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "scenes/game/game.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

namespace castle_test {

using app_test::START;

// The world of the castle screen's tests: every sheet the game loads.
class CastleWorld : public app_test::TestWorld {
  public:
    CastleWorld()
        : TestWorld(
              "castle", 11,
              {"area_animation.plist", "parts0.plist", "parts1.plist", "parts2.plist", "parts3.plist",
               "parts4.plist", "parts5.plist", "parts6.plist", "parts7.plist", "sframe/game0.plist",
               "sframe/game1.plist", "sframe/game2.plist", "sframe/game3.plist", "shop0.plist", "shop1.plist",
               "shop2.plist", "ojama.plist", "sframe/img_ja_0.plist", "sframe/img_ja_1.plist"}) {}
};

inline ::testing::Environment* const castleWorld = ::testing::AddGlobalTestEnvironment(new CastleWorld);

// Each test loads the player state it needs (a save file written for it) and builds a fresh castle
// screen in a fresh Director, stepping frames with the null renderer drawing each one.
class CastleTest : public ::testing::Test {
  protected:
    using Fields = std::map<std::string, engine::platform::PlistValue>;

    void SetUp() override {
        director = engine::Director::resetInstance();
        data = DataManager::getInstance();
        CastleWorld::settings().setInteger("animation", 1);
        CastleWorld::clock().advance(120);
        // The texts and sheets of the language every test's state is written in, Japanese, whatever
        // the test before switched to.
        data->setLanguageType(DataManager::LANGUAGE_JAPANESE);
        TranslateManager* translate = TranslateManager::getInstance();
        translate->load();
        if (!engine::render::SpriteFrameCache::getInstance().isSheetLoaded(
                TranslateManager::sheetFile(DataManager::LANGUAGE_JAPANESE, 0))) {
            translate->loadImg();
        }
    }
    void TearDown() override { engine::Director::destroyInstance(); }

    // The state of a player who has finished the tutorial and owns nothing, changed by `fields`; no
    // visitor is due and no fever runs.
    void loadState(const Fields& fields = {}) {
        engine::platform::PlistValue::Dict dict;
        const int64_t now = CastleWorld::clock().now();
        dict["_tutorialState"] = DataManager::TUTORIAL_FINISHED;
        dict["_coinNum"] = "0";
        dict["_castleLv"] = 0;
        dict["_languageType"] = DataManager::LANGUAGE_JAPANESE;
        dict["_nextPrincessTime"] = now + 100000;
        dict["_nextOwlTime"] = now + 100000;
        dict["_lastLoginBonusDate"] = data->today();
        dict["_lastSaveTime"] = now;
        for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
            dict["_areaNum" + std::to_string(area)] = 0;
            dict["_areaUnLock" + std::to_string(area)] = 0;
        }
        for (const auto& [key, value] : fields) {
            dict[key] = value;
        }
        std::string error;
        ASSERT_TRUE(engine::platform::savePlistFile(data->getSaveFilePath(),
                                                    engine::platform::PlistValue(dict), error))
            << error;
        data->load();
        data->setDevilFlg(false);
    }

    // Loads `fields` and runs a new castle screen.
    void enterCastle(const Fields& fields = {}) {
        loadState(fields);
        engine::Scene* scene = Game::createScene();
        director->runWithScene(scene);
        director->step(0);
        ASSERT_EQ(scene->getChildrenCount(), 1u);
        game = static_cast<Game*>(scene->getChildren().front());
        CastleWorld::audio().clearCalls();
    }

    // Runs `seconds` of frames at 60 a second, drawing each; the virtual clock follows whole seconds.
    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            director->step(1.0f / 60);
            director->drawScene(_renderer);
            if (++_frameInSecond == 60) {
                _frameInSecond = 0;
                CastleWorld::clock().advance(1);
            }
        }
    }

    void tap(const engine::Vec2& world) {
        director->getEventDispatcher()->dispatchTouchBegan(0, world);
        director->getEventDispatcher()->dispatchTouchEnded(0, world);
    }
    // The world position of a node's anchor point.
    static engine::Vec2 worldOf(const engine::Node* node) {
        return node->convertToWorldSpaceAR(engine::Vec2());
    }
    // A point inside the castle button.
    engine::Vec2 castlePoint() const {
        auto* foot = game->getChildByTag(Game::TAG_CASTLE);
        return worldOf(foot) + engine::Vec2(0, 40);
    }
    void tapCastle() { tap(castlePoint()); }

    // The effects played since the last call.
    std::vector<std::string> effects() {
        std::vector<std::string> names;
        for (const auto& call : CastleWorld::audio().getCalls()) {
            if (call.operation == "playEffect") {
                names.push_back(call.file);
            }
        }
        CastleWorld::audio().clearCalls();
        return names;
    }

    static int countTagged(const engine::Node* parent, int tag) {
        const auto& children = parent->getChildren();
        return static_cast<int>(
            std::count_if(children.begin(), children.end(),
                          [tag](const engine::Node* child) { return child->getTag() == tag; }));
    }

    // Ends a running fever: the clock moves past its 60 s.
    void endFever() { CastleWorld::clock().advance(120); }

    engine::Director* director = nullptr;
    DataManager* data = nullptr;
    Game* game = nullptr;

  private:
    engine::render::NullRenderer _renderer;
    int _frameInSecond = 0;
};

}  // namespace castle_test
