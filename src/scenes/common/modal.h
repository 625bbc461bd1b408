#pragma once

#include <functional>

#include "engine/base/ref.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_color.h"

// The base of every window: a dimmed full-screen layer that takes every touch not taken by the
// window's own buttons, holding a child layer with the window's content that pops in when it opens.
class Modal : public engine::LayerColor {
  public:
    // The tag and z-order of an open window on the castle screen.
    static constexpr int TAG = 202;

    static Modal* create();
    bool init() override;

    engine::Layer* getChildLayer() const { return _childLayer.get(); }
    // Replaces the content layer by an empty one, shown at once (no pop-in).
    void initLayer();
    // Shrinks the content away in 0.2 s; at 0.3 s runs `callback` (if any) and removes the window.
    // Begins closing first; a window already closing is left as it is.
    void close(std::function<void()> callback);
    // Marks the window as closing, however it then goes away: from now on it still blocks the
    // screen beneath, but its own buttons no longer answer, so one tap makes one action. False when
    // it was closing already: the caller then does nothing more.
    bool beginClosing();
    bool isClosing() const { return _closing; }

    // What the back key does to the window on top: the window's own way of closing, as its close
    // button (or its only button) does. By default the action set with setDismissAction, else close.
    virtual void dismiss();
    void setDismissAction(std::function<void()> action) { _dismissAction = std::move(action); }

    // Entering the screen, the window cancels the touches in progress on what it covers.
    void onEnter() override;

  protected:
    Modal() = default;

  private:
    // Held so that it stays valid for the window's code while it shrinks away on close.
    engine::RefPtr<engine::Layer> _childLayer;
    bool _closing = false;
    std::function<void()> _dismissAction;
};
