#include "state/medal_manager.h"
#include "state_fixture.h"

namespace state_test {
namespace {

class Singleton : public StateTest {};

// The only test that touches the process-wide instances: they are created once and never destroyed.
TEST_F(Singleton, TheProcessWideInstanceUsesTheEnvironmentGivenBeforeIt) {
    writeSave(plist("<key>_coinNum</key><string>4242</string><key>_castleLv</key><integer>4</integer>"));
    DataManager::setEnvironment(environment());
    DataManager* data = DataManager::getInstance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(DataManager::getInstance(), data);
    EXPECT_EQ(data->getCoinNum(), 4242u);
    MedalManager* medals = MedalManager::getInstance();
    EXPECT_EQ(MedalManager::getInstance(), medals);
    medals->castleUpgrade();
    EXPECT_TRUE(data->isOpenMedal(6));
    EXPECT_TRUE(data->isOpenMedal(7));
}

}  // namespace
}  // namespace state_test
