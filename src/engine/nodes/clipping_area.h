#pragma once

#include "engine/base/rect.h"
#include "engine/base/vec2.h"

namespace engine {

class Node;

// A node that shows its descendants only inside a rectangle of the screen. Touch targets below such a
// node ignore touches outside that rectangle, so a button scrolled out of a list's view cannot be hit.
class ClippingArea {
  public:
    virtual ~ClippingArea() = default;
    // The rectangle in world (design) coordinates where the descendants are shown.
    virtual Rect getClippingWorldRect() const = 0;
};

// Whether `worldPoint` lies inside the clipping rectangle of every clipping ancestor of `node`
// (the node itself not included).
bool isInsideClippingAncestors(const Node* node, const Vec2& worldPoint);

// Whether `worldPoint` lies on the node's content rectangle (its own space, edges included).
bool isWorldPointOnNode(const Node* node, const Vec2& worldPoint);

}  // namespace engine
