#pragma once

#include "scenes/common/modal.h"

namespace engine {
class Node;
}

// The owl's offer over the castle screen: a random item for watching a rewarded video. The window
// grants nothing itself; the video's completion credits the item, and the castle screen's frame loop
// then announces it (RewardWindow).
class MovieWindow : public Modal {
  public:
    // Builds the window and adds it to `parent` (the castle layer) at the window tag.
    static MovieWindow* show(engine::Node* parent);

    bool init() override;
    void tapClose();
    // The back key: as the window's close button.
    void dismiss() override { tapClose(); }
    // Stops the music and, when the host has a video ready, plays it with the reward as its
    // completion; closes the window either way.
    void tapWatch();

    // The completion left with the host bridge: draws and saves the movie bonus, which raises the
    // reward flag the frame loop looks at.
    static void grantMovieBonus();

  private:
    MovieWindow() = default;
    void addContent();
};
