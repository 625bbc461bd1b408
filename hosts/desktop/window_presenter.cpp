/*
 * Shows the game's fixed-size picture in a resizable window, centred by a letterbox with black
 * bars. `create` settles the path for good: with a renderer the picture goes through a streaming
 * texture and the whole window is drawn each time; without one it is scaled into the window's
 * surface, and only changed rows are sent. The surface path remembers the surface and layout it
 * last drew, and `redrawAll` makes it forget them. `windowToPicture` uses the same letterbox, so
 * clicks land on what is shown.
 */
#include "desktop/window_presenter.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "desktop/window_icon.h"
#include "engine/base/log.h"
#include "engine/render/sdl/sdl_window.h"

namespace desktop {

namespace {

// The layout of the window's texture. The picture is ARGB8888; SDL's software renderer scales it
// smoothly straight into a window of the same layout, but into any other by way of two whole
// temporary pictures a frame. A window of 32-bit RGB has the picture's layout with the alpha byte
// unused, so the texture takes the window's.
Uint32 pictureFormat(SDL_Window* window, SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    const bool software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return software && SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888
                                                                                  : SDL_PIXELFORMAT_ARGB8888;
}

// More runs of changed rows than this are sent to the display as one band from the first to the last:
// each run is a request of its own.
constexpr size_t MOST_UPDATED_RUNS = 16;

// Despite its name, RGB888 takes four bytes a pixel in SDL, with the colours in the same bits as
// ARGB8888. The scaler can therefore write 32-bit pixels straight into either.
bool hasPictureLayout(const SDL_Surface& surface) {
    return surface.format->format == SDL_PIXELFORMAT_RGB888 ||
           surface.format->format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

// Returns null with `error` set on failure, after destroying whatever was opened here. On success
// the presenter owns the window, the renderer and the texture.
std::unique_ptr<WindowPresenter> WindowPresenter::create(const std::string& title, int pictureWidth,
                                                         int pictureHeight, std::string& error) {
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        error = "the window's picture needs a positive size";
        return nullptr;
    }
    engine::render::SdlWindow opened;
    if (!engine::render::openSdlWindow(title, 0, 0,
                                       {static_cast<float>(pictureWidth), static_cast<float>(pictureHeight)},
                                       opened, error, true)) {
        return nullptr;
    }
    SDL_Window* window = opened.window;
    SDL_Renderer* renderer = opened.renderer;
    if (SDL_Surface* icon = drawIcon(WINDOW_ICON_SIZE)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    } else {
        engine::log::warning("window: no icon: %s", SDL_GetError());
    }
    // Without a renderer the window's own surface is used. SDL does not allow both on one window,
    // so the surface is asked for only here, and asking now reports a failure before the first
    // frame.
    if (!renderer) {
        if (!SDL_GetWindowSurface(window)) {
            error = std::string("cannot draw into the window: ") + SDL_GetError();
            SDL_DestroyWindow(window);
            return nullptr;
        }
        return std::unique_ptr<WindowPresenter>(
            new WindowPresenter(window, nullptr, nullptr, pictureWidth, pictureHeight, false));
    }
    // Streaming, because `showThroughRenderer` locks the texture and writes it anew for each
    // picture.
    SDL_Texture* texture = SDL_CreateTexture(renderer, pictureFormat(window, renderer),
                                             SDL_TEXTUREACCESS_STREAMING, pictureWidth, pictureHeight);
    if (!texture) {
        error = std::string("cannot create the window's texture: ") + SDL_GetError();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // Smooth when the picture is shrunk or grown to the window.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // A texture with alpha blends by default; copying it plainly keeps the picture's alpha byte
    // from mixing it with the black behind.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RendererInfo info{};
    // Asks what the renderer really got, since a request for vsync may not be met.
    const bool vsync =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return std::unique_ptr<WindowPresenter>(
        new WindowPresenter(window, renderer, texture, pictureWidth, pictureHeight, vsync));
}

WindowPresenter::WindowPresenter(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture,
                                 int pictureWidth, int pictureHeight, bool vsync)
    : _window(window),
      _renderer(renderer),
      _texture(texture),
      _pictureWidth(pictureWidth),
      _pictureHeight(pictureHeight),
      _vsync(vsync) {}

// The texture goes before its renderer and the renderer before its window. The window's surface
// belongs to SDL and goes with the window, so it is not freed here; `_converted` is our own, and
// freeing null does nothing.
WindowPresenter::~WindowPresenter() {
    SDL_FreeSurface(_converted);
    if (_renderer) {
        SDL_DestroyTexture(_texture);
        SDL_DestroyRenderer(_renderer);
    }
    SDL_DestroyWindow(_window);
}

void WindowPresenter::show(const SDL_Surface& picture) {
    if (_renderer) {
        showThroughRenderer(picture);
    } else {
        showOnSurface(picture);
    }
}

// With no remembered surface the next `showOnSurface` counts as whole: bars, picture and layout
// are done again. The renderer path needs nothing, as it redraws everything anyway.
void WindowPresenter::redrawAll() {
    _drawnSurface = nullptr;
}

void WindowPresenter::showOnSurface(const SDL_Surface& picture) {
    // The pixels are read below as 32-bit values of the expected size, so any other picture is
    // turned away first.
    if (picture.w != _pictureWidth || picture.h != _pictureHeight ||
        picture.format->format != SDL_PIXELFORMAT_ARGB8888) {
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(_window);
    if (!surface) {
        return;
    }
    const Letterbox box(_pictureWidth, _pictureHeight, surface->w, surface->h);
    if (box.isEmpty()) {
        return;
    }
    const bool direct = hasPictureLayout(*surface);
    // SDL may replace the surface when the window changes, and a new one holds none of our earlier
    // rows. Any change of surface, size or letterbox therefore rules out a partial update.
    const bool whole = surface != _drawnSurface || surface->w != _drawnSurfaceWidth ||
                       surface->h != _drawnSurfaceHeight || box.getX() != _drawnX || box.getY() != _drawnY ||
                       box.getWidth() != _drawnWidth || box.getHeight() != _drawnHeight;
    if (whole) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        _scaler.setSizes(_pictureWidth, _pictureHeight, box.getWidth(), box.getHeight());
        SDL_FreeSurface(_converted);
        // A window of another pixel layout gets the scaled picture in this ARGB surface first, and
        // SDL converts it while copying. It is the size of the letterbox, without the bars.
        _converted = direct ? nullptr
                            : SDL_CreateRGBSurfaceWithFormat(0, box.getWidth(), box.getHeight(), 32,
                                                             SDL_PIXELFORMAT_ARGB8888);
        if (!direct && !_converted) {
            return;
        }
        _drawnSurface = surface;
        _drawnSurfaceWidth = surface->w;
        _drawnSurfaceHeight = surface->h;
        _drawnX = box.getX();
        _drawnY = box.getY();
        _drawnWidth = box.getWidth();
        _drawnHeight = box.getHeight();
    }
    SDL_Surface* target = direct ? surface : _converted;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        return;
    }
    auto* origin = static_cast<uint8_t*>(target->pixels);
    if (direct) {
        // Pitch counts bytes, and a pixel is four: with a box at (50, 20) and a pitch of 1280, the
        // picture starts 20 * 1280 + 50 * 4 = 25,800 bytes in. The intermediate surface has no
        // bars, so it starts at 0.
        origin += static_cast<size_t>(box.getY()) * static_cast<size_t>(target->pitch) +
                  static_cast<size_t>(box.getX()) * 4;
    }
    // The scaler counts its strides in pixels, so both pitches are divided by four. It returns the
    // runs of rows to be sent, measured from the picture's corner.
    const std::vector<PictureScaler::Rows> rows =
        _scaler.update(static_cast<const uint32_t*>(picture.pixels), static_cast<size_t>(picture.pitch) / 4,
                       reinterpret_cast<uint32_t*>(origin), static_cast<size_t>(target->pitch) / 4);
    // Unlocked before the copies below, because SDL must not blit from or to a locked surface.
    if (SDL_MUSTLOCK(target)) {
        SDL_UnlockSurface(target);
    }
    std::vector<SDL_Rect> rects;
    for (const PictureScaler::Rows& run : rows) {
        // `right` and `end` lie just past the run. With a box at (50, 20), columns 0 to 200 and
        // rows 10 to 14 give a part of 200 x 4 at (0, 10), shown at (50, 30).
        SDL_Rect part{run.left, run.first, run.right - run.left, run.end - run.first};
        const SDL_Rect shown{box.getX() + run.left, box.getY() + run.first, part.w, part.h};
        if (!direct) {
            // SDL writes the clipped rectangle back into its argument, so it gets a copy.
            SDL_Rect where = shown;
            SDL_BlitSurface(_converted, &part, surface, &where);
        }
        rects.push_back(shown);
    }
    // The bars were painted too and no run covers them, so the whole surface is sent. Otherwise an
    // unchanged picture sends nothing.
    if (whole) {
        SDL_UpdateWindowSurface(_window);
    } else if (!rects.empty()) {
        if (rects.size() > MOST_UPDATED_RUNS) {
            const int top = rects.front().y;
            // Counts on the runs coming from top to bottom: a first run at y 30 and a last one at
            // y 200, 4 high, become one band from 30 of height 174.
            rects = {{box.getX(), top, box.getWidth(), rects.back().y + rects.back().h - top}};
        }
        SDL_UpdateWindowSurfaceRects(_window, rects.data(), static_cast<int>(rects.size()));
    }
}

// A picture of the wrong size or format, or a failed lock, leaves the texture as it was, and the
// window is still cleared and presented with it.
void WindowPresenter::showThroughRenderer(const SDL_Surface& picture) {
    if (picture.w == _pictureWidth && picture.h == _pictureHeight &&
        picture.format->format == SDL_PIXELFORMAT_ARGB8888) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(_texture, nullptr, &pixels, &pitch) == 0) {
            const size_t row = static_cast<size_t>(_pictureWidth) * 4;
            auto* to = static_cast<uint8_t*>(pixels);
            const auto* from = static_cast<const uint8_t*>(picture.pixels);
            if (pitch == picture.pitch) {
                std::memcpy(to, from, static_cast<size_t>(pitch) * static_cast<size_t>(_pictureHeight));
            } else {
                // The texture's rows may be padded: a picture 100 wide has 400 bytes a row, but
                // the pitch may be 512. Each row is then placed by its own pitch and only the
                // pixels are copied.
                for (int y = 0; y < _pictureHeight; ++y) {
                    std::memcpy(to + static_cast<size_t>(y) * pitch,
                                from + static_cast<size_t>(y) * picture.pitch, row);
                }
            }
            SDL_UnlockTexture(_texture);
        }
    }
    // Worked out for every frame, so a resized window is followed at once.
    const Letterbox box = getLetterbox();
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    if (!box.isEmpty()) {
        const SDL_Rect where{box.getX(), box.getY(), box.getWidth(), box.getHeight()};
        SDL_RenderCopy(_renderer, _texture, nullptr, &where);
    }
    SDL_RenderPresent(_renderer);
}

// The size in pixels of what is drawn into, which can differ from the window's size in its own
// units. False when it is unknown or, on the surface path, empty.
bool WindowPresenter::getOutputSize(int& width, int& height) const {
    width = 0;
    height = 0;
    if (_renderer) {
        return SDL_GetRendererOutputSize(_renderer, &width, &height) == 0;
    }
    // The surface last drawn into (clicks land on what it shows), or the size SDL will make it.
    if (_drawnSurface) {
        width = _drawnSurfaceWidth;
        height = _drawnSurfaceHeight;
    } else {
        SDL_GetWindowSizeInPixels(_window, &width, &height);
    }
    return width > 0 && height > 0;
}

Letterbox WindowPresenter::getLetterbox() const {
    int width = 0;
    int height = 0;
    if (!getOutputSize(width, height)) {
        width = 0;
        height = 0;
    }
    return Letterbox(_pictureWidth, _pictureHeight, width, height);
}

std::optional<engine::Vec2> WindowPresenter::windowToPicture(int x, int y, bool clampToPicture) const {
    int windowWidth = 0;
    int windowHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    // The window's size divides below, so a zero must stop here.
    if (windowWidth <= 0 || windowHeight <= 0 || !getOutputSize(outputWidth, outputHeight)) {
        return std::nullopt;
    }
    // Window units to drawable pixels (they differ on high-density displays).
    const engine::Vec2 output(
        static_cast<float>(x) * static_cast<float>(outputWidth) / static_cast<float>(windowWidth),
        static_cast<float>(y) * static_cast<float>(outputHeight) / static_cast<float>(windowHeight));
    const Letterbox box(_pictureWidth, _pictureHeight, outputWidth, outputHeight);
    return clampToPicture ? box.toPictureClamped(output) : box.toPicture(output);
}

void WindowPresenter::toggleFullscreen() {
    // Asks SDL for the present state instead of keeping a flag, so a change made elsewhere cannot
    // put the toggle out of step.
    const bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::log::warning("window: cannot %s fullscreen: %s", full ? "leave" : "go", SDL_GetError());
    } else {
        engine::log::debug("window: %s", full ? "windowed" : "fullscreen");
    }
}

double WindowPresenter::getRefreshSeconds() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(_window);
    // SDL reports 0 for an unknown rate. That, or a rate outside 24 to 500, falls back to 60 Hz; a
    // 144 Hz display gives about 6.9 ms.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 24 &&
        mode.refresh_rate <= 500) {
        return 1.0 / mode.refresh_rate;
    }
    return 1.0 / 60.0;
}

}  // namespace desktop
