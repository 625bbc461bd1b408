#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class NodeGrid;

// Draws through another renderer while bending everything by a NodeGrid's active grid: pictures and
// fills that reach into the grid area become textured triangles cut along the grid, their corners
// moved by the grid's displacement; triangles have their corners moved; clip rectangles pass as
// they are. Lives for one visit of the grid node.
class GridWarpRenderer : public render::Renderer {
  public:
    // `gridToWorld` is the grid node's node-to-world transform for this visit; `white` is a 1 x 1 white
    // texture that fills are drawn with (fills stay flat without it).
    GridWarpRenderer(render::Renderer& target, const NodeGrid& grid, const AffineTransform& gridToWorld,
                     const render::Texture* white);
    // Hands the target back with the blend mode it had.
    ~GridWarpRenderer() override { _target.setBlendMode(_targetMode); }

    void beginFrame(const Color4B& clearColor) override { _target.beginFrame(clearColor); }
    void endFrame() override { _target.endFrame(); }
    void fillRect(const AffineTransform& toWorld, const Rect& rect, const Color4B& color) override;
    void drawTexture(const render::Texture& texture, const Rect& sourcePixels, const AffineTransform& toWorld,
                     const Rect& destLocal, const Color4B& tint, bool flipX, bool flipY) override;
    void drawTriangles(const render::Texture& texture, std::span<const render::Vertex> vertices) override;
    void pushClipRect(const Rect& worldRect) override { _target.pushClipRect(worldRect); }
    void popClipRect() override { _target.popClipRect(); }
    bool readPixels(render::RgbaImage& out) override { return _target.readPixels(out); }

    // The warped place of a world point.
    Vec2 warpWorld(const Vec2& worldPoint) const;

  private:
    // A rectangle of a picture cut into triangles along the grid and drawn warped; false when it does
    // not reach into the grid area (and nothing was drawn).
    bool drawWarpedQuad(const render::Texture& texture, const Rect& sourcePixels,
                        const AffineTransform& toWorld, const Rect& destLocal, const Color4B& tint,
                        bool flipX, bool flipY);
    void syncBlendMode() { _target.setBlendMode(getBlendMode()); }

    render::Renderer& _target;
    const NodeGrid& _grid;
    AffineTransform _gridToWorld;
    AffineTransform _worldToGrid;
    const render::Texture* _white;
    render::BlendMode _targetMode;
    std::vector<render::Vertex> _vertices;
};

}  // namespace engine
