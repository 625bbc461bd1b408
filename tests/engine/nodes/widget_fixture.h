#pragma once

#include <gtest/gtest.h>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/core_fixture.h"
#include "engine/scene/node.h"

namespace engine {

// The fresh Director of CoreTest, with helpers that send one finger's touches in world coordinates.
class WidgetTest : public CoreTest {
  protected:
    EventDispatcher& dispatcher() { return *director->getEventDispatcher(); }
    void began(float x, float y) { dispatcher().dispatchTouchBegan(0, {x, y}); }
    void moved(float x, float y) { dispatcher().dispatchTouchMoved(0, {x, y}); }
    void ended(float x, float y) { dispatcher().dispatchTouchEnded(0, {x, y}); }
    void cancelled(float x, float y) { dispatcher().dispatchTouchCancelled(0, {x, y}); }
    void tap(float x, float y) {
        began(x, y);
        ended(x, y);
    }

    // A plain node of the given size and position (bottom-left corner at `x`, `y`), standing in for a
    // picture.
    static Node* box(float width, float height, float x = 0, float y = 0) {
        Node* node = Node::create();
        node->setContentSize({width, height});
        node->setPosition(x, y);
        return node;
    }

    // A listener at the bottom of the scene that claims every touch, to see what gets through.
    int* listenBeneath() {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++beneathTouches;
            return true;
        };
        Node* floor = Node::create();
        scene->addChild(floor, -100);
        dispatcher().addEventListenerWithSceneGraphPriority(listener, floor);
        return &beneathTouches;
    }

    int beneathTouches = 0;
};

}  // namespace engine
