#pragma once

#include <functional>

#include "engine/base/size.h"
#include "engine/nodes/ui/scroll_view.h"

namespace engine {
class Node;
namespace ui {
class Button;
}
}  // namespace engine

// The vertical list every screen scrolls: one content layer seen through a bouncing view, and the
// one rule that tells a tap on a list entry from a drag of the list. The top `hiddenTop` units of the
// content lie above the view, under the screen's header: the view ends at the header's bottom edge,
// so nothing of the list is drawn or touched behind it, and the list opens looking as if it ran on
// up to the screen's top.
class ScrollList : public engine::ui::ScrollView {
  public:
    // A touch on a list entry is a tap only while the list moved by less than this, strictly.
    static constexpr float DRAG_DISTANCE = 5;

    // A list of `content` (added with `contentTag` as its tag and z-order) seen through a view
    // `viewSize` high and wide, of which the top `hiddenTop` units are under the header.
    static ScrollList* create(engine::Node* content, int contentTag, const engine::Size& viewSize,
                              float hiddenTop = 0);

    // Whether a list touch that began with the list's container at `beganY` and ended with it at
    // `endedY` is a tap.
    static bool isTap(float beganY, float endedY);

    // Makes `button` a list entry: it lets drags through to the list and, when a touch on it ends as
    // a tap, runs `onTap`. With `accepts` given, a touch that ends while it answers false is ignored.
    void addEntry(engine::ui::Button* button, std::function<void()> onTap,
                  std::function<bool()> accepts = {});

    engine::Node* getContent() const { return _content; }

  private:
    ScrollList() = default;

    engine::Node* _content = nullptr;
};
