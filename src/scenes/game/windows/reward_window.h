#pragma once

#include "scenes/common/modal.h"

namespace engine {
class Node;
}

// Tells the player which item a watched video brought: a shield or a fever point. The item was
// granted and saved when the video completed; this window only reports it.
class RewardWindow : public Modal {
  public:
    static constexpr int KIND_SHIELD = 0;
    static constexpr int KIND_FEVER = 1;

    // Builds the window for `kind` and adds it to `parent` (the castle layer) at the window tag, over
    // any window already open.
    static RewardWindow* show(engine::Node* parent, int kind);
    // The frame loop's look at the reward flags: each raised flag is cleared and its window shown,
    // the shield's first. So a completion is announced once, on the frame after it was reported.
    static void showPendingRewards(engine::Node* parent);

    bool init() override;
    int getKind() const { return _kind; }
    void tapOk();
    // The back key: as the window's OK button.
    void dismiss() override { tapOk(); }

  private:
    explicit RewardWindow(int kind) : _kind(kind) {}
    void addContent();

    int _kind;
};
