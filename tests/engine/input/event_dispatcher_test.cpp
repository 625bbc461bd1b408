/*
 * Drives the event dispatcher by hand and checks which listeners hear a touch or a key, and in
 * what order. The listeners append a line to a shared log, so one comparison covers who was asked,
 * who claimed and who was left out. A touch is offered through its began handlers, and only those
 * who claim it hear its moves and its end. Several tests add, remove or free listeners and nodes
 * from inside a handler, where the dispatcher is still working through its list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/scene/core_fixture.h"
#include "engine/scene/transition_scene.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

class TouchTest : public CoreTest {
  protected:
    EventDispatcher* dispatcher() { return director->getEventDispatcher(); }

    // The z value orders a node among the children of the same parent only; a child moves with its
    // parent's place in the scene.
    Node* addNode(Node* parent, int z = 0) {
        Node* node = Node::create();
        parent->addChild(node, z);
        return node;
    }

    // A listener that logs "<name> began|moved|ended|cancelled" and claims when told to; bound to `node`,
    // or at the fixed `priority` when `node` is null.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claims,
                                       bool swallows = false, int priority = 0) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // Name, claim and node are captured by value because the handler outlives this call. For a
        // fixed-priority listener node is null, and the event's current target has to be null as
        // well.
        listener->onTouchBegan = [this, name, claims, node](Touch*, Event* event) {
            EXPECT_EQ(event->getCurrentTarget(), node) << name;
            log.push_back(name + " began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + " cancelled"); };
        if (node) {
            dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        } else {
            dispatcher()->addEventListenerWithFixedPriority(listener, priority);
        }
        return listener;
    }

    // Sends all three phases under touch id 0 whether or not anyone claimed, so a listener that
    // refused shows up in the log if it is wrongly told of the rest.
    void tap(const Vec2& at = {10, 10}) {
        dispatcher()->dispatchTouchBegan(0, at);
        dispatcher()->dispatchTouchMoved(0, at + Vec2(1, 1));
        dispatcher()->dispatchTouchEnded(0, at + Vec2(1, 1));
    }

    Log log;
};

// The z values are field 0, cover 5 and above 9, so only the field lies under the cover and loses
// its touch. The fixed-priority listener belongs to no node and keeps its touch too. The button
// joined after the touch began and hears nothing of it.
TEST_F(TouchTest, ALayerOpeningOverTheScreenCancelsOnlyTheTouchesOnWhatItCovers) {
    Node* field = addNode(scene, 0);
    Node* above = addNode(scene, 9);
    listen(field, "field", true);
    listen(above, "above", true);
    listen(nullptr, "fixed", true);
    dispatcher()->dispatchTouchBegan(0, {10, 10});
    log.clear();
    // The cover opens between the field and the node above it, with a button of its own.
    Node* cover = addNode(scene, 5);
    Node* button = addNode(cover);
    listen(button, "button", true, true);
    dispatcher()->cancelTouchesBelow(cover);
    EXPECT_EQ(log, (Log{"field cancelled"}));
    log.clear();
    dispatcher()->dispatchTouchEnded(0, {10, 10});
    EXPECT_EQ(log, (Log{"above ended", "fixed ended"})) << "the cancelled listener hears no more";
    // A touch on the cover itself goes on; with no touch in progress nothing happens.
    log.clear();
    // The node above claims without swallowing, then the button claims and swallows, so the field
    // is never asked. The button is a child of the cover, so cancelling below the cover leaves its
    // touch alone.
    dispatcher()->dispatchTouchBegan(1, {10, 10});
    dispatcher()->cancelTouchesBelow(cover);
    dispatcher()->dispatchTouchEnded(1, {10, 10});
    dispatcher()->cancelTouchesBelow(cover);
    EXPECT_EQ(log, (Log{"above began", "button began", "above ended", "button ended"}));
}

// Here the silenced listeners sit on the window's own descendants, which are asked before it.
// Neither of them swallows, so all three claim the first touch and the window still hears its end.
TEST_F(TouchTest, AWindowThatClosesKeepsItsOwnListenerAndSilencesTheOnesBelowIt) {
    Node* window = addNode(scene, 5);
    Node* button = addNode(window);
    Node* inner = addNode(button);
    listen(window, "window", true, true);
    listen(button, "button", true);
    listen(inner, "inner", true);
    dispatcher()->dispatchTouchBegan(0, {10, 10});
    log.clear();
    // Does more than cancel the touch in progress: the tap further down shows that the descendants
    // are not asked about later touches either.
    dispatcher()->disableTouchesBelow(window);
    EXPECT_EQ(log, (Log{"inner cancelled", "button cancelled"}));
    log.clear();
    dispatcher()->dispatchTouchEnded(0, {10, 10});
    EXPECT_EQ(log, (Log{"window ended"}));
    log.clear();
    tap();
    EXPECT_EQ(log, (Log{"window began", "window moved", "window ended"}));
}

// Nodes are asked from the top down: b at z 1, then a's child at 5, a itself and its child at -1.
// Two listeners on one node are asked latest first. A child's z of 5 does not lift it over b,
// because its parent a is lower; once a moves to 2, its whole family comes before b.
TEST_F(TouchTest, ListenersAskTopmostFirstWithNegativeFixedPrioritiesBeforeAndPositiveAfter) {
    Node* a = addNode(scene, 0);
    Node* b = addNode(scene, 1);
    Node* aboveA = addNode(a, 5);
    Node* underA = addNode(a, -1);
    listen(a, "a", false);
    listen(underA, "under a", false);
    listen(nullptr, "after", false, false, 1);
    listen(b, "b first", false);
    listen(aboveA, "above a", false);
    listen(nullptr, "window", false, false, -1);
    listen(b, "b second", false);
    listen(nullptr, "first", false, false, -2);
    tap();
    EXPECT_EQ(log, (Log{"first began", "window began", "b second began", "b first began", "above a began",
                        "a began", "under a began", "after began"}));
    // A new z-order changes the order at once.
    log.clear();
    a->setLocalZOrder(2);
    tap();
    EXPECT_EQ(log, (Log{"first began", "window began", "above a began", "a began", "under a began",
                        "b second began", "b first began", "after began"}));
}

TEST_F(TouchTest, OnlyClaimersHearTheRestAndASwallowingClaimStopsTheTouch) {
    struct Listener {
        bool claims;
        bool swallows;
    };
    struct Case {
        const char* name;
        Listener top, middle, bottom;
        Log expected;
    };
    // Swallowing counts only together with a claim: a swallower that refuses lets the touch go on,
    // and a claim without swallowing lets the listeners below claim as well. Later phases reach
    // the claimers in the order they were asked.
    const std::vector<Case> cases = {
        {"nobody claims",
         {false, false},
         {false, false},
         {false, false},
         {"top began", "middle began", "bottom began"}},
        {"the middle claims",
         {false, false},
         {true, false},
         {false, false},
         {"top began", "middle began", "bottom began", "middle moved", "middle ended"}},
        {"the top claims and swallows",
         {true, true},
         {true, false},
         {true, false},
         {"top began", "top moved", "top ended"}},
        {"a swallower that refuses lets the touch pass",
         {false, true},
         {true, true},
         {true, false},
         {"top began", "middle began", "middle moved", "middle ended"}},
        {"two claimers without swallowing",
         {true, false},
         {false, false},
         {true, false},
         {"top began", "middle began", "bottom began", "top moved", "bottom moved", "top ended",
          "bottom ended"}},
    };
    for (const Case& c : cases) {
        log.clear();
        Node* root = addNode(scene);
        listen(addNode(root, 0), "bottom", c.bottom.claims, c.bottom.swallows);
        listen(addNode(root, 1), "middle", c.middle.claims, c.middle.swallows);
        listen(addNode(root, 2), "top", c.top.claims, c.top.swallows);
        tap();
        EXPECT_EQ(log, c.expected) << c.name;
        root->removeFromParent();
        // A frame of zero length lets go of removed nodes without moving time on.
        director->step(0);
    }
}

// The button is a descendant of the modal and is asked first. If it claims, the modal hears
// nothing; if it refuses, the modal takes the touch and the castle stays out of it. The castle
// gets touches again only once the modal has left the scene.
TEST_F(TouchTest, AWindowTakesEveryTouchButItsOwnButtonsAskFirst) {
    Node* castle = addNode(scene, 0);
    listen(castle, "castle", true, true);
    Node* modal = addNode(scene, 202);
    EventListenerTouchOneByOne* blocker = listen(modal, "modal", true, true);
    // A node-bound listener keeps its scene-graph order: a fixed priority is refused for it.
    EXPECT_FALSE(dispatcher()->setPriority(blocker, -1));
    Node* content = addNode(modal, 0);
    // Captured by reference, so the same listener can change its answer between taps.
    bool buttonClaims = true;
    auto* button = EventListenerTouchOneByOne::create();
    button->setSwallowTouches(true);
    button->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("button began");
        return buttonClaims;
    };
    button->onTouchEnded = [&](Touch*, Event*) { log.push_back("button ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(button, addNode(content, 0));
    tap();
    EXPECT_EQ(log, (Log{"button began", "button ended"}));
    log.clear();
    buttonClaims = false;
    tap();
    EXPECT_EQ(log, (Log{"button began", "modal began", "modal moved", "modal ended"}));
    log.clear();
    modal->removeFromParent();
    tap();
    EXPECT_EQ(log, (Log{"castle began", "castle moved", "castle ended"}));
}

// Even a node at z 500 is asked after a negative fixed priority. The window starts at 5, which
// would put it after the nodes, and has to move when its priority changes.
TEST_F(TouchTest, AFixedPriorityOfMinusOneComesBeforeEveryNode) {
    listen(addNode(scene, 500), "topmost node", true, true);
    auto* window = listen(nullptr, "window", true, true, 5);
    EXPECT_TRUE(dispatcher()->setPriority(window, -1));
    tap();
    EXPECT_EQ(log, (Log{"window began", "window moved", "window ended"}));
}

// The listener under test claims and swallows, so the one below hears the touch only if the first
// was skipped altogether. Each row stops it in a different way, on the node, on its parent or on
// the listener itself.
TEST_F(TouchTest, HiddenNonRunningAndDisabledListenersGetNothing) {
    struct Case {
        const char* name;
        std::function<void(Node* parent, Node* node, EventListener* listener)> arrange;
    };
    const std::vector<Case> cases = {
        {"the node hidden", [](Node*, Node* node, EventListener*) { node->setVisible(false); }},
        {"an ancestor hidden", [](Node* parent, Node*, EventListener*) { parent->setVisible(false); }},
        {"removed without cleanup",
         [](Node*, Node* node, EventListener*) { node->removeFromParentAndCleanup(false); }},
        {"the parent removed",
         [](Node* parent, Node*, EventListener*) { parent->removeFromParentAndCleanup(false); }},
        {"disabled", [](Node*, Node*, EventListener* listener) { listener->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        log.clear();
        // Held here, as some rows take the parent or the node out of the scene, which would
        // otherwise drop the last reference.
        RefPtr<Node> parent = addNode(scene);
        RefPtr<Node> node = addNode(parent.get());
        EventListener* listener = listen(node.get(), "node", true, true);
        listen(addNode(scene, -1), "below", true);
        c.arrange(parent.get(), node.get(), listener);
        tap();
        EXPECT_EQ(log, (Log{"below began", "below moved", "below ended"})) << c.name;
        parent->removeFromParent();
        scene->removeAllChildren();
        director->step(0);
    }
    // A node that never joined the scene.
    log.clear();
    RefPtr<Node> loose = Node::create();
    listen(loose.get(), "loose", true);
    tap();
    EXPECT_TRUE(log.empty());
}

// A claim is checked again at every later phase. The claimer first hides, then leaves the scene
// while kept holds it alive, and last is freed outright, when the dispatcher must not reach for it
// any more.
TEST_F(TouchTest, AClaimerThatLeavesOrHidesHearsNoMore) {
    Node* node = addNode(scene);
    listen(node, "node", true);
    dispatcher()->dispatchTouchBegan(0, {1, 1});
    node->setVisible(false);
    dispatcher()->dispatchTouchMoved(0, {2, 2});
    dispatcher()->dispatchTouchEnded(0, {2, 2});
    EXPECT_EQ(log, Log{"node began"});
    log.clear();
    node->setVisible(true);
    RefPtr<Node> kept = node;
    dispatcher()->dispatchTouchBegan(0, {1, 1});
    node->removeFromParentAndCleanup(false);
    dispatcher()->dispatchTouchEnded(0, {2, 2});
    EXPECT_EQ(log, Log{"node began"});
    log.clear();
    scene->addChild(node);
    dispatcher()->dispatchTouchBegan(0, {1, 1});
    node->removeFromParent();
    kept.reset();
    director->step(0);  // the node is freed
    dispatcher()->dispatchTouchEnded(0, {2, 2});
    EXPECT_EQ(log, Log{"node began"});
}

// Both new listeners would come before the adder, one by its z of 10 and one by its priority of
// -1, yet the touch that is under way passes them by. The added flag keeps the second tap from
// adding them again.
TEST_F(TouchTest, ListenersAddedDuringADispatchHearTheNextTouchOnly) {
    Node* bottom = addNode(scene, 0);
    auto* adder = EventListenerTouchOneByOne::create();
    bool added = false;
    adder->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("adder began");
        if (!added) {
            added = true;
            listen(addNode(scene, 10), "new on top", false);
            listen(nullptr, "new fixed", false, false, -1);
        }
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(adder, bottom);
    tap();
    EXPECT_EQ(log, Log{"adder began"});
    log.clear();
    tap();
    EXPECT_EQ(log, (Log{"new fixed began", "new on top began", "adder began"}));
}

// The middle listener would claim, but it is removed after the dispatch has started and before its
// turn. The bottom one is still asked.
TEST_F(TouchTest, ListenersRemovedDuringADispatchAreNotAsked) {
    Node* bottom = addNode(scene, 0);
    Node* middle = addNode(scene, 1);
    Node* top = addNode(scene, 2);
    listen(bottom, "bottom", false);
    EventListener* middleListener = listen(middle, "middle", true);
    auto* remover = EventListenerTouchOneByOne::create();
    remover->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("top began");
        dispatcher()->removeEventListener(middleListener);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(remover, top);
    tap();
    EXPECT_EQ(log, (Log{"top began", "bottom began"}));
}

// The listener takes itself out and back in during its first call. It must not be asked a second
// time for that touch, so two taps make 2 calls, and the old entry must not stay beside the new
// one.
TEST_F(TouchTest, AListenerRemovedAndAddedAgainDuringADispatchIsAskedOnce) {
    Node* node = addNode(scene);
    auto* listener = EventListenerTouchOneByOne::create();
    int began = 0;
    listener->onTouchBegan = [&](Touch*, Event*) {
        if (++began == 1) {
            dispatcher()->removeEventListener(listener);
            dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        }
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    tap();
    tap();
    EXPECT_EQ(began, 2);
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

// A handler is a part of the listener on the node it removes, so neither may be freed while it
// runs. The node swallows nothing, which lets the listener below show that the dispatch carries on
// after the removal.
TEST_F(TouchTest, AHandlerCanRemoveAndFreeItsOwnNode) {
    struct Case {
        const char* name;
        bool inBegan;
    };
    for (const Case& c : {Case{"when the touch begins", true}, Case{"when it ends (a button)", false}}) {
        log.clear();
        bool destroyed = false;
        Probe* node = Probe::create(&destroyed);
        scene->addChild(node, 1);
        director->step(0);  // only the parent holds the node now
        listen(addNode(scene, 0), "below", true);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&, node, inBegan = c.inBegan](Touch*, Event*) {
            log.push_back("node began");
            if (inBegan) {
                node->removeFromParent();
                EXPECT_FALSE(destroyed) << "freed inside its own handler";
            }
            return true;
        };
        listener->onTouchEnded = [&, node](Touch*, Event*) {
            log.push_back("node ended");
            node->removeFromParent();
            EXPECT_FALSE(destroyed) << "freed inside its own handler";
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        tap();
        // No frame is stepped between the tap and this check, so the node has to be let go by the
        // end of the dispatch.
        EXPECT_TRUE(destroyed) << c.name;
        Log expected = c.inBegan
                           ? Log{"node began", "below began", "below moved", "below ended"}
                           : Log{"node began", "below began", "below moved", "node ended", "below ended"};
        // A node that left in its touch-began handler is not among the claimers any more.
        EXPECT_EQ(log, expected) << c.name;
        scene->removeAllChildren();
        director->step(0);
    }
}

TEST_F(TouchTest, NoTouchBeginsDuringATransition) {
    listen(addNode(scene), "old scene", true);
    Scene* next = Scene::create();
    listen(addNode(next), "new scene", true);
    director->replaceScene(TransitionFade::create(0.5f, next));
    director->step(0.1f);
    tap();
    EXPECT_TRUE(log.empty());
    director->step(0.5f);
    tap();
    EXPECT_EQ(log, (Log{"new scene began", "new scene moved", "new scene ended"}));
}

// The delta is the location less the previous one: (13, 24) - (10, 20) = (3, 4), then (15, 20) -
// (13, 24) = (2, -4). The start stays at (10, 20), and a move for an id that never began changes
// nothing.
TEST_F(TouchTest, TouchesKeepTheirStartAndPreviousLocations) {
    Node* node = addNode(scene);
    std::vector<std::vector<Vec2>> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    auto record = [&](Touch* touch, Event*) {
        seen.push_back({touch->getLocation(), touch->getPreviousLocation(), touch->getStartLocation(),
                        touch->getDelta()});
    };
    listener->onTouchBegan = [&](Touch* touch, Event* event) {
        record(touch, event);
        return true;
    };
    listener->onTouchMoved = record;
    listener->onTouchEnded = record;
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    dispatcher()->dispatchTouchBegan(3, {10, 20});
    dispatcher()->dispatchTouchMoved(3, {13, 24});
    dispatcher()->dispatchTouchMoved(4, {99, 99});  // no such touch
    dispatcher()->dispatchTouchEnded(3, {15, 20});
    const std::vector<std::vector<Vec2>> expected = {
        {{10, 20}, {10, 20}, {10, 20}, {0, 0}},
        {{13, 24}, {10, 20}, {10, 20}, {3, 4}},
        {{15, 20}, {13, 24}, {10, 20}, {2, -4}},
    };
    EXPECT_EQ(seen, expected);
}

// A second begin under the same id has to cancel the old claim first, or the listener would have
// two open touches. The second end finds no touch and is ignored.
TEST_F(TouchTest, ATouchThatBeginsAgainCancelsTheOldOne) {
    listen(addNode(scene), "node", true);
    dispatcher()->dispatchTouchBegan(0, {1, 1});
    dispatcher()->dispatchTouchBegan(0, {5, 5});
    dispatcher()->dispatchTouchEnded(0, {5, 5});
    dispatcher()->dispatchTouchEnded(0, {5, 5});
    EXPECT_EQ(log, (Log{"node began", "node cancelled", "node began", "node ended"}));
}

// Keys have no claiming: each listener is asked in priority order until one stops the event. The
// window at -1 comes before the screen's node and the host at 1, so its stop silences both. Only
// the release handler is set, so the key press leaves no entry.
TEST_F(TouchTest, KeysReachEveryRunningKeyboardListenerUntilOneStopsThem) {
    Log keys;
    auto keyboard = [&](const std::string& name, bool stops) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyReleased = [&keys, name, stops](KeyCode key, Event* event) {
            keys.push_back(name + (key == KeyCode::Back ? " back" : " other"));
            if (stops) {
                event->stopPropagation();
            }
        };
        return listener;
    };
    Node* screen = addNode(scene);
    dispatcher()->addEventListenerWithSceneGraphPriority(keyboard("screen", false), screen);
    // Held here, so its silence comes from having left the scene and not from being freed.
    RefPtr<Node> gone = addNode(scene);
    dispatcher()->addEventListenerWithSceneGraphPriority(keyboard("gone", false), gone.get());
    gone->removeFromParent();
    dispatcher()->addEventListenerWithFixedPriority(keyboard("host", false), 1);
    dispatcher()->dispatchKeyReleased(KeyCode::Back);
    dispatcher()->dispatchKeyPressed(KeyCode::Back);
    EXPECT_EQ(keys, (Log{"screen back", "host back"}));
    keys.clear();
    dispatcher()->addEventListenerWithFixedPriority(keyboard("window", true), -1);
    dispatcher()->dispatchKeyReleased(KeyCode::Menu);
    EXPECT_EQ(keys, Log{"window other"});
}

}  // namespace
}  // namespace engine
