#pragma once

#include <string>

#include "engine/base/vec2.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu_item.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Node;
}  // namespace engine

// Pieces shared by the castle screen's item windows (login bonus, movie, reward result, promotion
// popup): the frame, the labels, the buttons and the squash that closes a window.
namespace window_parts {

// The centre of the visible rectangle, where every window is centred.
engine::Vec2 visibleCentre();

// The nine-slice window frame, `width` × `height`, centred at `centre`, added to `parent`.
void addFrame(engine::Node* parent, const engine::Vec2& centre, float width, float height);

// Lines of a window's text are this many times the font size apart, in both languages' fonts.
constexpr float LINE_SPACING = 1.3f;
// The distance between two lines of a window's text at `size` points.
float lineHeight(float size);
// Sets a label's line distance to the windows' one for its font size.
void spaceLines(engine::Label* label);

// A label of the text under `key` (or of `text` itself with addText) at `size` points in the
// language's font, placed at `position` with `anchor` and added to `parent`; null when no label could
// be made. `wrapWidth` > 0 wraps the text at that width. Its lines are spaced as spaceLines does.
engine::Label* addText(engine::Node* parent, const std::string& text, int size, const engine::Vec2& position,
                       const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f), float wrapWidth = 0,
                       engine::TextHAlignment alignment = engine::TextHAlignment::Left);
engine::Label* addKeyText(engine::Node* parent, const std::string& key, int size,
                          const engine::Vec2& position, const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f),
                          float wrapWidth = 0,
                          engine::TextHAlignment alignment = engine::TextHAlignment::Left);

// The red of a refusal or of what falls short: it reads on the frame's navy at 4.7:1.
extern const engine::Color3B REFUSAL_RED;

// Marks a label as a caution: red text ringed in white, so that it reads on the frame's navy.
void markCaution(engine::Label* label);

// A sprite of the frame `name` at `position` with `anchor`, added to `parent`.
void addPicture(engine::Node* parent, const std::string& name, const engine::Vec2& position,
                const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f));

// A button of the frame `name` at `position` in a menu of its own at (0, 0), added to `parent`. The
// pressed picture is the same one scaled 0.9 and tinted grey, or unchanged when `plainPressed`.
engine::MenuItemSprite* addButton(engine::Node* parent, const std::string& name, const engine::Vec2& position,
                                  engine::MenuItem::Callback callback, bool plainPressed = false);

// Closes a window by squashing the whole node to (1, 0.1) and then to (0.1, 0.1), 0.1 s each, and
// removing it.
void squashAway(engine::Node* window);

}  // namespace window_parts
