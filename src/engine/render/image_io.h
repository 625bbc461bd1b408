#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/texture_archive.h"

namespace engine::render {

// Decodes a PNG or JPEG held in memory to straight-alpha RGBA; false with a sentence in `error`
// when the bytes are not a picture.
bool decodeImage(std::span<const uint8_t> bytes, RgbaImage& out, std::string& error);

// Where the pixels of a cropped picture file lie in the picture it was cropped from. The asset builder
// crops a picture that is mostly transparent margin to its drawn pixels, so that it costs memory only
// for those, and records the crop in a private PNG chunk "ckTr" before the image data: four
// big-endian unsigned 32-bit numbers, the left and top of the kept pixels in the full picture (origin
// top left) and the full picture's width and height. Sprites show such a picture at its full size.
struct PictureTrim {
    int left = 0;
    int top = 0;
    int fullWidth = 0;
    int fullHeight = 0;
};

// The crop recorded in a PNG of `width` x `height` pixels. False when there is none, or when the
// chunk is damaged (wrong length or checksum) or does not describe a picture that holds these
// pixels; such a picture is shown as it is.
bool readPictureTrim(std::span<const uint8_t> png, int width, int height, PictureTrim& out);

// `png` with the crop record put in front of its image data (in place of any it held).
std::vector<uint8_t> withPictureTrim(std::span<const uint8_t> png, const PictureTrim& trim);

// The picture as a PNG file's bytes.
bool encodePng(const RgbaImage& image, std::vector<uint8_t>& out, std::string& error);
// Writes `image` as a PNG file at `path`, with platform::writeFileAtomically.
bool savePng(const RgbaImage& image, const std::string& path, std::string& error);
// The picture as a JPEG file's bytes, with `quality` from 1 to 100; JPEG has no transparency, so the
// alpha is dropped.
bool encodeJpeg(const RgbaImage& image, int quality, std::vector<uint8_t>& out, std::string& error);
// Writes `image` as a JPEG file at `path`, with platform::writeFileAtomically.
bool saveJpeg(const RgbaImage& image, const std::string& path, int quality, std::string& error);

}  // namespace engine::render
