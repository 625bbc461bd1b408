#pragma once

#include "scenes/common/modal.h"

class TazuAdManager;

namespace engine {
class Node;
}

// The daily login bonus over the castle screen: one shield, granted and saved by its OK button, after
// which the promotion popup gets its turn. Only OK stores the day, so the window comes back on every
// build of the castle screen that day until it is pressed.
class LoginBonusWindow : public Modal {
  public:
    // The delay after OK and the key under which the promotion popup is then tried on the parent.
    static constexpr float POPUP_DELAY_SECONDS = 0.5f;
    static constexpr const char* POPUP_KEY = "showpopup";

    // Builds the window and adds it to `parent` (the castle layer) at the window tag. `ads` answers
    // the popup that follows; null means the process-wide promotion manager.
    static LoginBonusWindow* show(engine::Node* parent, TazuAdManager* ads = nullptr);

    bool init() override;
    // OK: takes the bonus once; taps while the window closes change nothing.
    void tapOk();
    // The back key: as the window's OK button.
    void dismiss() override { tapOk(); }

  private:
    LoginBonusWindow(engine::Node* parent, TazuAdManager* ads) : _parent(parent), _ads(ads) {}
    void addContent();

    engine::Node* _parent;
    TazuAdManager* _ads;
};
