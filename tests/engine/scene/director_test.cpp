#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/action/transform_actions.h"
#include "engine/render/image_io.h"
#include "engine/render/null/null_renderer.h"
#include "engine/scene/core_fixture.h"
#include "engine/scene/transition_scene.h"

namespace engine {
namespace {

// A scene that writes its life-cycle calls, with the number of the frame they came in, to a shared log.
class LogScene : public Scene {
  public:
    // The scene keeps both pointers, so log and counter must outlive it. They do as fixture
    // members: TearDown destroys the Director before the fixture itself is destroyed, and calls
    // made on the way out still find the log.
    static LogScene* create(std::vector<std::string>* log, const int* frame, const std::string& label) {
        auto* scene = new LogScene();
        scene->_log = log;
        scene->_frame = frame;
        scene->_label = label;
        return createNode(scene);
    }
    void onEnter() override {
        Scene::onEnter();
        write("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        write("entered");
    }
    void onExitTransitionDidStart() override {
        write("leaving");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        write("exit");
        Scene::onExit();
    }

  private:
    // Gives entries such as "A enter @1": label, call and frame number.
    void write(const char* what) { _log->push_back(_label + " " + what + " @" + std::to_string(*_frame)); }

    std::vector<std::string>* _log = nullptr;
    const int* _frame = nullptr;
    std::string _label;
};

class DirectorTest : public CoreTest {
  protected:
    void frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            // Counted before the step, so calls made during the first step are stamped @1. The
            // inherited steps() does not count, and loops that call step() directly have to raise
            // the number themselves.
            ++frame;
            director->step(dt);
        }
    }
    LogScene* logScene(const std::string& label) { return LogScene::create(&log, &frame, label); }

    std::vector<std::string> log;
    int frame = 0;
};

TEST_F(DirectorTest, FixedWidthKeepsTheDesignWidthAndRoundsTheHeightUp) {
    struct Case {
        float frameWidth, frameHeight;
        float visibleHeight;
    };
    // The height is the frame height divided by the scale, rounded up. For 1080 x 1920 the scale
    // is 1080 / 640 = 1.6875 and 1920 / 1.6875 = 1137.8, giving 1138; for 768 x 1024 it is 1.2 and
    // 853.3, giving 854.
    const std::vector<Case> cases = {
        {640, 1136, 1136}, {1080, 1920, 1138}, {768, 1024, 854},  {1280, 2272, 1136},
        {720, 1280, 1138}, {1536, 2048, 854},  {960, 1704, 1136}, {320, 568, 1136},
    };
    for (const Case& c : cases) {
        director->setFrameSize(c.frameWidth, c.frameHeight);
        director->setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
        EXPECT_EQ(director->getVisibleSize(), Size(640, c.visibleHeight))
            << c.frameWidth << "x" << c.frameHeight;
        EXPECT_EQ(director->getWinSize(), director->getVisibleSize());
        EXPECT_EQ(director->getVisibleOrigin(), Vec2(0, 0));
        EXPECT_FLOAT_EQ(director->getScaleFactor(), c.frameWidth / 640);
        EXPECT_EQ(director->getDesignResolutionSize(), Size(640, 1136));
    }
    // The frame may also change after the design resolution is set.
    director->setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
    director->setFrameSize(1080, 1920);
    EXPECT_EQ(director->getVisibleSize(), Size(640, 1138));
    // Screen pixels (top left, y down) to world design units (bottom left, y up).
    EXPECT_VEC2_NEAR(director->convertScreenToWorld({0, 0}), Vec2(0, 1920 / 1.6875f), 1e-3f);
    // 540 / 1.6875 = 320, and the bottom of the screen is world 0. The top, checked just before,
    // maps to the unrounded 1137.8 and not to the visible height of 1138.
    EXPECT_VEC2_NEAR(director->convertScreenToWorld({540, 1920}), Vec2(320, 0), 1e-3f);
}

TEST_F(DirectorTest, AReplacedSceneSwitchesAtTheStartOfTheNextStep) {
    LogScene* first = logScene("A");
    director->replaceScene(first);
    // The request alone changes nothing; the old scene stays until a step is made.
    EXPECT_EQ(director->getRunningScene(), scene);
    frames(1, 0.1f);
    EXPECT_EQ(director->getRunningScene(), first);
    // The new scene's nodes run from the frame it switches in.
    LogScene* second = logScene("B");
    Node* node = Node::create();
    second->addChild(node);
    node->runAction(MoveBy::create(1, {100, 0}));
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_FALSE(node->isRunning());
    frames(1, 0.5f);
    EXPECT_EQ(director->getRunningScene(), second);
    // Half of the 100 units after one step of 0.5 s: the step that switches the scene in also
    // advances its actions.
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
    EXPECT_EQ(log, (std::vector<std::string>{"A enter @1", "A entered @1", "A leaving @2", "A exit @2",
                                             "B enter @2", "B entered @2"}));
}

TEST_F(DirectorTest, TheLastRequestWinsWhenSeveralComeInOneFrame) {
    director->replaceScene(logScene("A"));
    LogScene* second = logScene("B");
    director->replaceScene(second);
    frames(1, 0.1f);
    EXPECT_EQ(director->getRunningScene(), second);
    // The overtaken scene A never enters, so it leaves no trace in the log.
    EXPECT_EQ(log, (std::vector<std::string>{"B enter @1", "B entered @1"}));
}

TEST_F(DirectorTest, TransitionsExitTheOldSceneWhenTheyEnd) {
    struct Case {
        const char* name;
        std::function<Scene*(Scene*)> make;
        int fillRects;  // drawn at half time by the transition itself (the scenes draw nothing)
        int clipPushes;
    };
    const std::vector<Case> cases = {
        {"fade", [](Scene* s) { return TransitionFade::create(0.5f, s); }, 1, 0},
        {"move in from the bottom", [](Scene* s) { return TransitionMoveInB::create(0.5f, s); }, 0, 0},
        {"vertical progress", [](Scene* s) { return TransitionProgressVertical::create(0.5f, s); }, 0, 1},
    };
    for (const Case& c : cases) {
        log.clear();
        frame = 0;
        LogScene* oldScene = logScene("old");
        director->replaceScene(oldScene);
        frames(1, 1.0f / 60);
        // Forgets the old scene's own entry and restarts the count, so the numbers below are
        // frames since the transition was requested.
        log.clear();
        frame = 0;
        // Held by a RefPtr because its position and actions are read after the old scene has left.
        RefPtr<Node> oldNode = Node::create();
        oldScene->addChild(oldNode.get());
        // At 60 units a second, the half second of the transition takes it to 30.
        oldNode->runAction(MoveBy::create(1, {60, 0}));
        LogScene* newScene = logScene("new");
        director->replaceScene(c.make(newScene));
        // 15 frames of 1/60 s are 0.25 s, half of the transition. Both scenes are running then,
        // while the Director's running scene is the transition itself.
        frames(15, 1.0f / 60);
        EXPECT_TRUE(director->isInTransition()) << c.name;
        EXPECT_NE(director->getRunningScene(), newScene) << c.name;
        EXPECT_TRUE(oldScene->isRunning()) << c.name;
        EXPECT_TRUE(newScene->isRunning()) << c.name;
        render::NullRenderer renderer;
        director->drawScene(renderer);
        EXPECT_EQ(renderer.getCounts().fillRects, c.fillRects) << c.name;
        EXPECT_EQ(renderer.getCounts().clipPushes, c.clipPushes) << c.name;
        // A depth of zero shows that each clip pushed during the drawing was popped again.
        EXPECT_EQ(renderer.getClipDepth(), 0u) << c.name;
        // 15 + 14 = 29 frames, one short of the 30 that make up 0.5 s.
        frames(14, 1.0f / 60);
        EXPECT_TRUE(director->isInTransition()) << c.name << ": still 1/60 s to go";
        frames(1, 1.0f / 60);
        EXPECT_FALSE(director->isInTransition()) << c.name;
        EXPECT_EQ(director->getRunningScene(), newScene) << c.name;
        // The old scene starts leaving and the new one enters in the first frame; the calls that
        // complete the change come together in the last.
        EXPECT_EQ(log, (std::vector<std::string>{"old leaving @1", "new enter @1", "old exit @30",
                                                 "new entered @30"}))
            << c.name;
        // The old scene's actions ran until it left, and then stopped for good.
        EXPECT_NEAR(oldNode->getPositionX(), 30, 1e-2f) << c.name;
        EXPECT_EQ(oldNode->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(DirectorTest, TransitionsEndOnTimeOverUnevenFrames) {
    LogScene* oldScene = logScene("old");
    director->replaceScene(oldScene);
    frames(1, 0.1f);
    log.clear();
    frame = 0;
    director->replaceScene(TransitionFade::create(0.5f, logScene("new")));
    // These add up to 0.49 s, just under the 0.5 s of the transition. The next 0.02 s crosses the
    // end in frame 4.
    for (float dt : {0.2f, 0.2f, 0.09f}) {
        ++frame;
        director->step(dt);
    }
    EXPECT_TRUE(director->isInTransition());
    frames(1, 0.02f);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(log,
              (std::vector<std::string>{"old leaving @1", "new enter @1", "old exit @4", "new entered @4"}));
}

TEST_F(DirectorTest, AReplaceDuringATransitionFinishesItFirst) {
    director->replaceScene(logScene("A"));
    frames(1, 0.1f);
    director->replaceScene(TransitionFade::create(0.5f, logScene("B")));
    // 0.3 s of 0.5 s, so the transition is still under way when the third scene is requested.
    frames(3, 0.1f);
    log.clear();
    LogScene* third = logScene("C");
    director->replaceScene(third);
    frames(1, 0.1f);
    EXPECT_EQ(director->getRunningScene(), third);
    // All in one step: the unfinished transition completes, with A out and B entered, and then B
    // goes through a full exit before C enters. The frame number was not reset, so one step for A,
    // three of transition and this one make 5.
    EXPECT_EQ(log, (std::vector<std::string>{"A exit @5", "B entered @5", "B leaving @5", "B exit @5",
                                             "C enter @5", "C entered @5"}));
}

TEST_F(DirectorTest, AStoppedFrameLoopAdvancesNothing) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1, {100, 0}));
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    director->stopAnimation();
    EXPECT_FALSE(director->isAnimating());
    LogScene* next = logScene("next");
    director->replaceScene(next);
    // A full second of steps would finish the move and switch the scene if the loop were running.
    frames(10, 0.1f);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(director->getRunningScene(), scene);
    director->startAnimation();
    EXPECT_TRUE(director->isAnimating());
    frames(1, 0.1f);
    // The request made while stopped was kept, and the first step after the restart carries it
    // out.
    EXPECT_EQ(director->getRunningScene(), next);
}

TEST_F(DirectorTest, AnimationIntervalKeepsOnlyPositiveValues) {
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    director->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    // Zero and negative intervals are ignored, and the last good value stays.
    director->setAnimationInterval(0);
    director->setAnimationInterval(-1);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
}

TEST_F(DirectorTest, EndExitsTheRunningSceneAtTheNextStep) {
    LogScene* last = logScene("last");
    director->replaceScene(last);
    frames(1, 0.1f);
    log.clear();
    director->end();
    // end() only asks; the scene leaves during the next step.
    EXPECT_FALSE(director->isEnded());
    frames(1, 0.1f);
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    // There is no "leaving" entry: ending exits the scene without the call that announces a
    // transition.
    EXPECT_EQ(log, std::vector<std::string>{"last exit @2"});
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A renderer whose frame is a 2 x 1 picture, or that has no pixels to give.
class PixelRenderer : public render::NullRenderer {
  public:
    explicit PixelRenderer(bool hasPixels) : _hasPixels(hasPixels) {}
    bool readPixels(render::RgbaImage& out) override {
        if (!_hasPixels) {
            return false;
        }
        out.width = 2;
        out.height = 1;
        // One red pixel followed by one blue one, both opaque.
        out.pixels = {255, 0, 0, 255, 0, 0, 255, 255};
        return true;
    }

  private:
    bool _hasPixels;
};

TEST_F(DirectorTest, ACaptureIsAnsweredByTheNextDrawnFrameOnly) {
    namespace fs = std::filesystem;
    // The process number keeps test runs at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("ck_capture_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string good = (dir / "shot.png").string();
    // The directory "missing" is never created, so writing there has to fail.
    const std::string unwritable = (dir / "missing" / "shot.png").string();
    director->runWithScene(Scene::create());
    frames(1, 1.0f / 60);

    std::vector<std::pair<bool, std::string>> answers;
    auto note = [&answers](bool ok, const std::string& path) { answers.emplace_back(ok, path); };
    director->captureScreen(good, note);
    // Two captures wait for the same frame. One draw answers both, in the order asked, and the
    // failure of one does not affect the other.
    director->captureScreen(unwritable, note);
    EXPECT_TRUE(director->hasPendingCapture());
    frames(3, 1.0f / 60);
    EXPECT_TRUE(answers.empty()) << "stepping draws nothing";

    PixelRenderer renderer(true);
    director->drawScene(renderer);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::make_pair(true, good));
    EXPECT_EQ(answers[1], std::make_pair(false, unwritable));
    EXPECT_FALSE(director->hasPendingCapture());
    std::ifstream file(good, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    render::RgbaImage written;
    std::string error;
    ASSERT_TRUE(render::decodeImage(bytes, written, error)) << error;
    EXPECT_EQ(written.width, 2);
    // Bytes 4 to 7 are the second pixel: no red and full blue, so the file holds the renderer's
    // picture.
    EXPECT_EQ(written.pixels[4], 0);
    EXPECT_EQ(written.pixels[6], 255);
    director->drawScene(renderer);
    EXPECT_EQ(answers.size(), 2u) << "each capture is answered once";

    PixelRenderer blind(false);
    director->captureScreen(good, note);
    // A renderer without pixels still uses up the request, answering it with a failure.
    director->drawScene(blind);
    director->captureScreen(good, note);
    // Answers the waiting capture with a failure and without a draw.
    director->failPendingCaptures();
    // Two earlier answers plus one from the blind renderer and one from the forced failure. The
    // path was writable before, so these failures are not about the file.
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_FALSE(answers[2].first);
    EXPECT_FALSE(answers[3].first);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
