#pragma once

#include <string>

#include "scenes/common/modal.h"

namespace engine {
class Node;
}

// A medal's window over the records screen: the medal's picture, the "earned" stamp when it is earned
// and the condition for earning it. Regular medals show their own picture once earned and the secret
// picture before; the two counter-stop medals are only ever shown earned.
class MedalWindow : public Modal {
  public:
    // The window of regular medal `medal`, added to `parent` with the window tag.
    static MedalWindow* showMedal(engine::Node* parent, int medal);
    // The window of counter-stop medal `index` (0: all coins earned, 1: balance).
    static MedalWindow* showCounterStopMedal(engine::Node* parent, int index);
    // The picture of regular medal `medal` as the list and the window show it.
    static std::string medalPicture(int medal);

    static constexpr const char* COUNTER_STOP_PICTURE = "rim04.png";

    bool init() override;
    // Plays the button sound and squashes the window away; once closing has begun, does nothing.
    void tapClose();
    bool isEarned() const { return _earned; }
    const std::string& getPicture() const { return _picture; }
    const std::string& getCondition() const { return _condition; }

  private:
    MedalWindow(std::string picture, std::string condition, bool earned)
        : _picture(std::move(picture)), _condition(std::move(condition)), _earned(earned) {}
    static MedalWindow* show(engine::Node* parent, MedalWindow* window);
    void addContent();

    std::string _picture;
    std::string _condition;
    bool _earned;
};
