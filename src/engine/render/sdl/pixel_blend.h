#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::render {

// Whether the blends below take eight pixels at a time (where the processor has AVX2, the default
// there) rather than four; the pixels are the same either way. Tests switch it to check both.
bool& blendEightAtATime();

// Draws `height` rows of `width` pixels of `source` over `target`, both 32-bit ARGB (alpha in the top
// byte), by the source's alpha, to the same bit as the software renderer's own blitter for such
// pixels: a transparent pixel leaves the target, an opaque one replaces it, and otherwise each colour
// channel becomes (s * a >> 8) + (t * (255 - a) >> 8) and the alpha (a * 255 >> 8) + (t * (255 - a) >> 8).
// Strides are in pixels. Several pixels at a time where the processor allows.
void blendPixelsOver(const uint32_t* source, size_t sourceStride, uint32_t* target, size_t targetStride,
                     int width, int height);

// The same, with each channel of every source pixel first multiplied by that channel of `tint` (ARGB)
// over 255, rounded down: what blending a copy of the source tinted that way gives, to the bit,
// without the copy.
void blendTintedPixelsOver(const uint32_t* source, size_t sourceStride, uint32_t* target, size_t targetStride,
                           int width, int height, uint32_t tint);

// `height` rows of `width` 32-bit ARGB pixels written as the bytes red, green, blue, alpha (the order
// of a browser canvas's image data): what SDL_ConvertPixels gives for ARGB8888 to RGBA32, without its
// pixel-at-a-time generic path. Strides are in pixels.
void argbToRgbaBytes(const uint32_t* source, size_t sourceStride, uint32_t* target, size_t targetStride,
                     int width, int height);

}  // namespace engine::render
