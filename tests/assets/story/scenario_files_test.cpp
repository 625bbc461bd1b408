// The built scenario files as the game reads them: through the engine's property-list reader, with the
// frame lists of the scenario sheets. A file the reader refuses, or a step naming a frame that no
// scenario sheet lists, would show an empty dialogue or a missing picture in the game.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/platform/plist.h"

namespace {

using engine::platform::loadPlistFile;
using engine::platform::PlistValue;

const std::string ASSETS = COINKEEP_ASSET_DIR "/";
const char* const LOCALES[] = {"ja", "zh-tw"};
// The middle part of the file names: "_e_03" with "ja" becomes plist/_e_03_ja.plist.
const char* const CHAPTERS[] = {"_tutorial00", "_tutorial01", "_e_03", "_e_04", "_e_05", "_e_06",
                                "_e_07",       "_e_08",       "_e_09", "_e_10", "_c_01", "_c_02",
                                "_c_03",       "_c_04",       "_c_05", "_e_11", "_e_12"};
// The step keys whose values must be frame names. Values under other keys are only checked to be
// strings.
const char* const FRAME_KEYS[] = {"balloon", "l_chara", "l_look",   "l_emotion",
                                  "r_chara", "r_look",  "r_emotion"};

// A failed read is reported but does not stop the test, since a function returning a value cannot
// use ASSERT_TRUE. Callers check the type of the result before they look into it.
PlistValue load(const std::string& name) {
    PlistValue root;
    std::string error;
    EXPECT_TRUE(loadPlistFile(ASSETS + name, root, error)) << name << ": " << error;
    return root;
}

// The names of all three sheets go into one set, so a step may take its picture from whichever
// sheet has it. A sheet without a frame dictionary is reported and passed over.
std::set<std::string> scenarioFrames() {
    std::set<std::string> frames;
    for (const char* sheet : {"scenario0", "scenario1", "scenario2"}) {
        PlistValue list = load(std::string(sheet) + ".plist");
        if (!list.isDict() || !list.asDict().count("frames") || !list.asDict().at("frames").isDict()) {
            ADD_FAILURE() << sheet << ".plist has no frame dictionary";
            continue;
        }
        for (const auto& [name, frame] : list.asDict().at("frames").asDict()) {
            frames.insert(name);
        }
    }
    return frames;
}

TEST(ScenarioFiles, EveryChapterReadsAsStepsOfTextsNamingSheetFrames) {
    const std::set<std::string> frames = scenarioFrames();
    ASSERT_FALSE(frames.empty());
    // Checked on their own, since the loop over the steps looks up only the names that steps give.
    for (const char* fixed : {"talk_waku.png", "talk_waku_button.png", "talk_f00.png"}) {
        EXPECT_TRUE(frames.count(fixed)) << fixed;
    }
    for (const char* chapter : CHAPTERS) {
        std::vector<size_t> stepCounts;
        for (const char* locale : LOCALES) {
            const std::string name = std::string("plist/") + chapter + "_" + locale + ".plist";
            SCOPED_TRACE(name);
            PlistValue root = load(name);
            // The ASSERT checks guard the at(), asDict() and asArray() calls that follow; the
            // first file of the wrong shape ends the whole test. A wrong key or frame name only
            // adds a failure, so one run lists them all.
            ASSERT_TRUE(root.isDict());
            ASSERT_TRUE(root.asDict().count("scenario"));
            const PlistValue& steps = root.asDict().at("scenario");
            ASSERT_TRUE(steps.isArray());
            ASSERT_FALSE(steps.asArray().empty());
            stepCounts.push_back(steps.asArray().size());
            for (const PlistValue& step : steps.asArray()) {
                ASSERT_TRUE(step.isDict());
                for (const auto& [key, value] : step.asDict()) {
                    EXPECT_TRUE(value.isString()) << key;
                }
                for (const char* key : FRAME_KEYS) {
                    auto found = step.asDict().find(key);
                    // A step need not set all seven keys: a missing or empty one passes. A value
                    // that is not a string was already reported above and is skipped here.
                    if (found != step.asDict().end() && found->second.isString() &&
                        !found->second.asString().empty()) {
                        EXPECT_TRUE(frames.count(found->second.asString()))
                            << key << " " << found->second.asString();
                    }
                }
            }
        }
        // There are two locales, so the first and last counts are the whole list. Translations of
        // a chapter must have the same number of steps.
        EXPECT_EQ(stepCounts.front(), stepCounts.back()) << chapter;
    }
}

}  // namespace
