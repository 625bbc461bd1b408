#pragma once

#include <functional>

#include "engine/base/ref.h"
#include "engine/input/event.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace engine {

class Node;

// The base of the listeners an EventDispatcher calls. A listener is registered once, either bound to a
// node (scene-graph priority) or with a fixed priority.
class EventListener : public Ref {
  public:
    enum class Type { TouchOneByOne, Keyboard, Mouse };

    Type getType() const { return _type; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The node it is bound to; null for a fixed-priority listener.
    Node* getNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _registered; }

  protected:
    explicit EventListener(Type type) : _type(type) {}

  private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _registered = false;
    bool _removed = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    unsigned _order = 0;
};

// Touches one at a time. onTouchBegan claims the touch by returning true; only a claiming listener
// hears of its moves, end or cancellation. A swallowing listener that claims a touch keeps it from the
// listeners after it.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

  private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool _swallowTouches = false;
};

// Key presses and releases; every keyboard listener hears every key, in priority order, unless one
// stops the event.
class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

  private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

// The mouse wheel, where the platform has one: `location` is the pointer in world design units and
// `scrollY` the notches turned, positive away from the user (the content moves down, as a finger
// dragging down moves it). Listeners hear it front first until one stops the event.
class EventListenerMouse : public EventListener {
  public:
    static EventListenerMouse* create();

    std::function<void(const Vec2& location, float scrollY, Event*)> onMouseScroll;

  private:
    EventListenerMouse() : EventListener(Type::Mouse) {}
};

}  // namespace engine
