/*
 * Checks the process-wide DataManager and MedalManager. The environment has to be set before the
 * first getInstance call, which creates the object; later calls return that same object until
 * resetInstance or setInstance changes it. The medal manager works on whichever state is installed
 * when it is created.
 */
#include "state/medal_manager.h"
#include "state_fixture.h"

namespace state_test {
namespace {

// The only tests that touch the process-wide instances; each starts from none.
class Singleton : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        // Both are dropped because a medal manager left from an earlier test would still work on
        // that test's state.
        DataManager::resetInstance();
        MedalManager::resetInstance();
    }
};

TEST_F(Singleton, TheProcessWideInstanceUsesTheEnvironmentGivenBeforeIt) {
    writeSave(plist("<key>_coinNum</key><string>4242</string><key>_castleLv</key><integer>4</integer>"));
    DataManager::setEnvironment(environment());
    DataManager* data = DataManager::getInstance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(DataManager::getInstance(), data);
    EXPECT_EQ(data->getCoinNum(), 4242u);
    MedalManager* medals = MedalManager::getInstance();
    EXPECT_EQ(MedalManager::getInstance(), medals);
    // The castle level of 4 comes from the save file, so medals 6 and 7 open only if the medal
    // manager found this state.
    medals->castleUpgrade();
    EXPECT_TRUE(data->isOpenMedal(6));
    EXPECT_TRUE(data->isOpenMedal(7));
}

TEST_F(Singleton, ResetMakesTheNextInstanceFromTheNextEnvironmentAndAnInstalledOneWins) {
    writeSave(plist("<key>_coinNum</key><string>1</string>"));
    DataManager::setEnvironment(environment());
    DataManager* first = DataManager::getInstance();
    EXPECT_EQ(first->getCoinNum(), 1u);

    // This ends the life of the first object, so the pointer to it is not used from here on.
    DataManager::resetInstance();
    writeSave(plist("<key>_coinNum</key><string>2</string>"));
    DataManager::setEnvironment(environment());
    EXPECT_EQ(DataManager::getInstance()->getCoinNum(), 2u);

    writeSave(plist("<key>_castleLv</key><integer>4</integer>"));
    std::unique_ptr<DataManager> own = make();
    // Installing passes a plain pointer and own stays the owner.
    DataManager::setInstance(own.get());
    EXPECT_EQ(DataManager::getInstance(), own.get());
    MedalManager::resetInstance();
    MedalManager::getInstance()->castleUpgrade();
    EXPECT_TRUE(own->isOpenMedal(6)) << "the medals work on the installed state";
    // The installed pointer has to be withdrawn before own is destroyed at the end of the test, or
    // the process-wide one would dangle.
    DataManager::setInstance(nullptr);
    MedalManager::resetInstance();
}

}  // namespace
}  // namespace state_test
