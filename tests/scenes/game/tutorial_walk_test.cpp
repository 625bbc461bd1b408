/*
 * Plays the tutorial on the castle screen with taps and frames, as a player would, and checks the
 * state number, windows, pointers, music, coins and save file on the way. The fixture installs a
 * recording host around each test; a test then starts the screen with enterFresh() or
 * enterCastle() and moves it on with run() and tap(). Progress is read from
 * data->getTutorialState(), mostly through runToState(), which stops at the first frame with the
 * wanted number. One long test goes from state 0 to TUTORIAL_FINISHED, each stage building on the
 * one before, while the shorter ones load a state in the middle and study a single step.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/recording_host.h"
#include "castle_world.h"
#include "characters/devil.h"
#include "characters/hero.h"
#include "characters/princess.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/ui/scroll_view.h"
#include "engine/render/texture_cache.h"
#include "scenes/common/modal.h"
#include "scenes/common/ui.h"
#include "scenes/game/game.h"
#include "scenes/game/tutorial.h"
#include "scenes/game/windows/area_window.h"
#include "scenes/game/windows/login_bonus_window.h"
#include "services/audio_manager.h"
#include "services/native_code_launcher.h"
#include "state/tutorial_state.h"
#include "story/scenario.h"

namespace castle_test {
namespace {

class TutorialTest : public CastleTest {
  protected:
    void SetUp() override {
        CastleTest::SetUp();
        PlatformHost::setInstance(&host);
    }
    void TearDown() override {
        // The host is a member of the fixture and dies with it, so the global pointer to it has to
        // be cleared here, before the base class takes down the rest.
        PlatformHost::setInstance(nullptr);
        CastleTest::TearDown();
    }

    // A player who has never played: the state of a new player (loaded from a file, since the
    // process-wide state has seen other tests) and then no save file at all.
    void enterFresh() {
        loadState({{"_tutorialState", 0}});
        std::filesystem::remove(data->getSaveFilePath());
        // A failed ASSERT leaves this helper but not the test that called it, so `game` may still
        // be unset afterwards.
        ASSERT_EQ(data->getTutorialState(), 0);
        engine::Scene* scene = Game::createScene();
        director->runWithScene(scene);
        // A frame of zero length: the scene is taken up, but no tutorial time passes before the
        // test starts counting.
        director->step(0);
        // The cast is unchecked and relies on the castle layer being the scene's first child.
        game = static_cast<Game*>(scene->getChildren().front());
    }
    bool saveFileExists() const { return std::filesystem::exists(data->getSaveFilePath()); }

    // Runs frames until `done` holds, for at most `seconds`.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        // `done` is asked before each frame, so a condition that already holds costs no frame, and
        // once more after the loop, so one met by the last frame still counts. It is called twice
        // on success and must have no side effects. The default second of runToState() is 60
        // frames.
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && !done(); ++frame) {
            run(1.0 / 60);
        }
        return done();
    }
    bool runToState(int state, double seconds = 1) {
        // Waits for the exact number, not for "at least": a state entered and left within one
        // frame is missed, and the wait then runs out and answers false.
        return runUntil([this, state] { return data->getTutorialState() == state; }, seconds);
    }

    // The visible area need not begin at (0, 0), so its origin is part of every position worked
    // out from centre(), top() and right().
    engine::Vec2 centre() const {
        const engine::Vec2 origin = director->getVisibleOrigin();
        const engine::Size size = director->getVisibleSize();
        return origin + engine::Vec2(size.width / 2, size.height / 2);
    }
    float top() const { return director->getVisibleOrigin().y + director->getVisibleSize().height; }
    float right() const { return director->getVisibleOrigin().x + director->getVisibleSize().width; }
    engine::Node* list() const {
        auto* scroll = static_cast<engine::ui::ScrollView*>(game->getChildByTag(Game::TAG_AREA_SCROLL));
        return scroll->getChildByTag(Game::TAG_AREA_LIST);
    }
    engine::Node* window() const { return game->getChildByTag(Game::TAG_WINDOW); }
    // Whether the open window shows the tutorial picture `name` of the player's language, above
    // the centre.
    bool windowShows(const std::string& name) const {
        auto* open = window();
        // No open window, or one with fewer than two children, counts as not showing the picture.
        if (!open || open->getChildrenCount() < 2) {
            return false;
        }
        // Pictures are compared by texture object, not by name. This relies on the cache handing
        // out the same object for the same path, to the window's sprite and to this lookup.
        auto* texture =
            engine::render::TextureCache::getInstance().addImage(Tutorial::pictureFolder() + name);
        for (const auto* child : open->getChildren()) {
            auto* sprite = dynamic_cast<const engine::Sprite*>(child);
            if (sprite && texture && sprite->getTexture() == texture) {
                // The first sprite with the texture decides: if it stands anywhere but 100 above
                // the centre, the answer is false.
                return sprite->getPosition() == centre() + engine::Vec2(0, 100);
            }
        }
        return false;
    }
    // Two quick taps on the window's OK button, as an impatient player makes them.
    void doubleTapOk() {
        // No frame is run between the two taps, so the second one reaches a window that has just
        // been told to close. It must not move the tutorial a second time.
        const engine::Vec2 ok = centre() + engine::Vec2(0, -185);
        tap(ok);
        tap(ok);
    }
    // Touches through a story until it has gone.
    void readStory() {
        // At most 60 taps, 0.1 s apart, so a story that never ends costs 6 s instead of hanging
        // the test; the state check after the call then fails. With no window at all the cast
        // gives null and the loop ends at once.
        for (int i = 0; i < 60 && dynamic_cast<Scenario*>(window()); ++i) {
            tap(centre());
            run(0.1);
        }
    }
    // Releases area a as a player does: its plus button, then the window's release button.
    void releaseArea(int area) {
        // y grows upwards and the rows hang from the top of the list, so area 0 is centred half a
        // row below LIST_HEIGHT and area 1 one and a half rows below it.
        const float rowCentre =
            Game::LIST_HEIGHT - Game::ROW_HEIGHT * static_cast<float>(area) - Game::ROW_HEIGHT / 2;
        // Converting from the list's own space takes the scroll offset into account, so the same
        // sum serves after the tutorial has scrolled the list.
        tap(list()->convertToWorldSpace(engine::Vec2(right() - 80, rowCentre)));
        run(0.3);
        ASSERT_NE(dynamic_cast<AreaWindow*>(window()), nullptr) << "area " << area;
        tap(centre() + engine::Vec2(0, -200));
    }
    void tapVisitor() {
        auto* visitor = game->getChildByTag(Game::TAG_VISITOR);
        ASSERT_NE(visitor, nullptr);
        tap(worldOf(visitor));
    }
    // The pointer hangs on the castle screen for the castle step and on the list for the area
    // steps, so the caller names the parent. Null means that there is no pointer there.
    engine::Node* pointer(engine::Node* parent) const { return parent->getChildByTag(Tutorial::TAG_POINTER); }
    // Both signs are needed: the menu takes touches and is drawn untinted. A null node, or one
    // that is not a menu, counts as unusable.
    static bool menuUsable(engine::Node* node) {
        auto* menu = dynamic_cast<engine::Menu*>(node);
        return menu && menu->isEnabled() && menu->getColor() == engine::Color3B::WHITE;
    }
    const std::string& music() const { return AudioManager::getInstance()->getCurrentBGM(); }

    // Polls a window step: the window `picture` appears in state `shown`; a double tap on OK moves
    // the tutorial on by exactly one.
    void passWindow(int shown, const char* picture) {
        // Needs the tutorial to reach `shown` within a second of frames without help from the
        // test. On return the state is `shown` + 1, or already later if that step needs no player,
        // which is why the callers pass 12, 14 and 16 in a row.
        ASSERT_TRUE(runToState(shown)) << picture;
        run(0.3);
        ASSERT_TRUE(windowShows(picture)) << picture;
        EXPECT_EQ(data->getTutorialState(), shown) << picture << ": the window waits for OK";
        doubleTapOk();
        // Checked before another frame runs, so the step must come from the tap itself and not
        // from a later poll.
        EXPECT_EQ(data->getTutorialState(), shown + 1) << picture;
        run(0.25);
        EXPECT_FALSE(windowShows(picture)) << picture << " is removed after closing";
    }

    // A new fixture is made for each test, so the recorded calls start out empty.
    app_test::RecordingHost host;
};

TEST_F(TutorialTest, AFreshPlayerIsLedThroughEveryStateAndOnlyTheEndIsSaved) {
    enterFresh();
    auto* bar = game->getChildByTag(Game::TAG_BAR);
    // The pointers are taken once and used again at the end, so these very nodes must live through
    // the whole tutorial and change from unusable to usable.
    const std::vector<engine::Node*> lockedMenus{
        bar->getChildByTag(UI::TAG_SHOP_BUTTON), bar->getChildByTag(UI::TAG_RECORD_BUTTON),
        bar->getChildByTag(UI::TAG_RECOMMEND_BUTTON), game->getChildByTag(Game::TAG_SETTING_BUTTON)};
    for (auto* menu : lockedMenus) {
        ASSERT_FALSE(menuUsable(menu));
    }

    // The opening story.
    ASSERT_TRUE(runToState(1));
    ASSERT_NE(dynamic_cast<Scenario*>(window()), nullptr);
    readStory();
    ASSERT_TRUE(runToState(2));

    // Tapping the castle, under a pointer at the castle.
    passWindow(3, "tutorial_w_01.png");
    auto* castlePointer = pointer(game);
    ASSERT_NE(castlePointer, nullptr);
    EXPECT_EQ(castlePointer->getPosition(), engine::Vec2(centre().x, top() - 350));
    bool shown = false;
    bool hidden = false;
    // 72 frames are 1.2 s; the pointer must be seen at least once in each of the two conditions
    // during that time.
    for (int frame = 0; frame < 72; ++frame) {
        run(1.0 / 60);
        (castlePointer->isVisible() ? shown : hidden) = true;
    }
    EXPECT_TRUE(shown && hidden) << "the pointer blinks";
    // Counts from 1 to 14, which makes fourteen taps. The second of frames after it gives polling
    // every chance to move on too early; the fifteenth tap then changes the state at once, without
    // a frame.
    for (int i = 1; i < 15; ++i) {
        tapCastle();
    }
    run(1);
    EXPECT_EQ(data->getTutorialState(), 4) << "fourteen taps are not enough";
    tapCastle();
    EXPECT_EQ(data->getTutorialState(), 5);
    passWindow(6, "tutorial_w_02.png");
    EXPECT_EQ(pointer(game), nullptr);

    // The first area, under a pointer in the list; the hero comes 4 s after its release.
    ASSERT_TRUE(runToState(8));
    auto* areaPointer = pointer(list());
    ASSERT_NE(areaPointer, nullptr);
    EXPECT_EQ(areaPointer->getPosition(), engine::Vec2(right() - 80, Game::LIST_HEIGHT - 200));
    releaseArea(0);
    EXPECT_EQ(data->getAreaNum(0), 1);
    ASSERT_TRUE(runToState(10));
    EXPECT_EQ(pointer(list()), nullptr);
    // Brackets the 4 s delay: nothing may have come after 3.5 s, and the next wait of up to 1 s
    // ends at about 4.5 s.
    run(3.5);
    EXPECT_EQ(data->getTutorialState(), 10);
    EXPECT_EQ(game->getChildByTag(Game::TAG_HERO), nullptr);
    ASSERT_TRUE(runToState(11));
    auto* hero = dynamic_cast<Hero*>(game->getChildByTag(Game::TAG_HERO));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getPosition(), engine::Vec2(centre().x - 180, top() - 406));

    passWindow(12, "tutorial_w_03.png");
    passWindow(14, "tutorial_w_04.png");
    passWindow(16, "tutorial_w_05.png");

    // The first devil, with the battle music until it is driven off.
    ASSERT_TRUE(runToState(17));
    run(0.4);
    auto* devil = dynamic_cast<Devil*>(game->getChildByTag(Game::TAG_VISITOR));
    ASSERT_NE(devil, nullptr);
    EXPECT_EQ(music(), "enemy_battle.mp3");
    run(2);
    // Compares the node itself, so a devil that left and was replaced by another would fail here.
    EXPECT_EQ(game->getChildByTag(Game::TAG_VISITOR), devil) << "the devil stays until tapped";
    const uint64_t beforeDevil = data->getCoinNum();
    tapVisitor();
    ASSERT_TRUE(runToState(18, 4));
    // Just "more than before", because monsters may earn coins during the same seconds.
    EXPECT_GT(data->getCoinNum(), beforeDevil);
    passWindow(19, "tutorial_w_06.png");
    EXPECT_EQ(music(), "bgm.mp3");

    // The second area: the list scrolls a tenth down and the pointer marks area 1.
    ASSERT_TRUE(runToState(21));
    auto* scroll = static_cast<engine::ui::ScrollView*>(game->getChildByTag(Game::TAG_AREA_SCROLL));
    // The offset is at its minimum while the top of the list shows, so a tenth of the way down
    // leaves nine tenths of it: a minimum of -1000 would give -900.
    EXPECT_NEAR(scroll->getContentOffset().y, scroll->getMinContainerOffset().y * 0.9f, 0.5f);
    areaPointer = pointer(list());
    ASSERT_NE(areaPointer, nullptr);
    EXPECT_EQ(areaPointer->getPosition(), engine::Vec2(right() - 80, Game::LIST_HEIGHT - 420));
    releaseArea(1);
    EXPECT_EQ(data->getAreaNum(1), 1);
    ASSERT_TRUE(runToState(23));
    EXPECT_EQ(pointer(list()), nullptr);
    ASSERT_TRUE(runToState(24, 4.2));

    // The princess comes behind window 08 and leaves when tapped.
    passWindow(25, "tutorial_w_08.png");
    run(0.4);
    ASSERT_NE(dynamic_cast<Princess*>(game->getChildByTag(Game::TAG_VISITOR)), nullptr);
    EXPECT_EQ(music(), "enemy_battle.mp3");
    EXPECT_EQ(data->getTutorialState(), 26);
    tapVisitor();
    ASSERT_TRUE(runToState(27, 4));
    passWindow(28, "tutorial_w_09.png");
    EXPECT_EQ(music(), "bgm.mp3");
    passWindow(30, "tutorial_w_10.png");

    // The closing story, then the reward picture slides in from the left and pays 1000 coins.
    ASSERT_TRUE(runToState(32));
    readStory();
    ASSERT_TRUE(runToState(34));
    auto* reward = game->getChildByTag(Game::TAG_VISITOR);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getAnchorPoint(), engine::Vec2(1, 1));
    EXPECT_FLOAT_EQ(reward->getPosition().y, top() - 200);
    const uint64_t beforeReward = data->getCoinNum();
    run(0.5);
    // The anchor is the top right corner, so x equal to the picture's width puts its left edge at
    // 0: a picture 300 wide then covers 0 to 300.
    EXPECT_FLOAT_EQ(reward->getPosition().x, reward->getContentSize().width);
    EXPECT_LT(data->getCoinNum(), beforeReward + Tutorial::REWARD_COINS) << "paid only at the end";
    EXPECT_FALSE(saveFileExists()) << "nothing is saved while the tutorial runs";
    ASSERT_TRUE(runToState(35, 1.5));
    // The two first monsters earn a coin or two meanwhile.
    EXPECT_GE(data->getCoinNum(), beforeReward + Tutorial::REWARD_COINS);
    // The upper bound shows that the reward is paid once; a second payment would go far beyond the
    // 3 spare coins.
    EXPECT_LE(data->getCoinNum(), beforeReward + Tutorial::REWARD_COINS + 3);
    EXPECT_FALSE(saveFileExists());

    // The end: analytics, the login bonus, the buttons, the princess's schedule and the save.
    ASSERT_TRUE(runToState(DataManager::TUTORIAL_FINISHED));
    // The whole list is compared, so a screen reported twice, or another one reported earlier in
    // the tutorial, fails too.
    EXPECT_EQ(host.screens, std::vector<std::string>{"tutorialend"});
    EXPECT_NE(dynamic_cast<LoginBonusWindow*>(window()), nullptr);
    for (auto* menu : lockedMenus) {
        EXPECT_TRUE(menuUsable(menu)) << menu->getTag();
    }
    ASSERT_TRUE(saveFileExists());
    engine::platform::PlistValue saved;
    std::string error;
    ASSERT_TRUE(engine::platform::loadPlistFile(data->getSaveFilePath(), saved, error)) << error;
    const auto& fields = saved.asDict();
    // The number of saved fields is fixed here and has to be changed together with the save
    // format.
    EXPECT_EQ(fields.size(), 56u);
    EXPECT_EQ(fields.at("_tutorialState").asInteger(), DataManager::TUTORIAL_FINISHED);
    // Holds because no frame has run since the state was reached; coins earned later would not be
    // in the file.
    EXPECT_EQ(fields.at("_coinNum").asString(), std::to_string(data->getCoinNum()));
    // The clock moves in whole seconds after the frame that ended the tutorial.
    EXPECT_NEAR(fields.at("_nextPrincessTime").asInteger(), CastleWorld::clock().now() + 10800, 1);
    run(2);
    EXPECT_EQ(data->getTutorialState(), DataManager::TUTORIAL_FINISHED) << "polling has stopped";
}

TEST_F(TutorialTest, TheDevilWaitsUntilNoVisitorIsOnScreen) {
    enterCastle({{"_tutorialState", 17}});
    auto* other = engine::Sprite::create();
    // A plain sprite under the visitor's tag is enough to occupy the place, since the place is
    // found by tag.
    game->addChild(other, Game::TAG_VISITOR, Game::TAG_VISITOR);
    run(1);
    EXPECT_EQ(game->getChildByTag(Game::TAG_VISITOR), other);
    EXPECT_NE(music(), "enemy_battle.mp3");
    other->removeFromParent();
    run(0.4);
    auto* devil = dynamic_cast<Devil*>(game->getChildByTag(Game::TAG_VISITOR));
    ASSERT_NE(devil, nullptr);
    EXPECT_EQ(music(), "enemy_battle.mp3");
    run(1);
    EXPECT_EQ(CastleTest::countTagged(game, Game::TAG_VISITOR), 1) << "one devil, however often it polls";
    EXPECT_EQ(data->getTutorialState(), 17);
}

TEST_F(TutorialTest, TheTutorialPrincessNeverLeavesOnHerOwnEvenWhenHerVisitIsLongOver) {
    const int64_t longAgo = CastleWorld::clock().now() - 100000;
    // The visit time lies 100000 s back, more than a day, so a princess who went by her schedule
    // would have left long ago.
    enterCastle({{"_tutorialState", 25}, {"_coinNum", "1000"}, {"_nextPrincessTime", longAgo}});
    run(0.4);
    auto* princess = dynamic_cast<Princess*>(game->getChildByTag(Game::TAG_VISITOR));
    ASSERT_NE(princess, nullptr);
    EXPECT_EQ(princess->getPosition(), engine::Vec2(centre().x - 100, top() - 250));
    run(5);
    EXPECT_EQ(game->getChildByTag(Game::TAG_VISITOR), princess);
    // Full opacity after 5 s shows that she has not begun to fade out either.
    EXPECT_EQ(princess->getOpacity(), 255);
    EXPECT_EQ(data->getCoinNum(), 1000u);
    EXPECT_EQ(data->getTutorialState(), 25);
}

TEST_F(TutorialTest, TheLastStepOffersTheLoginBonusEvenWhenTodaysWasTaken) {
    enterCastle({{"_tutorialState", tutorial_state::FINISH}, {"_lastLoginBonusDate", data->today()}});
    // Today's bonus is marked as taken, so entering the castle opens no window; the one found
    // below comes from the tutorial's last step.
    ASSERT_EQ(window(), nullptr);
    ASSERT_TRUE(runToState(DataManager::TUTORIAL_FINISHED));
    EXPECT_NE(dynamic_cast<LoginBonusWindow*>(window()), nullptr);
    engine::platform::PlistValue saved;
    std::string error;
    ASSERT_TRUE(engine::platform::loadPlistFile(data->getSaveFilePath(), saved, error)) << error;
    EXPECT_EQ(saved.asDict().at("_tutorialState").asInteger(), DataManager::TUTORIAL_FINISHED);
    EXPECT_NEAR(saved.asDict().at("_nextPrincessTime").asInteger(), CastleWorld::clock().now() + 10800, 1);
}

TEST_F(TutorialTest, RemovingAMissingPointerDoesNothing) {
    // These are the states that take a pointer away. Loading them directly skips the step that
    // would have put it there.
    for (int state : {5, 9, 22}) {
        enterCastle({{"_tutorialState", state}});
        ASSERT_EQ(pointer(game), nullptr);
        ASSERT_TRUE(runToState(state + 1)) << state;
        EXPECT_EQ(pointer(game), nullptr) << state;
        EXPECT_EQ(pointer(list()), nullptr) << state;
        // Each state gets a director of its own. The member has to be set again, since the old
        // object is gone.
        engine::Director::destroyInstance();
        director = engine::Director::resetInstance();
    }
}

}  // namespace
}  // namespace castle_test
