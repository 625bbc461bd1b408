#pragma once

#include <cstdint>

#include "scenes/common/modal.h"
#include "state/data_manager.h"

namespace engine {
class Node;
}

// Tells a returning player what happened while the game was closed: the time away, the coins earned,
// the coins the princess took and whether a shield held. It only reports what the offline credit
// already did; closing it changes nothing.
class WelcomeBackWindow : public Modal {
  public:
    // Builds the window for `report` and adds it to `parent` (the castle layer) at the window tag.
    static WelcomeBackWindow* show(engine::Node* parent, const DataManager::OfflineReport& report);
    // An amount of the report with its sign and unit; a sum that reached the counter stop says that
    // it may have been more.
    static std::string formatAmount(char sign, uint64_t coins);
    // The text of a time away: hours and minutes, in the language's words.
    static std::string formatAway(int64_t seconds);

    bool init() override;
    // The OK button and the back key: the window squashes away, once.
    void tapOk();
    void dismiss() override { tapOk(); }

  private:
    explicit WelcomeBackWindow(const DataManager::OfflineReport& report) : _report(report) {}
    void addContent();

    DataManager::OfflineReport _report;
};

// Tells the player that the save could not be read and the game goes on from a backup, with the
// time of that backup.
class SaveRestoredWindow : public Modal {
  public:
    static SaveRestoredWindow* show(engine::Node* parent, int64_t backupTime);

    bool init() override;
    void tapOk();
    void dismiss() override { tapOk(); }

  private:
    explicit SaveRestoredWindow(int64_t backupTime) : _backupTime(backupTime) {}
    void addContent();

    int64_t _backupTime;
};
