/*
 * Builds a node of the visible size, placed by its corner while its anchor stays central.
 */
#include "engine/scene/layer.h"

#include "engine/scene/director.h"

namespace engine {

Layer* Layer::create() {
    return createNode(new Layer());
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(getDirector()->getVisibleSize());
    return true;
}

}  // namespace engine
