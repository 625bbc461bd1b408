#pragma once

#include <cstdint>

#include "engine/nodes/clipping_area.h"
#include "engine/render/sprite_frame.h"
#include "engine/scene/node.h"

namespace engine {

// Shows its children only inside the area of a stencil node: the stencil's content rectangle, or for
// a picture its pixels whose alpha exceeds the alpha threshold. The stencil is not drawn; it is placed
// in the clipping node's space like a child and runs (actions included) while the clipping node runs.
// A stencil that covers an upright rectangle on the screen clips with the renderer's clip rectangle;
// any other shape (or a turned stencil) is composed on the CPU: the children are drawn into a picture
// of one pixel per design unit, cut to the stencil and drawn in one piece. Touches are clipped to the
// rectangle around the stencil. Without a stencil nothing is clipped.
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
    // The bounds of what the stencil lets through, in the stencil's own space; `full` tells whether it
    // lets the whole of that rectangle through.
    Rect stencilArea(bool* full = nullptr) const;
    Rect clipFor(const AffineTransform& nodeToWorld) const;
    void compose(render::Renderer& renderer, const AffineTransform& parentToWorld,
                 const AffineTransform& stencilToWorld, const Rect& worldBounds);

    struct StencilCache {
        RefPtr<render::SpriteFrame> frame;  // held, so that a new frame cannot take its address
        uint64_t generation = 0;
        float threshold = 0;
        bool flipX = false;
        bool flipY = false;
        Rect area;
        bool full = true;
    };

    RefPtr<Node> _stencil;
    float _alphaThreshold = 0;
    mutable StencilCache _cache;
    RefPtr<render::Texture> _composed;
};

}  // namespace engine
