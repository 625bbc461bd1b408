#pragma once

#include <memory>
#include <optional>
#include <string>

#include "desktop/letterbox.h"
#include "desktop/picture_scaler.h"
#include "engine/base/vec2.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace desktop {

// The game's window. The game is composited at its design resolution into a picture in memory (the
// same in-place drawing as a headless run), and once a frame that picture is shown letterboxed in the
// window. Where SDL has a hardware renderer (or SDL_RENDER_DRIVER names one) it is uploaded into one
// streaming texture and drawn by the renderer; without a GPU it is scaled by a PictureScaler straight
// into the window's own surface, and only the rows of the window that changed are sent to the display.
class WindowPresenter {
  public:
    // A resizable window for a picture of `pictureWidth` x `pictureHeight`, opened at the largest size
    // of that aspect that fits the display. Null with a sentence in `error` when none can be opened.
    static std::unique_ptr<WindowPresenter> create(const std::string& title, int pictureWidth,
                                                   int pictureHeight, std::string& error);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Shows `picture` (ARGB8888, the picture's size) letterboxed, black around it.
    void show(const SDL_Surface& picture);
    // The next show draws the whole window again (it was uncovered or resized).
    void redrawAll();

    // Where the picture is in the window's drawable area now (output pixels).
    Letterbox getLetterbox() const;
    // A position in window units (as SDL's mouse events give them) in picture pixels; none in the bars.
    std::optional<engine::Vec2> windowToPicture(int x, int y, bool clampToPicture) const;

    // Whether presenting waits for the display's vertical blank.
    bool hasVsync() const { return _vsync; }
    // Seconds between two refreshes of the display the window is on (1/60 where it is not known).
    double getRefreshSeconds() const;
    SDL_Window* getWindow() const { return _window; }
    // Fullscreen on the window's display, or back to the window it was.
    void toggleFullscreen();

  private:
    WindowPresenter(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture, int pictureWidth,
                    int pictureHeight, bool vsync);
    void showThroughRenderer(const SDL_Surface& picture);
    void showOnSurface(const SDL_Surface& picture);
    // The window's drawable size in pixels: the renderer's output, or the window's surface.
    bool getOutputSize(int& width, int& height) const;

    SDL_Window* _window;
    // Both null where the picture is scaled into the window's surface.
    SDL_Renderer* _renderer;
    SDL_Texture* _texture;
    int _pictureWidth;
    int _pictureHeight;
    bool _vsync;
    PictureScaler _scaler;
    // The window surface and letterbox the scaler last drew into; another one is drawn whole.
    SDL_Surface* _drawnSurface = nullptr;
    int _drawnSurfaceWidth = 0;
    int _drawnSurfaceHeight = 0;
    int _drawnX = -1;
    int _drawnY = -1;
    int _drawnWidth = -1;
    int _drawnHeight = -1;
    // Where the window's surface has another layout than the picture's: the scaled picture, converted
    // into the window's by a blit.
    SDL_Surface* _converted = nullptr;
};

}  // namespace desktop
