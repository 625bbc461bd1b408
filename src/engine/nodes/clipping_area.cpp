/*
 * Tests whether a world point can hit a node: one walk asks the clipping ancestors whether they
 * show the point, the other test maps it into the node's own space.
 */
#include "engine/nodes/clipping_area.h"

#include "engine/scene/node.h"

namespace engine {

bool isInsideClippingAncestors(const Node* node, const Vec2& worldPoint) {
    // Starts at the parent; a null node or one without clipping ancestors passes.
    for (const Node* n = node ? node->getParent() : nullptr; n; n = n->getParent()) {
        if (const auto* area = dynamic_cast<const ClippingArea*>(n)) {
            if (!area->getClippingWorldRect().containsPoint(worldPoint)) {
                return false;
            }
        }
    }
    return true;
}

bool isWorldPointOnNode(const Node* node, const Vec2& worldPoint) {
    AffineTransform toWorld = node->getNodeToWorldTransform();
    // Tested before inverted(), as a zero determinant has no inverse.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0.0f) {
        return false;  // scaled to nothing: no area to touch
    }
    const Size& size = node->getContentSize();
    Vec2 local = toWorld.inverted().apply(worldPoint);
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

}  // namespace engine
