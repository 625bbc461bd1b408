#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

// A renderer that draws on the CPU into a picture of one pixel per design unit covering a rectangle of
// the world, for composing what cannot be drawn straight to the screen (children cut to the shape of
// a stencil). Pictures are sampled at the nearest texel and blended with straight alpha; additive
// drawing adds onto the picture.
class CpuCanvas : public render::Renderer {
  public:
    // The canvas covers `worldArea`, widened to whole design units.
    explicit CpuCanvas(const Rect& worldArea);

    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override {}
    void fillRect(const AffineTransform& toWorld, const Rect& rect, const Color4B& color) override;
    void drawTexture(const render::Texture& texture, const Rect& sourcePixels, const AffineTransform& toWorld,
                     const Rect& destLocal, const Color4B& tint, bool flipX, bool flipY) override;
    void drawTriangles(const render::Texture& texture, std::span<const render::Vertex> vertices) override;
    void pushClipRect(const Rect& worldRect) override;
    void popClipRect() override;
    bool readPixels(render::RgbaImage& out) override;

    // The picture, rows from the top; pixel (0, 0) is the top-left unit of the covered area.
    render::RgbaImage& getImage() { return _image; }
    // The world rectangle the picture covers.
    const Rect& getWorldArea() const { return _area; }
    // The world point at the centre of pixel (x, y).
    Vec2 pixelCentre(int x, int y) const {
        return {_area.origin.x + static_cast<float>(x) + 0.5f,
                _area.getMaxY() - static_cast<float>(y) - 0.5f};
    }

  private:
    struct Span {
        int x0, y0, x1, y1;  // pixels, end exclusive
    };
    // The pixels touched by a world rectangle, within the canvas and the current clip.
    Span pixelsOf(const Rect& worldBounds) const;
    void blend(int x, int y, const Color4B& color);

    Rect _area;
    render::RgbaImage _image;
    std::vector<Span> _clips;
};

}  // namespace engine
