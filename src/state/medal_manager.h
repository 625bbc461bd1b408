#pragma once

#include <cstdint>
#include <initializer_list>

class DataManager;

// Tests the medal conditions at the moments the game names and marks the medals earned. Holds no
// state of its own: everything is read from and written to the player state it is given.
class MedalManager {
  public:
    // Checks against `data`, which must outlive the manager.
    explicit MedalManager(DataManager& data) : _data(data) {}

    // The process-wide instance, working on DataManager::getInstance().
    static MedalManager* getInstance();
    // Installs `instance` (borrowed; it must outlive its use) in place of the built-in one; null goes
    // back to the built-in one.
    static void setInstance(MedalManager* instance);
    // Drops the installed and the built-in instance; the next getInstance makes a fresh one. For tests.
    static void resetInstance();

    // After every castle tap, with the combo count including this tap: runs of 50, 100 and 200.
    void castleTap(int run);
    // After every castle tap, with the coins that tap earned.
    void castleTapPoint(uint64_t coins);
    // The records screen runs these in this order, so medals found by the first four count in medalNum.
    void castleUpgrade();
    void openArea();
    void areaMonsterNum();
    void itemFullOpenedNum();
    // Medals 20-24 by the number earned when it starts; the ones it sets count from the next call.
    void medalNum();

  private:
    struct Step {
        int64_t threshold;
        int medal;
    };
    // Sets the medal of each step whose threshold `value` reaches, stopping at the first it does not.
    void chain(int64_t value, std::initializer_list<Step> steps);

    DataManager& _data;
};
