#pragma once

#include <string>

// What the player state needs of the platform below the game: the phone's local notifications and the
// device language. The services layer implements it by forwarding to the host bridge; tests record.
class StateHost {
  public:
    virtual ~StateHost() = default;

    // Schedules a local notification `delaySeconds` from now under `id`, replacing one with that id.
    virtual void setLocalNotification(const std::string& text, int delaySeconds, int id) = 0;
    virtual void cancelLocalNotification(int id) = 0;
    // Whether the device's language is Chinese (any variant).
    virtual bool isChineseDevice() = 0;
};
