#pragma once

namespace engine {

class Node;

// What a listener's handler is told besides the touch or key: the node the listener is bound to (null
// for a fixed-priority listener), and a way to keep the event from the listeners after it.
class Event {
  public:
    Node* getCurrentTarget() const { return _currentTarget; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

  private:
    friend class EventDispatcher;
    Node* _currentTarget = nullptr;
    bool _stopped = false;
};

}  // namespace engine
