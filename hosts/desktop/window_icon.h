#pragma once

struct SDL_Surface;

namespace desktop {

// The sizes of the program's PNG icons, as the desktop's icon theme folders name them (NxN).
inline constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The size of the icon the window shows.
inline constexpr int WINDOW_ICON_SIZE = 64;

// The program's icon (coinkeep.svg, built into the program) drawn at `size` x `size` pixels; null with
// SDL's reason in SDL_GetError when it cannot be drawn. The caller frees it with SDL_FreeSurface.
SDL_Surface* drawIcon(int size);

}  // namespace desktop
