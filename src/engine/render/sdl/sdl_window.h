#pragma once

#include <string>

#include "engine/base/size.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine::render {

// A window and the SDL renderer that presents into it, if any; the caller owns both
// (SDL_DestroyRenderer, then SDL_DestroyWindow).
struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// Opens a resizable window of `width` x `height` pixels (either <= 0: the largest of `design`'s aspect
// that fits the display, SdlRenderer::fitWindowSize) and a renderer for it: the GPU's where there may
// be one and it is not a rasterizer in software, SDL's software renderer otherwise (SDL_RENDER_DRIVER
// picks another and is always tried). With `ownSoftwareDrawing`, where it would come to SDL's software
// renderer no renderer is made at all (`out.renderer` is null) and the caller draws into the window's
// surface (SDL_GetWindowSurface). Starts SDL's video when it is not started. False with a sentence in
// `error` when no window or renderer can be made.
bool openSdlWindow(const std::string& title, int width, int height, const Size& design, SdlWindow& out,
                   std::string& error, bool ownSoftwareDrawing = false);

// The name SDL gives the renderer ("opengl", "software", ...), "?" when it gives none.
const char* sdlRendererName(SDL_Renderer* renderer);

}  // namespace engine::render
