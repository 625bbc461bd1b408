#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/render/texture_archive.h"

namespace engine::render {

// Decodes a PNG or JPEG held in memory to straight-alpha RGBA; false with a sentence in `error`
// when the bytes are not a picture.
bool decodeImage(std::span<const uint8_t> bytes, RgbaImage& out, std::string& error);

// Writes `image` as a PNG file at `path`.
bool savePng(const RgbaImage& image, const std::string& path, std::string& error);

}  // namespace engine::render
