#include "desktop/window_presenter.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/base/log.h"

#include "engine/render/sdl/sdl_renderer.h"

namespace desktop {

namespace {

constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER

const char* rendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "?";
}

// Whether an OpenGL renderer runs on a rasterizer in software (Mesa's, where there is no GPU). Such a
// renderer is left for SDL's own software renderer unless SDL_RENDER_DRIVER asked for it.
bool isRasterizedInSoftware(SDL_Renderer* renderer) {
    const std::string name = rendererName(renderer);
    if (name.rfind("opengl", 0) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(GL_RENDERER_NAME) : nullptr;
    if (!text) {
        return false;
    }
    const std::string gl(reinterpret_cast<const char*>(text));
    engine::log::debug("window: OpenGL renderer %s", gl.c_str());
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (gl.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Whether a GPU may be there to render with. On Linux a GPU shows as a device node; without one an
// OpenGL renderer could only be a rasterizer in software, whose start alone costs tens of megabytes.
// A renderer asked for with SDL_RENDER_DRIVER is always tried.
bool mayHaveGpu() {
#ifdef __linux__
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && *asked) {
        return true;
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) {
            return true;
        }
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
#else
    return true;
#endif
}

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

}  // namespace

std::unique_ptr<WindowPresenter> WindowPresenter::create(const std::string& title, int pictureWidth,
                                                         int pictureHeight, std::string& error) {
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        error = "the window's picture needs a positive size";
        return nullptr;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Rect usable{0, 0, pictureWidth, pictureHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        usable = {0, 0, pictureWidth, pictureHeight};
    }
    const engine::Size fitted = engine::render::SdlRenderer::fitWindowSize(
        {static_cast<float>(pictureWidth), static_cast<float>(pictureHeight)},
        {static_cast<float>(usable.w), static_cast<float>(usable.h)});
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          static_cast<int>(fitted.width), static_cast<int>(fitted.height),
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // A software renderer (ours as a fallback, or one asked for with SDL_RENDER_DRIVER) draws straight
    // into the window's own pixels, not through an emulated GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer =
        mayHaveGpu() ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                     : nullptr;
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (renderer && !(asked && *asked) && isRasterizedInSoftware(renderer)) {
        // Without a GPU, SDL's own software renderer scales the picture into the window for a fraction
        // of what a rasterizer emulating one costs.
        engine::log::debug("window: %s rasterizes in software; using the software renderer",
                           rendererName(renderer));
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (!renderer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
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
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    engine::log::debug("window: renderer %s", rendererName(renderer));
    SDL_RendererInfo info{};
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

WindowPresenter::~WindowPresenter() {
    SDL_DestroyTexture(_texture);
    SDL_DestroyRenderer(_renderer);
    SDL_DestroyWindow(_window);
}

void WindowPresenter::show(const SDL_Surface& picture) {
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
                for (int y = 0; y < _pictureHeight; ++y) {
                    std::memcpy(to + static_cast<size_t>(y) * pitch,
                                from + static_cast<size_t>(y) * picture.pitch, row);
                }
            }
            SDL_UnlockTexture(_texture);
        }
    }
    const Letterbox box = getLetterbox();
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    if (!box.isEmpty()) {
        const SDL_Rect where{box.getX(), box.getY(), box.getWidth(), box.getHeight()};
        SDL_RenderCopy(_renderer, _texture, nullptr, &where);
    }
    SDL_RenderPresent(_renderer);
}

Letterbox WindowPresenter::getLetterbox() const {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0) {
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
    if (windowWidth <= 0 || windowHeight <= 0 ||
        SDL_GetRendererOutputSize(_renderer, &outputWidth, &outputHeight) != 0) {
        return std::nullopt;
    }
    // Window units to drawable pixels (they differ on high-density displays).
    const engine::Vec2 output(
        static_cast<float>(x) * static_cast<float>(outputWidth) / static_cast<float>(windowWidth),
        static_cast<float>(y) * static_cast<float>(outputHeight) / static_cast<float>(windowHeight));
    const Letterbox box(_pictureWidth, _pictureHeight, outputWidth, outputHeight);
    return clampToPicture ? box.toPictureClamped(output) : box.toPicture(output);
}

double WindowPresenter::getRefreshSeconds() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 24 &&
        mode.refresh_rate <= 500) {
        return 1.0 / mode.refresh_rate;
    }
    return 1.0 / 60.0;
}

}  // namespace desktop
