#pragma once

namespace engine {

// A width and a height in design units (or pixels where a texture says so).
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const = default;
};

}  // namespace engine
