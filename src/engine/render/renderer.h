#pragma once

#include <span>

#include "engine/base/affine_transform.h"
#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/base/vec2.h"
#include "engine/render/texture.h"

namespace engine::render {

// How a drawing is combined with what is under it. Normal: straight-alpha "over"; Additive: the
// source colour times its alpha is added.
enum class BlendMode { Normal, Additive };

// A corner of a textured triangle: world position (design units, y up), texture coordinate in pixels
// of the texture (origin top left, y down, as the pixels are stored) and a tint.
struct Vertex {
    Vec2 position;
    Vec2 texCoord;
    Color4B color;
};

// Where the scene graph draws. Every position is in world design units, origin at the bottom left;
// a backend maps them to its pixels. The clip rectangles nest: what is drawn is inside all of them.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // Starts a frame: clears to `clearColor` with no clip rectangle set.
    virtual void beginFrame(const Color4B& clearColor) = 0;
    // Ends the frame (shows it in a window).
    virtual void endFrame() = 0;

    // `rect` (in the node's own space) filled with `color`, blended by its alpha.
    virtual void fillRect(const AffineTransform& toWorld, const Rect& rect, const Color4B& color) = 0;
    // The pixels `sourcePixels` of `texture` (origin top left, y down) drawn over `destLocal` (the
    // node's own space, y up), tinted by `tint` (colour multiplied, alpha as opacity), mirrored within
    // the rectangle when asked.
    virtual void drawTexture(const Texture& texture, const Rect& sourcePixels, const AffineTransform& toWorld,
                             const Rect& destLocal, const Color4B& tint, bool flipX, bool flipY) = 0;
    // Textured triangles, three vertices each (a warped grid).
    virtual void drawTriangles(const Texture& texture, std::span<const Vertex> vertices) = 0;

    virtual void pushClipRect(const Rect& worldRect) = 0;
    virtual void popClipRect() = 0;

    // Applies to every later drawing until changed.
    void setBlendMode(BlendMode mode) { _blendMode = mode; }
    BlendMode getBlendMode() const { return _blendMode; }

    // The frame drawn so far (before it is shown), rows from the top; false when this renderer has no
    // pixels.
    virtual bool readPixels(RgbaImage& out) = 0;

  private:
    BlendMode _blendMode = BlendMode::Normal;
};

}  // namespace engine::render
