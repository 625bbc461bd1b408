#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace engine::render {

// A renderer without pixels, for tests and runs that need none: it draws nothing and counts what it
// was asked to draw, keeping the clip rectangles so that nesting mistakes show.
class NullRenderer : public Renderer {
  public:
    struct Counts {
        int frames = 0;
        int fillRects = 0;
        int textures = 0;
        int triangles = 0;
        int clipPushes = 0;
    };

    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override;
    void fillRect(const AffineTransform& toWorld, const Rect& rect, const Color4B& color) override;
    void drawTexture(const Texture& texture, const Rect& sourcePixels, const AffineTransform& toWorld,
                     const Rect& destLocal, const Color4B& tint, bool flipX, bool flipY) override;
    void drawTriangles(const Texture& texture, std::span<const Vertex> vertices) override;
    void pushClipRect(const Rect& worldRect) override;
    // Popping with no clip rectangle pushed is a mistake: logged and ignored.
    void popClipRect() override;
    bool readPixels(RgbaImage& out) override;

    const Counts& getCounts() const { return _counts; }
    void resetCounts() { _counts = {}; }
    size_t getClipDepth() const { return _clips.size(); }

  private:
    Counts _counts;
    std::vector<Rect> _clips;
};

}  // namespace engine::render
