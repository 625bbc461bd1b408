// ck_jpeg: converts a PNG picture to a JPEG file (for pictures the game shares as photos).
//
//   ck_jpeg IN.png OUT.jpg [QUALITY]

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: ck_jpeg IN.png OUT.jpg [QUALITY]\n");
        return 2;
    }
    int quality = argc == 4 ? std::atoi(argv[3]) : 90;
    if (quality < 1 || quality > 100) {
        std::fprintf(stderr, "ck_jpeg: quality must be 1 to 100\n");
        return 2;
    }
    SDL_Surface* picture = IMG_Load(argv[1]);
    if (!picture) {
        std::fprintf(stderr, "ck_jpeg: %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    // JPEG has no alpha: flatten onto white so transparent edges do not turn black.
    SDL_Surface* flat = SDL_CreateRGBSurfaceWithFormat(0, picture->w, picture->h, 32, SDL_PIXELFORMAT_RGB888);
    int status = 1;
    if (flat) {
        SDL_FillRect(flat, nullptr, SDL_MapRGB(flat->format, 255, 255, 255));
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
        std::string temp = std::string(argv[2]) + ".tmp";
        if (SDL_BlitSurface(picture, nullptr, flat, nullptr) == 0 &&
            IMG_SaveJPG(flat, temp.c_str(), quality) == 0 && std::rename(temp.c_str(), argv[2]) == 0) {
            status = 0;
        } else {
            std::fprintf(stderr, "ck_jpeg: %s: %s\n", argv[2], IMG_GetError());
        }
        SDL_FreeSurface(flat);
    }
    SDL_FreeSurface(picture);
    return status;
}
