/*
 * Draws tap comments from the state data over and over and checks how they are spread and how
 * their parts fit together. Both tests put their own strings into _texts and recognise a drawn
 * comment by its text or its voice, since the draw itself cannot be steered.
 */
#include "state/tap_comment.h"

#include <map>
#include <set>

#include "state_fixture.h"

namespace state_test {
namespace {

class TapComments : public StateTest {};

TEST_F(TapComments, AllFifteenComeAboutEquallyOften) {
    for (int i = 1; i <= 15; ++i) {
        _texts.texts["tap" + std::to_string(i)] = "line " + std::to_string(i);
    }
    auto data = make();
    std::map<std::string, int> byText;
    std::map<std::string, std::set<std::string>> facesByVoice;
    for (int i = 0; i < 15000; ++i) {
        TapComment comment = data->getComment();
        ++byText[comment.text];
        facesByVoice[comment.voice].insert(comment.faceNo);
    }
    ASSERT_EQ(byText.size(), 15u);
    for (const auto& [text, count] : byText) {
        // 15000 draws over 15 entries give 1000 each on average, with a standard deviation near
        // 31, so a fair draw practically never strays by 150.
        EXPECT_NEAR(count, 1000, 150) << text;
    }
    ASSERT_EQ(facesByVoice.size(), 15u);
    const std::map<std::string, std::string> expected = {
        {"king_01_1.mp3", "05"},   {"king_03_2.mp3", "02"},   {"king_05_2.mp3", "02"},
        {"yuusha_01_1.mp3", "09"}, {"yuusha_03_2.mp3", "09"}, {"princess01_6.mp3", "11"},
        {"princess03.mp3", "11"},  {"princess04.mp3", "13"},  {"yuusha_04_3.mp3", "10"},
    };
    // A set of exactly one face shows that the voice never came with another. A voice that was
    // never drawn gives an empty set and fails too.
    for (const auto& [voice, face] : expected) {
        EXPECT_EQ(facesByVoice[voice], std::set<std::string>{face}) << voice;
    }
}

TEST_F(TapComments, TextAndVoiceBelongTogetherAndFollowTheLanguage) {
    auto data = make();
    _texts.texts["tap12"] = "first language";
    TapComment comment;
    do {
        comment = data->getComment();
    } while (comment.voice != "princess01_6.mp3");
    EXPECT_EQ(comment.text, "first language");
    EXPECT_EQ(comment.faceNo, "11");
    // The text changes while data stays the same object, so the new line can only appear if the
    // text is looked up at each draw.
    _texts.texts["tap12"] = "second language";
    do {
        comment = data->getComment();
    } while (comment.voice != "princess01_6.mp3");
    EXPECT_EQ(comment.text, "second language");
}

}  // namespace
}  // namespace state_test
