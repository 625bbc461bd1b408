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
    void close(std::function<void()> callback);

  protected:
    Modal() = default;

  private:
    // Held so that it stays valid for the window's code while it shrinks away on close.
    engine::RefPtr<engine::Layer> _childLayer;
};
