#pragma once

#include "engine/base/color.h"
#include "engine/scene/layer.h"

namespace engine {

// A layer filled with one colour. Its opacity is the fill's own and does not cascade to its children
// (a dimming layer leaves the window on it opaque); nor does its colour.
class LayerColor : public Layer {
  public:
    // Full visible size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(render::Renderer& renderer, const AffineTransform& nodeToWorld) override;

  protected:
    LayerColor() = default;
};

}  // namespace engine
