#pragma once

#include <string>

#include "engine/base/color.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"

namespace engine::render {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// How a piece of text is drawn into a picture. Sizes are pixels (one pixel a design unit).
struct TextStyle {
    // A font file among the assets, or a system font family name.
    std::string font;
    float size = 24;
    Color3B color = Color3B::WHITE;
    // A fixed size of the picture; a zero width lets the text decide it, a zero height too. A
    // positive width also wraps the text at that width.
    Size dimensions;
    // Wraps at this width when there are no fixed dimensions (0: only "\n" breaks lines).
    float maxLineWidth = 0;
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
    // With a positive width, every glyph is ringed in this colour, that many pixels wide.
    int outlineWidth = 0;
    Color4B outlineColor{0, 0, 0, 255};
    // A copy of the text in the shadow colour beneath it, moved by the offset (y up).
    bool shadow = false;
    Color4B shadowColor{0, 0, 0, 128};
    Vec2 shadowOffset{2, -2};
    // Lets lines break between any two characters, also inside words.
    bool breakWithoutSpace = false;
    // The distance between two baselines in pixels; 0 takes the font's own. Only the space between
    // lines changes: a text of one line is as high either way.
    float lineHeight = 0;

    bool operator==(const TextStyle&) const = default;
};

}  // namespace engine::render
