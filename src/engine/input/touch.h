#pragma once

#include "engine/base/ref.h"
#include "engine/base/vec2.h"

namespace engine {

// One finger on the screen, in world (design) coordinates with the origin at the bottom left.
class Touch : public Ref {
  public:
    static Touch* create(int id, const Vec2& location);

    int getId() const { return _id; }
    const Vec2& getLocation() const { return _location; }
    const Vec2& getPreviousLocation() const { return _previous; }
    const Vec2& getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    // Called by the dispatcher when the finger moves.
    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

  private:
    Touch(int id, const Vec2& location)
        : _id(id), _location(location), _previous(location), _start(location) {}

    int _id;
    Vec2 _location;
    Vec2 _previous;
    Vec2 _start;
};

}  // namespace engine
