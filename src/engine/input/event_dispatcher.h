#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/vec2.h"
#include "engine/input/event_listener.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace engine {

class Director;
class Node;

// Delivers touches and keys to listeners. The host calls the dispatch operations with world (design)
// coordinates. Listeners ask in this order: fixed-priority listeners with a negative priority, lower
// first; then the listeners bound to nodes, the node drawn on top first (on one node, the one added
// last first); then the other fixed-priority listeners, lower first. Equal priorities: added first asks
// first.
// Listeners of nodes that are not running or not visible (themselves or an ancestor) get nothing, nor
// do disabled ones, and no touch begins while a scene transition runs. Listeners may be added and
// removed, and their nodes removed, from inside a handler; a listener added during a dispatch first
// hears the next event.
class EventDispatcher {
  public:
    explicit EventDispatcher(Director& director) : _director(director) {}
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

    // Binds the listener to the node: it is ordered by the scene graph and works while the node runs.
    // The binding ends when the node is destroyed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Changes the priority of a fixed-priority listener. A listener bound to a node keeps its
    // scene-graph order, so that the nodes drawn above it (a window's own buttons above the window)
    // still ask before it; for such a listener this returns false and changes nothing.
    bool setPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();
    size_t getListenerCount() const;

    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    // Cancels the touches in progress on what `cover` hides: every listener bound to a node drawn
    // beneath it, outside its own subtree, gets touch cancelled and hears no more of that touch. For
    // a layer that opens over the screen while a finger is down on what it covers.
    void cancelTouchesBelow(const Node* cover);
    // Turns off the touch listeners bound to the nodes below `root` (not `root`'s own) and cancels
    // the touches they hold: a window that is closing keeps blocking the screen while its own buttons
    // no longer answer.
    void disableTouchesBelow(const Node* root);

    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    // The mouse wheel turned `scrollY` notches with the pointer at `location` (world design units).
    void dispatchMouseScroll(const Vec2& location, float scrollY);

  private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimers;
    };
    enum class Phase { Moved, Ended, Cancelled };

    void add(EventListener* listener);
    std::vector<RefPtr<EventListener>> ordered(EventListener::Type type) const;
    bool isReachable(const EventListener& listener) const;
    void dispatchToClaimers(int id, const Vec2& location, Phase phase);
    // Sends touch cancelled to the claimers for which `covered` holds and drops them from their touches.
    void cancelClaimers(const std::function<bool(const EventListener&)>& covered);
    void dispatchKey(KeyCode key, bool released);
    void flush();

    Director& _director;
    std::vector<RefPtr<EventListener>> _listeners;
    std::vector<RefPtr<EventListener>> _added;
    std::map<int, ActiveTouch> _touches;
    unsigned _nextOrder = 0;
    int _dispatching = 0;
};

}  // namespace engine
