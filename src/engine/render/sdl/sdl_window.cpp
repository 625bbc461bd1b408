#include "engine/render/sdl/sdl_window.h"

#include <SDL.h>

#include <filesystem>

#include "engine/base/log.h"
#include "engine/render/sdl/sdl_renderer.h"

namespace engine::render {

namespace {

constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER

// Whether an OpenGL renderer runs on a rasterizer in software (Mesa's, where there is no GPU). Such a
// renderer is left for SDL's own software renderer unless SDL_RENDER_DRIVER asked for it.
bool isRasterizedInSoftware(SDL_Renderer* renderer) {
    const std::string name = sdlRendererName(renderer);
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
    log::debug("window: OpenGL renderer %s", gl.c_str());
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (gl.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Whether a GPU may be there to render with. On a Linux desktop a GPU shows as a device node; without
// one an OpenGL renderer could only be a rasterizer in software, whose start alone costs tens of
// megabytes. A phone always has one.
bool mayHaveGpu() {
#if defined(__linux__) && !defined(__ANDROID__)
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

}  // namespace

const char* sdlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "?";
}

bool openSdlWindow(const std::string& title, int width, int height, const Size& design, SdlWindow& out,
                   std::string& error, bool ownSoftwareDrawing) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, static_cast<int>(design.width), static_cast<int>(design.height)};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
            usable = {0, 0, static_cast<int>(design.width), static_cast<int>(design.height)};
        }
        const Size fitted =
            SdlRenderer::fitWindowSize(design, {static_cast<float>(usable.w), static_cast<float>(usable.h)});
        width = static_cast<int>(fitted.width);
        height = static_cast<int>(fitted.height);
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Drawing in software (SDL's renderer as a fallback or asked for with SDL_RENDER_DRIVER, or the
    // caller's own into the window's surface) goes straight into the window's own pixels, not through
    // an emulated GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool chosen = asked && *asked;
    SDL_Renderer* renderer =
        chosen || mayHaveGpu()
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (renderer && !chosen && isRasterizedInSoftware(renderer)) {
        // Without a GPU, scaling the picture into the window in software costs a fraction of what a
        // rasterizer emulating one does.
        log::debug("window: %s rasterizes in software; using the software renderer",
                   sdlRendererName(renderer));
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (!renderer && !chosen && ownSoftwareDrawing) {
        log::debug("window: no GPU renderer; drawing into the window's surface");
        out.window = window;
        out.renderer = nullptr;
        return true;
    }
    if (!renderer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return false;
    }
    log::debug("window: renderer %s", sdlRendererName(renderer));
    out.window = window;
    out.renderer = renderer;
    return true;
}

}  // namespace engine::render
