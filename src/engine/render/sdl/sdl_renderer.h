#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/size.h"
#include "engine/render/renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Vertex;
struct SDL_Texture;
struct SDL_Window;

namespace engine::render {

class SdlBackendTexture;

// The renderer on SDL2: a resizable window, or (headless) a software renderer drawing into a memory
// surface. World design units map to pixels with the fixed-width policy: the design width spans the
// output width, y grows upwards from the bottom edge, and the visible design height follows the
// output's aspect ratio.
class SdlRenderer : public Renderer {
  public:
    // A window of `pixelWidth` x `pixelHeight` (0 x 0: the largest size of the design aspect that fits
    // the display). Null with a sentence in `error` when no window can be opened.
    static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int pixelWidth,
                                                     int pixelHeight, std::string& error);
    // A software renderer into a surface; needs no display and no vsync.
    static std::unique_ptr<SdlRenderer> createHeadless(int pixelWidth, int pixelHeight, std::string& error);

    // The window size for `design` on a display of `display` pixels: as large as fits 90% of the
    // display height and the whole width, keeping the design aspect ratio.
    static Size fitWindowSize(const Size& design, const Size& display);

    ~SdlRenderer() override;

    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override;
    void fillRect(const AffineTransform& toWorld, const Rect& rect, const Color4B& color) override;
    void drawTexture(const Texture& texture, const Rect& sourcePixels, const AffineTransform& toWorld,
                     const Rect& destLocal, const Color4B& tint, bool flipX, bool flipY) override;
    void drawTriangles(const Texture& texture, std::span<const Vertex> vertices) override;
    void pushClipRect(const Rect& worldRect) override;
    void popClipRect() override;
    bool readPixels(RgbaImage& out) override;

    // Writes the frame drawn so far as a PNG; call it before endFrame.
    bool saveScreenshot(const std::string& path, std::string& error);

    // Design units across the output width (640 by default).
    void setDesignWidth(float width);
    // The output size in pixels; a window's follows its resizes, read at every beginFrame.
    int getPixelWidth() const { return _pixelWidth; }
    int getPixelHeight() const { return _pixelHeight; }
    // The visible design size: the design width and the height that the output's aspect shows.
    Size getDesignSize() const;
    // Pixels per design unit.
    float getScale() const { return _scale; }
    // From world design units to output pixels (origin top left, y down).
    AffineTransform getWorldToPixels() const;

    bool isHeadless() const { return _surface != nullptr; }
    SDL_Window* getWindow() const { return _window; }
    // Headless, the picture drawn into (ARGB8888, the output's size); null for a window.
    const SDL_Surface* getSurface() const { return _surface; }
    SDL_Renderer* getSdlRenderer() const { return _renderer; }
    // The SDL texture holding `texture`'s pixels, uploaded on first use and after every change.
    SDL_Texture* textureFor(const Texture& texture);

  private:
    struct PixelClip {
        int x, y, w, h;
    };

    SdlRenderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer);
    void updateOutputSize();
    void applyClip();
    // Whether a drawing covering the pixel box (or `local` mapped by `toPixels`) misses the output and
    // the current clip rectangle entirely, so that it can be skipped.
    bool isOutside(float minX, float minY, float maxX, float maxY) const;
    bool isOutside(const AffineTransform& toPixels, const Rect& local) const;
    SdlBackendTexture* backendFor(const Texture& texture);
    // Fills `uploaded` (of the image's size) with the image's pixels in the output's layout.
    static bool uploadConverted(SDL_Texture* uploaded, const RgbaImage& image);
    // An upright, unmirrored copy of `src` over `dst` (output pixels).
    void drawStraight(const Texture& texture, SdlBackendTexture& backend, const SDL_Rect& src,
                      const SDL_FRect& dst, const Color4B& tint);
    // Blends the pixels `part` of `from` (a streaming texture), multiplied by `tint`, over the output at
    // `where` (output pixels, the size of `part`) as SDL's copy of a copy tinted that way would, but
    // several pixels at a time; with `replace` (untinted), copies them over it as SDL's copy without
    // blending would. False when it cannot, and nothing was drawn.
    bool blendOverOutput(SDL_Texture* from, const SDL_Rect& part, const SDL_FRect& where, const Color4B& tint,
                         bool replace = false);
    // Draws the converted triangles in `_vertices` (covering the given pixel box) by way of the scratch
    // picture; false when it cannot, and nothing was drawn.
    bool drawTrianglesThroughScratch(SdlBackendTexture& backend, float minX, float minY, float maxX,
                                     float maxY);

    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    // Shared with the uploaded textures, which must not be destroyed after the SDL renderer is.
    std::shared_ptr<SDL_Renderer*> _alive;
    float _designWidth = 640;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
    float _scale = 1;
    std::vector<PixelClip> _clips;
    std::vector<SDL_Vertex> _vertices;
    SDL_Texture* _scratch = nullptr;
    int _scratchWidth = 0;
    int _scratchHeight = 0;
};

}  // namespace engine::render
