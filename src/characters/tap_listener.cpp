/*
 * Hit-tests a node only when a touch begins, against the box it has at that moment, so a moving
 * character must be hit where it then stands.
 */
#include "characters/tap_listener.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/node.h"

void listenForTaps(engine::Node* character, std::function<void()> onTap) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [character](engine::Touch* touch, engine::Event*) {
        const engine::Node* parent = character->getParent();
        return parent &&
               character->getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
    };
    // The release point is not tested: a finger that slides off the character before lifting still
    // counts as a tap.
    listener->onTouchEnded = [onTap = std::move(onTap)](engine::Touch*, engine::Event*) { onTap(); };
    character->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, character);
}
