#pragma once

#include <optional>

#include "engine/base/vec2.h"

namespace desktop {

// Where the game's picture is shown in a window: scaled to the largest size that keeps its aspect and
// fits the window's drawable area, centred, with bars on the two sides that are left over. Input goes
// back through exactly the same rectangle, so a click lands on what is drawn under it.
class Letterbox {
  public:
    // A picture of `pictureWidth` x `pictureHeight` pixels in an output of `outputWidth` x
    // `outputHeight` pixels; an empty output shows nothing.
    Letterbox(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight);

    // The picture's rectangle in output pixels (origin top left).
    int getX() const { return _x; }
    int getY() const { return _y; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool isEmpty() const { return _width <= 0 || _height <= 0; }

    // A point of the output (output pixels, origin top left) in picture pixels (origin top left);
    // none in the bars or when nothing is shown.
    std::optional<engine::Vec2> toPicture(const engine::Vec2& output) const;
    // The same, with a point in the bars brought to the nearest edge of the picture: for a touch that
    // began on the picture and moved off it.
    std::optional<engine::Vec2> toPictureClamped(const engine::Vec2& output) const;

  private:
    engine::Vec2 unclamped(const engine::Vec2& output) const;

    int _pictureWidth;
    int _pictureHeight;
    int _x = 0;
    int _y = 0;
    int _width = 0;
    int _height = 0;
};

}  // namespace desktop
