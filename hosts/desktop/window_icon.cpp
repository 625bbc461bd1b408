/*
 * Rasterises the built-in SVG at the asked size and closes its memory stream before returning the
 * surface, null if either step fails.
 */
#include "desktop/window_icon.h"

#include <SDL.h>
#include <SDL_image.h>

#include "desktop/coinkeep_icon_svg.h"

namespace desktop {

SDL_Surface* drawIcon(int size) {
    SDL_RWops* source = SDL_RWFromConstMem(COINKEEP_ICON_SVG, static_cast<int>(sizeof COINKEEP_ICON_SVG - 1));
    if (!source) {
        return nullptr;
    }
    SDL_Surface* icon = IMG_LoadSizedSVG_RW(source, size, size);
    SDL_RWclose(source);
    return icon;
}

}  // namespace desktop
