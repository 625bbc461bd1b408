#include <string>

#include "castle_world.h"
#include "engine/nodes/label.h"
#include "scenes/common/header.h"
#include "services/audio_manager.h"

namespace castle_test {
namespace {

class HeaderFeverTest : public CastleTest {
  protected:
    const engine::Node* incomeLabel() const {
        auto* header = game->getChildByTag(197);
        return header ? header->getChildByTag(Header::TAG_INCOME_LABEL) : nullptr;
    }
};

// A fever turns the income line yellow and plays its track; when it ends the line is white and the
// normal track plays again, whether or not the income text changed with the fever (with no monster
// the income reads 0 before, during and after).
TEST_F(HeaderFeverTest, TheIncomeLineAndTheMusicFollowAFeverAtAnyIncome) {
    struct Case {
        const char* name;
        int monsters;
        bool share;
    };
    for (const Case& c : {Case{"no income, fever", 0, false}, Case{"income, fever", 3, false},
                          Case{"no income, share fever", 0, true}, Case{"income, share fever", 3, true}}) {
        enterCastle({{"_areaNum0", c.monsters}, {"_feverPoint", 1}});
        run(0.1);
        ASSERT_NE(incomeLabel(), nullptr) << c.name;
        EXPECT_EQ(incomeLabel()->getColor(), engine::Color3B(255, 255, 255)) << c.name;
        if (c.share) {
            data->startSnsFever();
        } else {
            ASSERT_TRUE(data->startFeverTime()) << c.name;
        }
        run(0.1);
        EXPECT_EQ(incomeLabel()->getColor(), engine::Color3B(255, 224, 82)) << c.name;
        EXPECT_EQ(AudioManager::getInstance()->getCurrentBGM(), "fever00.mp3") << c.name;

        endFever();
        run(1);
        EXPECT_EQ(incomeLabel()->getColor(), engine::Color3B(255, 255, 255)) << c.name;
        EXPECT_EQ(AudioManager::getInstance()->getCurrentBGM(), "bgm.mp3") << c.name;
        // The next share fever must not be refused by the 600 s spacing of the last one.
        CastleWorld::clock().advance(600);
    }
}

}  // namespace
}  // namespace castle_test
