#pragma once

#include <functional>

#include "engine/scene/node.h"

namespace engine {

// Something a Menu can activate: a rectangle (the item's content size) that is selected while a touch
// rests on it and activated when the touch ends on it. Items centre on their position by default.
class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = {});
    bool initWithCallback(Callback callback);

    // Runs the callback when the item is enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return _selected; }
    // A disabled item ignores touches and activation.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setCallback(Callback callback) { _callback = std::move(callback); }

    // Whether a touch at `worldPoint` lands on this item: inside its content rectangle and inside every
    // clipping ancestor (a list's view).
    bool isHitByWorldPoint(const Vec2& worldPoint) const;

  protected:
    MenuItem() = default;

  private:
    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

}  // namespace engine
