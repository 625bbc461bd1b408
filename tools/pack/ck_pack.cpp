// ck_pack: packs PNG pictures into one sprite sheet (a frame list and an encrypted texture archive),
// or, with --verify, decodes a built sheet with the key and lists its frames.
//
//   ck_pack --key K --out OUT_BASE [--max-size 2048] [--no-trim] [--padding 2] PNG... | @LIST
//   ck_pack --key K --verify OUT_BASE
//
// Frame names are the PNG file names. LIST is a file with one PNG path a line.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sheet_packer.h"

namespace {

using engine::platform::PlistValue;
using engine::render::ArchiveKey;
using engine::render::RgbaImage;

// Turns "art/coin.png" into "coin.png"; a path without a slash comes back whole. It names both the
// frames and the texture entry of the list.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the final slash, so a file name can be appended directly: "out/ui" gives "out/". Without a
// slash the result is empty and the joined path stays in the current directory.
std::string dirName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Gives the tightly packed four-byte pixels that the packer expects, whatever format the PNG was
// stored in. On failure the message starts with the path, and out is left as it was.
bool loadPng(const std::string& path, RgbaImage& out, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = path + ": " + IMG_GetError();
        return false;
    }
    // RGBA32 means the bytes red, green, blue, alpha in memory on either byte order, so alpha is
    // at offset 3, where the packer reads it. Palette and RGB pictures are converted as well.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The converted surface is a separate copy, so the loaded one is released before the check and
    // neither outcome leaks it.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // SDL may pad its rows, making the pitch larger than width * 4. Copying row by row drops
        // that padding, which packSheet would refuse as a size mismatch.
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + static_cast<size_t>(rgba->w) * 4,
                  out.pixels.begin() + static_cast<size_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// Binary mode keeps the archive bytes unchanged on every platform. An empty file counts as read
// and gives an empty vector, leaving it to the decoder to judge the content.
bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes beside the target and renames, so an interrupted build never leaves half an archive.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // The temporary name is in the target's own directory, so the rename stays within one file
    // system.
    std::string temp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename, so the file is complete when it
        // takes its final name.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Writes are buffered, so an error such as a full disk may only show at the flush; the
        // stream is tested after it.
        out.flush();
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temp + " to " + path;
        return false;
    }
    return true;
}

// Status 2 stands for a wrong command line and 1 for work that failed, so a calling script can
// tell them apart.
int usage() {
    std::fprintf(
        stderr,
        "usage: ck_pack --key K --out OUT_BASE [--max-size N] [--padding N] [--no-trim] PNG... | @LIST\n"
        "       ck_pack --key K --verify OUT_BASE\n");
    return 2;
}

// Checks the list first, then the archive, then that the two agree, and prints frames only after
// all three. The listing goes to standard output and the errors to standard error.
int verify(const std::string& base, const ArchiveKey& key) {
    PlistValue root;
    std::string error;
    if (!engine::platform::loadPlistFile(base + ".plist", root, error)) {
        std::fprintf(stderr, "ck_pack: %s.plist: %s\n", base.c_str(), error.c_str());
        return 1;
    }
    std::string textureName;
    int width = 0;
    int height = 0;
    std::vector<pack::Placement> frames;
    // Success also means that each frame lies inside width x height, which the pixel loop below
    // depends on.
    if (!pack::readFrameList(root, textureName, width, height, frames, error)) {
        std::fprintf(stderr, "ck_pack: %s.plist: %s\n", base.c_str(), error.c_str());
        return 1;
    }
    // The list names the texture without a directory, so it is looked for beside the list, not in
    // the current directory.
    std::string texturePath = dirName(base) + textureName;
    std::vector<uint8_t> bytes;
    if (!readFile(texturePath, bytes)) {
        std::fprintf(stderr, "ck_pack: cannot read %s\n", texturePath.c_str());
        return 1;
    }
    RgbaImage image;
    if (!engine::render::decodeTextureArchive(bytes, key, image, error)) {
        std::fprintf(stderr, "ck_pack: %s: %s\n", texturePath.c_str(), error.c_str());
        return 1;
    }
    // The frames were checked against the size in the list, not against the decoded image. Without
    // this comparison a smaller image would be read past its end, and a different width would make
    // the row arithmetic wrong.
    if (image.width != width || image.height != height) {
        std::fprintf(stderr, "ck_pack: %s is %d x %d, its frame list says %d x %d\n", texturePath.c_str(),
                     image.width, image.height, width, height);
        return 1;
    }
    // One line per frame: name, original width and height, and how many of its pixels are not clear.
    for (const pack::Placement& f : frames) {
        long covered = 0;
        for (int y = f.y; y < f.y + f.h; ++y) {
            for (int x = f.x; x < f.x + f.w; ++x) {
                // Adds 1 for each pixel whose alpha byte is not 0, so a 4 x 3 frame counts at most
                // 12.
                covered += image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                                         static_cast<size_t>(x)) *
                                            4 +
                                        3] != 0;
            }
        }
        std::printf("%s\t%d\t%d\t%ld\n", f.name.c_str(), f.sourceW, f.sourceH, covered);
    }
    return 0;
}

}  // namespace

// Reads all arguments before doing any work, so options may stand before or after the pictures.
// Then it checks the key, branches to verify, or loads, packs and writes.
int main(int argc, char** argv) {
    std::string keyText;
    std::string out;
    std::string verifyBase;
    pack::PackOptions options;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // see the value as an argument of its own. It returns false when the option comes last.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) {
                return false;
            }
            target = argv[++i];
            return true;
        };
        std::string number;
        if (arg == "--key") {
            if (!value(keyText)) {
                return usage();
            }
        } else if (arg == "--out") {
            if (!value(out)) {
                return usage();
            }
        } else if (arg == "--verify") {
            if (!value(verifyBase)) {
                return usage();
            }
        } else if (arg == "--max-size" || arg == "--padding") {
            if (!value(number)) {
                return usage();
            }
            // A padding of 0 is allowed and lets frames touch, while the sheet size must be at
            // least 1.
            int n = std::atoi(number.c_str());
            if (n < 0 || (arg == "--max-size" && n < 1)) {
                return usage();
            }
            (arg == "--max-size" ? options.maxSize : options.padding) = n;
        } else if (arg == "--no-trim") {
            options.trim = false;
        } else if (!arg.empty() && arg[0] == '@') {
            // The list's lines join the inputs at this point, so lists and single paths can be
            // mixed. Blank lines are skipped, and each other line is taken as a path even if it
            // starts with a dash.
            std::ifstream list(arg.substr(1));
            if (!list) {
                std::fprintf(stderr, "ck_pack: cannot read %s\n", arg.c_str() + 1);
                return 1;
            }
            for (std::string line; std::getline(list, line);) {
                if (!line.empty()) {
                    inputs.push_back(line);
                }
            }
        } else if (!arg.empty() && arg[0] == '-') {
            // Reached only after the known options were tried, so a mistyped option stops the run
            // instead of being opened as a picture.
            return usage();
        } else {
            inputs.push_back(arg);
        }
    }
    ArchiveKey key{};
    std::string error;
    // Both modes need the key, one to encode and one to decode, so it is checked before the branch
    // and before pictures are loaded.
    if (keyText.empty() || !pack::parseArchiveKey(keyText, key, error)) {
        std::fprintf(stderr, "ck_pack: %s\n", keyText.empty() ? "a --key is required" : error.c_str());
        return 2;
    }
    if (!verifyBase.empty()) {
        // Verifying takes precedence: any output name or pictures also given are ignored.
        return verify(verifyBase, key);
    }
    if (out.empty() || inputs.empty()) {
        return usage();
    }

    std::vector<pack::Picture> pictures;
    for (const std::string& path : inputs) {
        pack::Picture picture;
        // The directory is dropped, so "a/x.png" and "b/x.png" both become "x.png" and packSheet
        // refuses the pair.
        picture.name = baseName(path);
        if (!loadPng(path, picture.image, error)) {
            std::fprintf(stderr, "ck_pack: %s\n", error.c_str());
            return 1;
        }
        pictures.push_back(std::move(picture));
    }
    pack::Sheet sheet;
    if (!pack::packSheet(pictures, options, sheet, error)) {
        std::fprintf(stderr, "ck_pack: %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    // Only the file name goes into the list, so the two files can be moved together; verify puts
    // the directory back.
    std::string textureName = baseName(out) + ".pvr.ccz";
    // The texture is written first. If that fails, the list is not touched, because the second
    // half of the condition is not evaluated.
    if (!writeFile(out + ".pvr.ccz", engine::render::encodeTextureArchive(sheet.texture, key), error) ||
        !engine::platform::savePlistFile(out + ".plist", pack::frameList(sheet, textureName), error)) {
        std::fprintf(stderr, "ck_pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
