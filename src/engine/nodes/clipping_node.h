#pragma once

#include <cstdint>

#include "engine/nodes/clipping_area.h"
#include "engine/render/sprite_frame.h"
#include "engine/scene/node.h"

namespace engine {

// Shows its children only inside the area of a stencil node. The stencil is not drawn; it is placed
// in the clipping node's space like a child and runs (actions included) while the clipping node runs.
// The clip is a rectangle on the screen: the stencil's content rectangle, or for a picture the bounds
// of its pixels whose alpha exceeds the alpha threshold. A rectangular stencil therefore clips
// exactly; another shape clips to the rectangle around it. Without a stencil nothing is clipped.
class ClippingNode : public Node, public ClippingArea {
  public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil.get(); }
    // Alpha (0 to 1) a stencil pixel must exceed to count as inside; 0 by default, so every pixel that
    // is not fully transparent counts.
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    float getAlphaThreshold() const { return _alphaThreshold; }

    // The clip in world coordinates (empty when the stencil shows nothing).
    Rect getClippingWorldRect() const override;
    void visit(render::Renderer& renderer, const AffineTransform& parentToWorld) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    ~ClippingNode() override;

  protected:
    ClippingNode() = default;

  private:
    // The clip in the stencil's own space.
    Rect stencilArea() const;
    Rect clipFor(const AffineTransform& nodeToWorld) const;

    struct StencilCache {
        RefPtr<render::SpriteFrame> frame;  // held, so that a new frame cannot take its address
        uint64_t generation = 0;
        float threshold = 0;
        bool flipX = false;
        bool flipY = false;
        Rect area;
    };

    RefPtr<Node> _stencil;
    float _alphaThreshold = 0;
    mutable StencilCache _cache;
};

}  // namespace engine
