#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/plist.h"
#include "engine/render/texture_archive.h"

namespace pack {

// One picture to place in a sheet: its frame name and its straight-alpha RGBA pixels.
struct Picture {
    std::string name;
    engine::render::RgbaImage image;
};

// Where a picture went: its rectangle in the texture (y from the top) and, when it was trimmed, the
// offset of the kept rectangle's centre from the original's centre (y upwards) and the original size.
struct Placement {
    std::string name;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int offsetX = 0;
    int offsetY = 0;
    int sourceW = 0;
    int sourceH = 0;
    bool trimmed = false;
};

struct PackOptions {
    int maxSize = 2048;
    // Empty space left right of and below every frame, so that filtering never bleeds a neighbour in.
    int padding = 2;
    // Cut fully transparent rows and columns off every picture before placing it.
    bool trim = true;
};

struct Sheet {
    engine::render::RgbaImage texture;
    std::vector<Placement> frames;
};

// The smallest rectangle of `image` that holds every pixel with non-zero alpha, widened by at most one
// pixel per axis so that the centre offset from the original is a whole number. A fully transparent
// picture keeps one pixel at its centre.
struct TrimBox {
    int left = 0;
    int top = 0;
    int w = 0;
    int h = 0;
};
TrimBox findTrimBox(const engine::render::RgbaImage& image);

// Places every picture in one texture of at most maxSize x maxSize with a skyline packer, trying each
// power-of-two width and keeping the smallest area. Fails, with a message naming the sheet's needs,
// when the pictures cannot fit; duplicate names and empty pictures are refused too.
bool packSheet(const std::vector<Picture>& pictures, const PackOptions& options, Sheet& out,
               std::string& error);

// The frame list of a packed sheet: "texture", "width", "height" and "frames" (name -> x, y, w, h,
// offsetX, offsetY, sourceW, sourceH; an untrimmed frame has zero offsets and its own size as source).
engine::platform::PlistValue frameList(const Sheet& sheet, const std::string& textureName);

// Reads the frame list back; refuses a list whose frames leave the texture or overlap one another.
bool readFrameList(const engine::platform::PlistValue& root, std::string& textureName, int& width,
                   int& height, std::vector<Placement>& frames, std::string& error);

// "0x6b43a1f2,0x91d70c3e,0x2fe85b47,0xc05a93d1": four 32-bit parts, comma separated, read exactly as the
// game reads the key it is given; false with a sentence in `error` otherwise.
bool parseArchiveKey(const std::string& text, engine::render::ArchiveKey& key, std::string& error);

}  // namespace pack
