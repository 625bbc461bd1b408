#pragma once

#include <string>

#include "scenes/common/modal.h"

class TazuAdManager;

namespace engine {
class Node;
struct Vec2;
}  // namespace engine

// The one-time promotion popup over the castle screen: the promoted app's message and a button to
// its store page. Each popup version is offered once in the life of the save file, in Japanese only,
// after the tutorial and never over another window.
class TazuPopupWindow : public Modal {
  public:
    static constexpr const char* STORE_ADDRESS = "market://details?id=";
    // The scrolling area of the window's content layer that holds the message and clips it.
    static constexpr int TAG_MESSAGE_VIEW = 1;

    // Shows the popup on `parent` (the castle layer) at the window tag when the tutorial is over, the
    // language is Japanese, no window is open and `ads` (null: the process-wide promotion manager)
    // has a version not offered before, tested in that order so that a refusal uses nothing up.
    // Answers the window, or null when it was not shown.
    static TazuPopupWindow* show(engine::Node* parent, TazuAdManager* ads = nullptr);

    bool init() override;
    const std::string& getUrl() const { return _url; }
    // Play: reports the tap, opens the store page and closes; once only.
    void tapPlay();
    void tapClose();
    // The back key: as the window's close button.
    void dismiss() override { tapClose(); }

  private:
    TazuPopupWindow(std::string message, std::string url)
        : _message(std::move(message)), _url(std::move(url)) {}
    void addContent();
    // The message in its area above the play button: scrolled when it is longer than the area.
    void addMessage(engine::Node* content, const engine::Vec2& centre);

    std::string _message;
    std::string _url;
};
