/*
 * Checks where each scene switch leads, by calling it from a running shop screen and looking at
 * the type of the screen that runs once the transition has ended. A table pairs each switch with a
 * start count and a type test, so a new destination needs one more row. The start count matters to
 * the switch after loading, which chooses between the opening and the castle. A separate test
 * covers quitting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "game/castle_world.h"
#include "scenes/game/game.h"
#include "scenes/record/record.h"
#include "scenes/scene_flow.h"
#include "scenes/setting/select_language.h"
#include "scenes/setting/setting.h"
#include "scenes/shop/shop.h"
#include "scenes/start/loading.h"
#include "scenes/start/opening.h"

namespace castle_test {
namespace {

class SceneFlowTest : public CastleTest {
  protected:
    // The screen that runs once the switch and its transition are over.
    engine::Node* screen() {
        // The wait has to outlast the longest transition used by the switches; during one, the
        // running scene need not be the destination yet.
        run(1.5);
        engine::Scene* running = director->getRunningScene();
        // Null stands for no running scene or an empty one.
        return running && !running->getChildren().empty() ? running->getChildren().front() : nullptr;
    }
};

template <class T>
bool is(engine::Node* node) {
    // A null node gives false, so a missing screen fails the expectation instead of crashing.
    return dynamic_cast<T*>(node) != nullptr;
}

TEST_F(SceneFlowTest, EveryDestinationShowsItsScreen) {
    struct Case {
        const char* name;
        int startNum;
        std::function<void()> go;
        std::function<bool(engine::Node*)> shows;
    };
    const Case cases[] = {
        {"bar: shop", 1, SceneFlow::toShop, is<Shop>},
        {"bar: records", 1, SceneFlow::toRecords, is<Record>},
        {"bar: castle", 1, SceneFlow::toCastle, is<Game>},
        {"back to the castle", 1, SceneFlow::backToCastle, is<Game>},
        {"splash to loading", 1, SceneFlow::toLoading, is<Loading>},
        {"loading, first start", 0, SceneFlow::afterLoading, is<Opening>},
        {"loading, later start", 3, SceneFlow::afterLoading, is<Game>},
        {"after the opening", 0, SceneFlow::afterOpening, is<Game>},
        {"castle to settings", 1, SceneFlow::toSettings, is<Setting>},
        {"settings to the language selection", 1, SceneFlow::toLanguageSelection, is<SelectLanguage>},
        {"back to settings", 1, SceneFlow::backToSettings, is<Setting>},
        {"settings back to the castle", 1, SceneFlow::backFromSettings, is<Game>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterCastle();
        // Each case begins in the shop, so a castle screen found afterwards was brought in by the
        // switch and is not left over from entering the castle.
        SceneFlow::toShop();
        ASSERT_TRUE(is<Shop>(screen()));
        // The castle screen counts a start; the state is loaded afresh for the case.
        loadState({{"_startNum", c.startNum}});
        c.go();
        EXPECT_TRUE(c.shows(screen()));
    }
}

TEST_F(SceneFlowTest, TheCastlesBackKeyEndsTheApp) {
    enterCastle();
    EXPECT_FALSE(director->isEnded());
    SceneFlow::quit();
    // The end is checked after the director has run for a moment, since quitting is a request to
    // the director.
    run(0.1);
    EXPECT_TRUE(director->isEnded());
}

}  // namespace
}  // namespace castle_test
