/*
 * Sizes a new scene to the director's window size and centres its anchor, which its position
 * ignores.
 */
#include "engine/scene/scene.h"

#include "engine/scene/director.h"

namespace engine {

Scene* Scene::create() {
    return createNode(new Scene());
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(getDirector()->getWinSize());
    return true;
}

}  // namespace engine
