/*
 * Fits a picture into an output with one scale for both axes, and maps points back through the
 * rounded rectangle rather than the exact scale, so input matches the pixels shown.
 */
#include "desktop/letterbox.h"

#include <algorithm>
#include <cmath>

namespace desktop {

Letterbox::Letterbox(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight)
    : _pictureWidth(pictureWidth), _pictureHeight(pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) {
        return;
    }
    // For 640 by 1136 in 1280 by 720 the scales are 2 and about 0.634; the smaller wins, and the
    // rectangle is 406 by 720 at (437, 0).
    const double scale = std::min(static_cast<double>(outputWidth) / pictureWidth,
                                  static_cast<double>(outputHeight) / pictureHeight);
    // The side that fits exactly keeps the whole output; the other is rounded to whole pixels and
    // never less than one.
    _width = std::clamp(static_cast<int>(std::lround(pictureWidth * scale)), 1, outputWidth);
    _height = std::clamp(static_cast<int>(std::lround(pictureHeight * scale)), 1, outputHeight);
    _x = (outputWidth - _width) / 2;
    _y = (outputHeight - _height) / 2;
}

// Divides by the rectangle's size, so callers rule out an empty one first.
engine::Vec2 Letterbox::unclamped(const engine::Vec2& output) const {
    return {static_cast<float>((output.x - _x) * _pictureWidth / _width),
            static_cast<float>((output.y - _y) * _pictureHeight / _height)};
}

std::optional<engine::Vec2> Letterbox::toPicture(const engine::Vec2& output) const {
    if (isEmpty() || output.x < _x || output.y < _y || output.x >= _x + _width || output.y >= _y + _height) {
        return std::nullopt;
    }
    return unclamped(output);
}

std::optional<engine::Vec2> Letterbox::toPictureClamped(const engine::Vec2& output) const {
    if (isEmpty()) {
        return std::nullopt;
    }
    const engine::Vec2 at = unclamped(output);
    // Unlike in `toPicture`, the far edge is included: x can equal the picture's width.
    return engine::Vec2(std::clamp(at.x, 0.0f, static_cast<float>(_pictureWidth)),
                        std::clamp(at.y, 0.0f, static_cast<float>(_pictureHeight)));
}

}  // namespace desktop
