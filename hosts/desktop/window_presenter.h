#pragma once

#include <memory>
#include <optional>
#include <string>

#include "desktop/letterbox.h"
#include "engine/base/vec2.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace desktop {

// The game's window. The game is composited at its design resolution into a picture in memory (the
// same in-place drawing as a headless run); once a frame that picture is uploaded into one streaming
// texture and shown letterboxed in the window, through the GPU where SDL has a hardware renderer and
// SDL's software renderer otherwise.
class WindowPresenter {
  public:
    // A resizable window for a picture of `pictureWidth` x `pictureHeight`, opened at the largest size
    // of that aspect that fits the display. Null with a sentence in `error` when none can be opened.
    static std::unique_ptr<WindowPresenter> create(const std::string& title, int pictureWidth,
                                                   int pictureHeight, std::string& error);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Uploads `picture` (ARGB8888, the picture's size) and presents it letterboxed, black around it.
    void show(const SDL_Surface& picture);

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

    SDL_Window* _window;
    SDL_Renderer* _renderer;
    SDL_Texture* _texture;
    int _pictureWidth;
    int _pictureHeight;
    bool _vsync;
};

}  // namespace desktop
