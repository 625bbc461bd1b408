// coinkeep_icons OUT: draws the program's icon at each size of the desktop's icon theme into
// OUT/NxN/apps/coinkeep.png. Run by the build; the PNGs are installed beside the SVG.

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "desktop/window_icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: coinkeep_icons OUT\n";
        return 64;
    }
    for (int size : desktop::ICON_SIZES) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        SDL_Surface* icon = desktop::drawIcon(size);
        if (!icon) {
            std::cerr << "coinkeep_icons: cannot draw the " << name << " icon: " << SDL_GetError() << '\n';
            return 1;
        }
        const std::string path = (folder / "coinkeep.png").string();
        const bool saved = IMG_SavePNG(icon, path.c_str()) == 0;
        SDL_FreeSurface(icon);
        if (!saved) {
            std::cerr << "coinkeep_icons: cannot write " << path << ": " << SDL_GetError() << '\n';
            return 1;
        }
    }
    return 0;
}
