#pragma once

#include <algorithm>

#include "engine/base/size.h"
#include "engine/base/vec2.h"

namespace engine {

// An axis-aligned rectangle: origin at its bottom-left (y grows upwards) and a size.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect& o) const = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }

    // Edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The part both cover; an empty rectangle (all zero) when they do not overlap or only touch.
    constexpr Rect intersection(const Rect& r) const {
        float minX = std::max(getMinX(), r.getMinX());
        float minY = std::max(getMinY(), r.getMinY());
        float maxX = std::min(getMaxX(), r.getMaxX());
        float maxY = std::min(getMaxY(), r.getMaxY());
        if (maxX <= minX || maxY <= minY) {
            return {};
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
    // The smallest rectangle that holds both.
    constexpr Rect unionWithRect(const Rect& r) const {
        float minX = std::min(getMinX(), r.getMinX());
        float minY = std::min(getMinY(), r.getMinY());
        float maxX = std::max(getMaxX(), r.getMaxX());
        float maxY = std::max(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

}  // namespace engine
