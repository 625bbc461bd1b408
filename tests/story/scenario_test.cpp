// The scenario player over a stand-in screen: the step rules for pictures and balloons, touches and
// the skip button, the end, missing files and the save when the player leaves the stage.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/base/missing_assets.h"
#include "engine/input/event_listener.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "engine/render/sprite_frame_cache.h"
#include "story_world.h"

namespace story_test {
namespace {

using engine::platform::PlistValue;

// Registered during static initialization, so the environment is known before the tests run.
// GoogleTest takes ownership, so nothing here deletes it.
const auto* const world = ::testing::AddGlobalTestEnvironment(new StoryWorld);

// Builds one scenario step with string values. A key left out is absent from the dictionary, which
// is not the same as an empty value: an empty l_chara removes the left body, a missing one leaves
// it standing.
PlistValue step(std::map<std::string, std::string> keys) {
    PlistValue::Dict dict;
    for (auto& [key, value] : keys) {
        dict[key] = PlistValue(value);
    }
    return PlistValue(std::move(dict));
}

// The frame name a content-layer picture shows, "" when there is no picture of that tag.
std::string pictureAt(const Scenario* scenario, int tag) {
    // The cast gives null both for a missing child and for one that is not a sprite, so one check
    // covers both.
    auto* sprite = dynamic_cast<engine::Sprite*>(scenario->getContentLayer()->getChildByTag(tag));
    if (!sprite) {
        return "";
    }
    // The sprite is matched against these names one by one, so a test that expects another picture
    // has to add its frame here. A picture outside the list comes back as "?", which equals no
    // expected name and fails the comparison.
    for (const char* name :
         {"talk_body_king.png", "talk_body_hero.png", "talk_body_princess.png", "talk_look_king_sad.png",
          "talk_look_king_happy.png", "talk_look_hero_normal.png", "talk_look_hero_happy.png",
          "talk_emotion_sweat.png", "talk_emotion_note.png"}) {
        if (sprite->isFrameDisplayed(engine::render::SpriteFrameCache::getInstance().findSpriteFrame(name))) {
            return name;
        }
    }
    return "?";
}

// The centre of the skip button in world space.
engine::Vec2 skipButtonCentre(const Scenario* scenario) {
    // The button is found by type, as the first item of the first menu in the content layer. A
    // second menu placed before it would be taken instead.
    for (engine::Node* child : scenario->getContentLayer()->getChildren()) {
        if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
            const engine::Node* item = menu->getChildren().at(0);
            const engine::Size& size = item->getContentSize();
            // Converting from the item's own space includes the offset of the content layer, so
            // the result holds only for this moment while the layer slides.
            return item->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        }
    }
    // ASSERT macros cannot be used in a function that returns a value, so this records the failure
    // and carries on.
    ADD_FAILURE() << "no skip button";
    return {};
}

// Returns the balloon's first label, or null when the balloon has none, as happens for a step
// without text.
engine::Label* labelOf(engine::Sprite* balloon) {
    for (engine::Node* child : balloon->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            return label;
        }
    }
    return nullptr;
}

// One step and the state expected after it. The expectations add up: each row describes the whole
// stage after all steps so far, not just what its own keys changed.
struct StepCase {
    const char* what;
    std::map<std::string, std::string> keys;
    // Pictures after the step by tag: left body, look, emotion, right body, look, emotion.
    std::array<const char*, 6> pictures;
    size_t balloons;
    // Describes the last balloon on the stage, which may come from an earlier step. The final row
    // sets balloon_flip without a balloon and still expects true, because the mirrored one from
    // the row before is still the newest.
    bool newestFlipped;
};

TEST_F(ScenarioTest, StepsChangeOnlyThePicturesTheyName) {
    // The order of the rows matters, since each builds on the pictures and balloons left by those
    // above it. Moving or inserting a row changes what the later ones must expect.
    const std::vector<StepCase> cases = {
        {"both characters enter",
         {{"balloon", "talk_balloon_normal.png"},
          {"l_chara", "talk_body_king.png"},
          {"l_look", "talk_look_king_sad.png"},
          {"l_emotion", "talk_emotion_sweat.png"},
          {"r_chara", "talk_body_hero.png"},
          {"r_look", "talk_look_hero_normal.png"}},
         {"talk_body_king.png", "talk_look_king_sad.png", "talk_emotion_sweat.png", "talk_body_hero.png",
          "talk_look_hero_normal.png", ""},
         1,
         false},
        {"only the right face changes, the balloons stay",
         {{"r_look", "talk_look_hero_happy.png"}},
         {"talk_body_king.png", "talk_look_king_sad.png", "talk_emotion_sweat.png", "talk_body_hero.png",
          "talk_look_hero_happy.png", ""},
         1,
         false},
        {"an empty left body removes only the body",
         {{"l_chara", ""}, {"balloon", "talk_balloon_think.png"}, {"balloon_flip", "True"}},
         {"", "talk_look_king_sad.png", "talk_emotion_sweat.png", "talk_body_hero.png",
          "talk_look_hero_happy.png", ""},
         2,
         false},
        {"flip \"1\" does not mirror; a new emotion on the right",
         {{"balloon", "talk_balloon_normal.png"},
          {"balloon_flip", "1"},
          {"r_emotion", "talk_emotion_note.png"}},
         {"", "talk_look_king_sad.png", "talk_emotion_sweat.png", "talk_body_hero.png",
          "talk_look_hero_happy.png", "talk_emotion_note.png"},
         3,
         false},
        {"flip \"true\" mirrors; the left body comes back as another character",
         {{"balloon", "talk_balloon_shout.png"},
          {"balloon_flip", "true"},
          {"l_chara", "talk_body_princess.png"}},
         {"talk_body_princess.png", "talk_look_king_sad.png", "talk_emotion_sweat.png", "talk_body_hero.png",
          "talk_look_hero_happy.png", "talk_emotion_note.png"},
         4,
         true},
        {"a frame no sheet has removes the old picture and shows none",
         {{"r_chara", "talk_body_nobody.png"}, {"balloon_flip", "true"}},
         {"talk_body_princess.png", "talk_look_king_sad.png", "talk_emotion_sweat.png", "",
          "talk_look_hero_happy.png", "talk_emotion_note.png"},
         4,
         true},
    };
    // All rows go into one file, so a single player carries its state from step to step.
    PlistValue::Array steps;
    for (const StepCase& c : cases) {
        steps.push_back(step(c.keys));
    }
    Scenario* scenario = Scenario::create();
    scenario->loadFile(writeScenario("rules.plist", steps));
    screen->addChild(scenario, Scenario::TAG, Scenario::TAG);

    const int tags[] = {Scenario::LEFT_BODY_TAG,  Scenario::LEFT_LOOK_TAG,  Scenario::LEFT_EMOTION_TAG,
                        Scenario::RIGHT_BODY_TAG, Scenario::RIGHT_LOOK_TAG, Scenario::RIGHT_EMOTION_TAG};
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each call to start() plays the next step, so the loop moves the player on without any
        // taps.
        scenario->start();
        // Longer than the half second of the slide-in and the 0.3 seconds in which a balloon
        // finishes its rise.
        run(0.6);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(pictureAt(scenario, tags[i]), c.pictures[i]) << "tag " << tags[i];
        }
        ASSERT_EQ(scenario->getBalloons().size(), c.balloons);
        EXPECT_EQ(scenario->getBalloons().back()->isFlippedX(), c.newestFlipped);
    }
    // Left pictures face right (mirrored), right pictures as drawn, all standing on the bar.
    const engine::Node* leftLook = scenario->getContentLayer()->getChildByTag(Scenario::LEFT_LOOK_TAG);
    const engine::Node* rightLook = scenario->getContentLayer()->getChildByTag(Scenario::RIGHT_LOOK_TAG);
    EXPECT_TRUE(leftLook->isFlippedX());
    EXPECT_FALSE(rightLook->isFlippedX());
    EXPECT_EQ(leftLook->getPosition(), engine::Vec2(320 - 170, BAR_HEIGHT + 50));
    EXPECT_EQ(rightLook->getPosition(), engine::Vec2(320 + 170, BAR_HEIGHT + 50));
    // The tag doubles as the drawing order, so changing a tag's number also changes which picture
    // covers which.
    EXPECT_EQ(leftLook->getLocalZOrder(), Scenario::LEFT_LOOK_TAG);
}

TEST_F(ScenarioTest, ANewBalloonGreysAndRaisesEveryEarlierOne) {
    // play() already shows the first step, so one balloon stands before any tap and three taps
    // reach the fourth step.
    Scenario* scenario = play(writeScenario(
        "stack.plist",
        {step({{"balloon", "talk_balloon_normal.png"}}), step({{"l_look", "talk_look_king_happy.png"}}),
         step({{"balloon", "talk_balloon_think.png"}}), step({{"balloon", "talk_balloon_shout.png"}})}));
    const float first = BAR_HEIGHT + 350;
    // A reference to the player's own list, which grows as the taps below add balloons.
    const auto& balloons = scenario->getBalloons();
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0]->getPosition(), engine::Vec2(320, first));
    EXPECT_EQ(balloons[0]->getAnchorPoint(), engine::Vec2(0.5f, 0));

    tapScreen();  // no balloon: nothing moves or greys
    run(0.5);
    EXPECT_EQ(balloons[0]->getPosition(), engine::Vec2(320, first));
    EXPECT_EQ(balloons[0]->getColor(), engine::Color3B::WHITE);

    tapScreen();
    // The colour changes at the tap itself, before any time has passed; only the rise takes time.
    EXPECT_EQ(balloons[0]->getColor(), engine::Color3B::GRAY);
    EXPECT_EQ(balloons[1]->getColor(), engine::Color3B::WHITE);
    run(0.1);
    // After 0.1 seconds the balloon is on its way, and after 0.3 seconds in total it stands
    // exactly 150 higher.
    EXPECT_GT(balloons[0]->getPositionY(), first);
    EXPECT_LT(balloons[0]->getPositionY(), first + 150);
    run(0.2);
    EXPECT_FLOAT_EQ(balloons[0]->getPositionY(), first + 150);

    // A tap before the last rise has ended still adds up: the oldest ends 300 up.
    tapScreen();
    run(0.05);
    ASSERT_EQ(balloons.size(), 3u);
    run(0.3);
    // A balloon's height above the first place is 150 times the number of newer balloons: 2, 1 and
    // 0 here.
    EXPECT_FLOAT_EQ(balloons[0]->getPositionY(), first + 300);
    EXPECT_FLOAT_EQ(balloons[1]->getPositionY(), first + 150);
    EXPECT_FLOAT_EQ(balloons[2]->getPositionY(), first);
    EXPECT_EQ(balloons[1]->getColor(), engine::Color3B::GRAY);
    EXPECT_EQ(balloons[2]->getColor(), engine::Color3B::WHITE);
}

TEST_F(ScenarioTest, OverAScreenWithoutABottomBarTheDialogueStandsOnTheBottomEdge) {
    Scenario* scenario = Scenario::create();
    scenario->loadFile(writeScenario(
        "bare.plist", {step({{"balloon", "talk_balloon_normal.png"}, {"r_chara", "talk_body_hero.png"}})}));
    // The player goes straight into the scene instead of onto the screen with its bar. The
    // positions are those of the other tests with zero in place of BAR_HEIGHT: 350 for the
    // balloon, 50 for the characters and -20 for the frame.
    scene->addChild(scenario, Scenario::TAG, Scenario::TAG);
    scenario->start();
    ASSERT_EQ(scenario->getBalloons().size(), 1u);
    EXPECT_EQ(scenario->getBalloons()[0]->getPosition(), engine::Vec2(320, 350));
    EXPECT_EQ(scenario->getContentLayer()->getChildByTag(Scenario::RIGHT_BODY_TAG)->getPosition(),
              engine::Vec2(320 + 170, 50));
    EXPECT_EQ(scenario->getContentLayer()->getChildByTag(Scenario::FRAME_TAG)->getPosition(),
              engine::Vec2(320, -20));
}

// In the source "\\n" is a backslash followed by an n, two characters that the player has to turn
// into a line break. The long Japanese sentence has no such mark, so a second line there can only
// come from wrapping.
TEST_F(ScenarioTest, BalloonTextBreaksAtEachBackslashNAndWraps) {
    Scenario* scenario = play(writeScenario(
        "text.plist",
        {step({{"balloon", "talk_balloon_normal.png"}, {"text", "one"}}),
         step({{"balloon", "talk_balloon_normal.png"}, {"text", "one\\ntwo\\nthree"}}),
         step({{"balloon", "talk_balloon_normal.png"},
               {"text", "ひとつのとても長い文はこの吹き出しの幅には収まらないので折り返されます"}}),
         step({{"balloon", "talk_balloon_normal.png"}})}));
    tapScreen();
    tapScreen();
    tapScreen();
    const auto& balloons = scenario->getBalloons();
    ASSERT_EQ(balloons.size(), 4u);
    engine::Label* one = labelOf(balloons[0].get());
    engine::Label* three = labelOf(balloons[1].get());
    engine::Label* wrapped = labelOf(balloons[2].get());
    // Stops the test before a missing label is dereferenced below.
    ASSERT_TRUE(one && three && wrapped);
    EXPECT_EQ(labelOf(balloons[3].get()), nullptr);
    EXPECT_EQ(three->getString(), "one\ntwo\nthree");
    // The height of a one-line label serves as the unit, so the checks do not depend on the
    // metrics of the font.
    const float lineHeight = one->getContentSize().height;
    ASSERT_GT(lineHeight, 0);
    EXPECT_NEAR(three->getContentSize().height / lineHeight, 3.0, 0.3);
    // 1.7 lies between one line and two, so it fails if the sentence was not wrapped, while the
    // width check fails if it ran past 450.
    EXPECT_GE(wrapped->getContentSize().height / lineHeight, 1.7);
    EXPECT_LE(wrapped->getContentSize().width, 450.5f);
    // The anchor is the top left corner, so the first line stays in place and further lines grow
    // downwards.
    EXPECT_EQ(three->getPosition(), engine::Vec2(320 - 240, 270));
    EXPECT_EQ(three->getAnchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(three->getTextColor(), engine::Color4B(0, 0, 0, 255));
}

TEST_F(ScenarioTest, ValuesThatAreNotTextReadAsTheirText) {
    // The flip is a plist boolean and the text an integer, not strings. The boolean has to read as
    // lower-case "true", the spelling that mirrors a balloon, since "True" and "1" do not.
    PlistValue::Dict flipped;
    flipped["balloon"] = PlistValue("talk_balloon_normal.png");
    flipped["balloon_flip"] = PlistValue(true);
    flipped["text"] = PlistValue(int64_t{42});
    // A copy that differs only in the flip, so nothing else can explain a different result.
    PlistValue::Dict plain = flipped;
    plain["balloon_flip"] = PlistValue(false);
    Scenario* scenario = play(writeScenario("typed.plist", {PlistValue(flipped), PlistValue(plain)}));
    tapScreen();
    const auto& balloons = scenario->getBalloons();
    ASSERT_EQ(balloons.size(), 2u);
    EXPECT_TRUE(balloons[0]->isFlippedX());
    EXPECT_FALSE(balloons[1]->isFlippedX());
    ASSERT_NE(labelOf(balloons[0].get()), nullptr);
    EXPECT_EQ(labelOf(balloons[0].get())->getString(), "42");
}

TEST_F(ScenarioTest, TheNthTouchEndsAFileOfNStepsOnceAndTheScreenBeneathHearsNothing) {
    int beneath = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Counts the touches that get past the player to the bar beneath. Returning true claims the
    // touch, as a real control there would.
    listener->onTouchBegan = [&beneath](engine::Touch*, engine::Event*) {
        ++beneath;
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, bar);

    // The counter is compared with its value at the start, so the test does not depend on what it
    // was before.
    const int before = data->getTutorialState();
    Scenario* scenario = play(writeScenario("three.plist", {step({{"balloon", "talk_balloon_normal.png"}}),
                                                            step({{"balloon", "talk_balloon_normal.png"}}),
                                                            step({{"balloon", "talk_balloon_normal.png"}})}));
    // The content starts one screen height up and reaches 0 after half a second.
    EXPECT_FLOAT_EQ(scenario->getContentLayer()->getPositionY(), 1136);
    run(0.5);
    EXPECT_FLOAT_EQ(scenario->getContentLayer()->getPositionY(), 0);
    for (int touch = 1; touch <= 2; ++touch) {
        tapScreen();
        // play() has used the first step, so the index is 2 after the first touch and 3 after the
        // second. The third touch finds no step left and begins the closing.
        EXPECT_EQ(scenario->getStepIndex(), touch + 1);
        EXPECT_FALSE(scenario->isClosing());
    }
    tapScreen();
    EXPECT_TRUE(scenario->isClosing());
    // A quick double tap, and taps while it slides out, change nothing.
    tapScreen();
    run(0.25);
    tapScreen();
    // The counter rises only once the slide out has finished, not when closing begins.
    EXPECT_EQ(data->getTutorialState(), before);
    EXPECT_EQ(screen->getChildByTag(Scenario::TAG), scenario);
    EXPECT_FLOAT_EQ(scenario->getContentLayer()->getPositionY(), 1136 / 2.0f);
    // 0.25 + 0.3 seconds is just past the half second of the slide. Had the tap in the middle
    // started the slide anew, the player would still be here.
    run(0.3);
    EXPECT_EQ(screen->getChildByTag(Scenario::TAG), nullptr);
    EXPECT_EQ(data->getTutorialState(), before + 1);
    EXPECT_EQ(beneath, 0);
    // The same tap now reaches the bar, which shows that the listener works and that the zero
    // above was due to the player.
    tapScreen();
    EXPECT_EQ(beneath, 1);
}

TEST_F(ScenarioTest, TheSkipButtonEndsFromAnyStepOnce) {
    const int before = data->getTutorialState();
    Scenario* scenario = play(writeScenario("skip.plist", {step({{"balloon", "talk_balloon_normal.png"}}),
                                                           step({{"balloon", "talk_balloon_normal.png"}}),
                                                           step({{"balloon", "talk_balloon_normal.png"}})}));
    // Lets the slide-in finish, so that the button and the frame are measured at rest.
    run(0.5);
    const engine::Node* frame = scenario->getContentLayer()->getChildByTag(Scenario::FRAME_TAG);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getPosition(), engine::Vec2(320, BAR_HEIGHT - 20));
    const engine::Node* backdrop = scenario->getContentLayer()->getChildByTag(Scenario::BACKGROUND_TAG);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getPosition(), engine::Vec2(320, BAR_HEIGHT - 20));
    const size_t children = scenario->getContentLayer()->getChildrenCount();
    // The background is already there, so another call must add no second frame, backdrop or
    // button.
    scenario->showBackground();
    EXPECT_EQ(scenario->getContentLayer()->getChildrenCount(), children);

    const engine::Vec2 button = skipButtonCentre(scenario);
    EXPECT_FLOAT_EQ(button.x, 320);
    EXPECT_GT(button.y, BAR_HEIGHT - 20);
    tap(button.x, button.y);
    EXPECT_TRUE(scenario->isClosing());
    EXPECT_EQ(scenario->getStepIndex(), 1) << "the tap on the button is not also a step";
    // A double tap on the button, and one more as it slides away: the slide keeps its pace.
    tap(button.x, button.y);
    run(0.25);
    // Half the way after half the time. A second slide started by the double tap and running
    // beside the first would have carried the content further.
    EXPECT_FLOAT_EQ(scenario->getContentLayer()->getPositionY(), 1136 / 2.0f);
    // The button moves with the content layer, so its place has to be worked out again before the
    // next tap can hit it.
    const engine::Vec2 moved = skipButtonCentre(scenario);
    EXPECT_GT(moved.y, button.y);
    tap(moved.x, moved.y);
    run(0.3);
    EXPECT_EQ(screen->getChildByTag(Scenario::TAG), nullptr);
    EXPECT_EQ(data->getTutorialState(), before + 1);
}

TEST_F(ScenarioTest, ASkipWhileSlidingInTurnsTheSlideAround) {
    Scenario* scenario = play(writeScenario("early.plist", {step({{"balloon", "talk_balloon_normal.png"}})}));
    // Less than the half second of the slide-in, so the content is still above its resting place.
    run(0.2);
    const float y = scenario->getContentLayer()->getPositionY();
    ASSERT_GT(y, 0);
    const engine::Vec2 button = skipButtonCentre(scenario);
    tap(button.x, button.y);
    run(0.25);
    // The way out is a full screen height from wherever the content stands, so half the time adds
    // 568 to y. A slide to a fixed height of 1136 would give y / 2 + 568, and a slide-in still
    // running would pull the content down.
    EXPECT_NEAR(scenario->getContentLayer()->getPositionY(), y + 1136 / 2.0f, 1);
    run(0.3);
    EXPECT_EQ(screen->getChildByTag(Scenario::TAG), nullptr);
}

TEST_F(ScenarioTest, AFileWithoutStepsEndsAtTheFirstStart) {
    engine::resetMissingAssets();
    PlistValue::Dict noSteps;
    // A valid step under the wrong key: the player reads "scenario", so this file counts as having
    // no steps.
    noSteps["steps"] = PlistValue(PlistValue::Array{step({{"balloon", "talk_balloon_normal.png"}})});
    const std::string withoutKey = StoryWorld::dir() + "/no_key.plist";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the player opens it.
    std::ofstream(withoutKey) << engine::platform::serializePlist(PlistValue(noSteps));
    const std::string broken = StoryWorld::dir() + "/broken.plist";
    // The array and the dictionary are never closed, so parsing fails although the file exists.
    std::ofstream(broken) << "<plist><dict><key>scenario</key><array>";

    const struct {
        std::string file;
        // Only a file that does not exist is reported as a missing asset. One that cannot be
        // parsed or holds no steps is not.
        size_t missingReports;
    } cases[] = {
        {"plist/_no_such_story_ja.plist", 1},
        {broken, 0},
        {withoutKey, 0},
        {writeScenario("empty.plist", {}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each row, so the count at the end belongs to that row alone.
        engine::resetMissingAssets();
        const int before = data->getTutorialState();
        Scenario* scenario = play(c.file);
        // The first start() finds no step and closes at once, without building a background.
        EXPECT_TRUE(scenario->isClosing());
        EXPECT_EQ(scenario->getContentLayer()->getChildByTag(Scenario::BACKGROUND_TAG), nullptr);
        tapScreen();
        run(0.6);
        EXPECT_EQ(screen->getChildByTag(Scenario::TAG), nullptr);
        // The counter goes up by one just as after a chapter played to its end, and the extra tap
        // adds nothing.
        EXPECT_EQ(data->getTutorialState(), before + 1);
        EXPECT_EQ(engine::getMissingAssetCount(), c.missingReports);
    }
}

// Saving does nothing during the tutorial, so these run with it finished.
TEST_F(ScenarioTest, LeavingTheStageSavesTheRaisedCounterAndTheChapterDate) {
    finishTutorial();
    const std::string saveFile = data->getSaveFilePath();
    // An earlier test may already have set this date. If so, playing the chapter again must keep
    // it, as checked below.
    const int64_t chapterDate = data->getShowStoryDate(0);
    // With the old file gone, its existence later proves that a new save was written.
    std::filesystem::remove(saveFile);

    const int before = data->getTutorialState();
    Scenario* scenario = play("plist/_tutorial00_ja.plist");
    EXPECT_GT(data->getShowStoryDate(0), 0);
    if (chapterDate > 0) {
        EXPECT_EQ(data->getShowStoryDate(0), chapterDate);
    }
    scenario->start();
    // Moving on a step writes nothing; the save comes when the player leaves the stage.
    EXPECT_FALSE(std::filesystem::exists(saveFile));
    run(0.5);
    const engine::Vec2 button = skipButtonCentre(scenario);
    tap(button.x, button.y);
    run(0.6);
    ASSERT_TRUE(std::filesystem::exists(saveFile));
    PlistValue saved;
    std::string error;
    // Reads the file back from disk, since the values in data would look right even if they had
    // never been written.
    ASSERT_TRUE(engine::platform::loadPlistFile(saveFile, saved, error)) << error;
    // The saved counter is already the raised one, so it has to be raised before the save is
    // written.
    EXPECT_EQ(saved.find("_tutorialState")->asInteger(), before + 1);
    EXPECT_EQ(saved.find("_showStoryDate")->asArray().at(0).asInteger(), data->getShowStoryDate(0));

    // Replacing the screen under a running player saves as well.
    std::filesystem::remove(saveFile);
    play("plist/_tutorial01_ja.plist");
    // The player is still sliding in when its scene is replaced, so no closing has begun.
    run(0.2);
    director->replaceScene(engine::Scene::create());
    run(0.1);
    EXPECT_TRUE(std::filesystem::exists(saveFile));
    // Being replaced saves but does not count as finishing: the counter still shows only the first
    // chapter's end.
    EXPECT_EQ(data->getTutorialState(), before + 1);
}

TEST_F(ScenarioTest, EveryChapterPlaysThroughInBothLanguagesWithEveryPicture) {
    // In the order of the story numbers, because the loop compares entry by entry with
    // getStoryFileName(). The loop runs to STORY_COUNT, so a new story needs its name added here
    // at the same position.
    const char* const chapters[] = {"_tutorial00", "_tutorial01", "_e_03", "_e_04", "_e_05", "_e_06",
                                    "_e_07",       "_e_08",       "_e_09", "_e_10", "_c_01", "_c_02",
                                    "_c_03",       "_c_04",       "_c_05", "_e_11", "_e_12"};
    for (int language : {DataManager::LANGUAGE_JAPANESE, DataManager::LANGUAGE_CHINESE}) {
        data->setLanguageType(language);
        for (int chapter = 0; chapter < DataManager::STORY_COUNT; ++chapter) {
            const std::string file = data->getStoryFileName(chapter);
            SCOPED_TRACE(file);
            // Only part of the name is compared, because the full one also holds the folder and
            // the language.
            EXPECT_NE(file.find(chapters[chapter]), std::string::npos);
            engine::resetMissingAssets();
            const int before = data->getTutorialState();
            Scenario* scenario = play(file);
            EXPECT_GT(data->getShowStoryDate(chapter), 0);
            const size_t steps = scenario->getScenario().find("scenario")->asArray().size();
            ASSERT_GT(steps, 0u);
            // Counts from 1 because play() has shown the first step. With three steps, touches 1
            // and 2 keep the player open and the one after the loop closes it.
            for (size_t touch = 1; touch < steps; ++touch) {
                tapScreen();
                ASSERT_FALSE(scenario->isClosing()) << "touch " << touch;
            }
            EXPECT_FALSE(scenario->getBalloons().empty());
            tapScreen();
            EXPECT_TRUE(scenario->isClosing());
            run(0.6);
            EXPECT_EQ(data->getTutorialState(), before + 1);
            // Zero reports mean that the chapter file and the pictures it asked for were found.
            EXPECT_EQ(engine::getMissingAssetCount(), 0u);
        }
    }
    data->setLanguageType(DataManager::LANGUAGE_JAPANESE);
}

}  // namespace
}  // namespace story_test
