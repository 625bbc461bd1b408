#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/platform/plist.h"
#include "state_fixture.h"

namespace state_test {
namespace {

using engine::platform::loadPlistFile;
using engine::platform::PlistValue;

class SaveCrash : public StateTest {
  protected:
    // Loads the state, then credits one coin and one tap and saves, again and again until killed;
    // tells `ready` once the first of those saves is done, so that every round replaces the file at
    // least once however busy the machine is, and the kill then falls at a random moment of a save.
    [[noreturn]] void saveForever(int ready) {
        auto data = make();
        for (bool told = false;; told = true) {
            data->addCoinNum(1);
            data->addTotalTapNum(1);
            data->addAreaNum(static_cast<int>(data->getCoinNum() % 12));
            data->save();
            const char byte = 1;
            if (!told && write(ready, &byte, 1) != 1) {
                _exit(2);
            }
        }
    }
};

// Whatever moment the process dies at, the save file is the old state or the new one, whole.
TEST_F(SaveCrash, AKilledSaveLeavesTheOldOrTheNewStateWhole) {
    {
        auto data = makePlaying();
        data->save();
    }
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause(0, 3000);
    uint64_t last = 0;
    for (int round = 0; round < 300; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            saveForever(ready[1]);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(pause(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        PlistValue root;
        std::string error;
        ASSERT_TRUE(loadPlistFile(savePath(), root, error)) << "round " << round << ": " << error;
        ASSERT_EQ(root.asDict().size(), 56u) << "round " << round;
        const std::string coins = root.find("_coinNum")->asString();
        ASSERT_EQ(root.find("_totalCoinNum")->asString(), coins) << "round " << round;
        ASSERT_EQ(root.find("_totalTapNum")->asString(), coins) << "round " << round;
        auto data = make();
        ASSERT_EQ(std::to_string(data->getCoinNum()), coins);
        int monsters = 0;
        for (int area = 0; area < 12; ++area) {
            monsters += data->getAreaNum(area);
        }
        ASSERT_EQ(static_cast<uint64_t>(monsters), data->getCoinNum()) << "round " << round;
        ASSERT_GE(data->getCoinNum(), last) << "round " << round;
        // Each child saved at least once before it was killed: the file holds a newer state.
        ASSERT_GT(data->getCoinNum(), last) << "round " << round;
        last = data->getCoinNum();
    }
}

// Two processes that save the same file at once and are killed together leave one of their states
// whole: neither writes over the other's temporary file.
TEST_F(SaveCrash, TwoProcessesKilledWhileBothSaveLeaveAWholeState) {
    {
        auto data = makePlaying();
        data->save();
    }
    std::mt19937 random(54321);
    std::uniform_int_distribution<int> pause(0, 3000);
    for (int round = 0; round < 60; ++round) {
        pid_t children[2];
        for (pid_t& child : children) {
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(ready[0]);
                saveForever(ready[1]);
            }
            close(ready[1]);
            char byte = 0;
            ASSERT_EQ(read(ready[0], &byte, 1), 1);
            close(ready[0]);
        }
        usleep(static_cast<useconds_t>(2000 + pause(random)));
        for (pid_t child : children) {
            kill(child, SIGKILL);
        }
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        PlistValue root;
        std::string error;
        ASSERT_TRUE(loadPlistFile(savePath(), root, error)) << "round " << round << ": " << error;
        ASSERT_EQ(root.asDict().size(), 56u) << "round " << round;
        const std::string coins = root.find("_coinNum")->asString();
        ASSERT_EQ(root.find("_totalTapNum")->asString(), coins) << "round " << round;
    }
}

}  // namespace
}  // namespace state_test
