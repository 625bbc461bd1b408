#pragma once

#include "engine/action/action.h"
#include "engine/base/vec2.h"

namespace engine {

// Moves by a displacement. Moves stack: when something else moves the node meanwhile (another move
// running alongside), both displacements add up.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // The whole state of a running move. The action manager copies it out of the move, keeps it
    // beside its other data of the target and steps it there, with no detour through the action's
    // memory, until the move ends or is stopped; then it copies it back (see ActionManager). While
    // the manager holds the copy, the move's own state lags behind it.
    struct State {
        double elapsed;
        double duration;  // the float duration, widened once
        Vec2 delta;
        Vec2 startPosition;
        Vec2 previousPosition;
    };
    MoveBy* asStraightMove() override { return this; }
    State getState() const {
        State state;
        copyState(state);
        return state;
    }
    // The state, written into `out` field by field: a whole State built elsewhere and copied over
    // would be read back in pieces of other widths than it was written in, which stalls the processor.
    void copyState(State& out) const {
        out.elapsed = _elapsed;
        out.duration = _duration;
        out.delta = _delta;
        out.startPosition = _startPosition;
        out.previousPosition = _previousPosition;
    }
    void setState(const State& state);
    // Advances `state` by dt and moves the target, whose position is `position`, as advanceWithin()
    // and update() do, to the same bit; returns false and changes nothing when that would end the move.
    static bool advanceState(State& state, Vec2& position, double dt) {
        return advanceState(state, position, dt, dt + ACTION_TIME_EPSILON);
    }
    // The same, with dt + ACTION_TIME_EPSILON worked out by a caller that advances many states by dt.
    static bool advanceState(State& state, Vec2& position, double dt, double tolerantDt);

  protected:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), _delta(delta) {}
    // Puts the node at `offset` from where the move started, plus whatever moved it meanwhile.
    void moveToOffset(const Vec2& offset);

    Vec2 _delta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

inline bool MoveBy::advanceState(State& state, Vec2& position, double dt, double tolerantDt) {
    // advanceWithin() and then update() and moveToOffset(), step for step on the copy.
    if (tolerantDt >= state.duration - state.elapsed) {
        return false;
    }
    state.elapsed += dt;
    Vec2 offset = state.delta * static_cast<float>(state.elapsed / state.duration);
    Vec2 moved = position - state.previousPosition;
    state.startPosition += moved;
    position = state.startPosition + offset;
    state.previousPosition = position;
    return true;
}

// Moves to a position; the displacement is taken when the action starts (and stacks as MoveBy's does).
class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

  private:
    MoveTo(float duration, const Vec2& position) : MoveBy(duration, {}), _end(position) {}
    Vec2 _end;
};

// Moves by a displacement along `jumps` parabolic hops of the given height.
class JumpBy : public MoveBy {
  public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void update(float t) override;
    MoveBy* asStraightMove() override { return nullptr; }

  protected:
    JumpBy(float duration, const Vec2& delta, float height, int jumps)
        : MoveBy(duration, delta), _height(height), _jumps(jumps > 0 ? jumps : 1) {}

    float _height;
    int _jumps;
};

// Jumps to a position; the displacement is taken when the action starts.
class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;

  private:
    JumpTo(float duration, const Vec2& position, float height, int jumps)
        : JumpBy(duration, {}, height, jumps), _end(position) {}
    Vec2 _end;
};

// Scales to a uniform or per-axis scale.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    ScaleTo(float duration, float scaleX, float scaleY)
        : ActionInterval(duration), _endX(scaleX), _endY(scaleY) {}

    float _endX, _endY;
    float _startX = 1, _startY = 1;
};

// Multiplies the scale by a uniform or per-axis factor.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

  private:
    ScaleBy(float duration, float factorX, float factorY)
        : ScaleTo(duration, 0, 0), _factorX(factorX), _factorY(factorY) {}
    float _factorX, _factorY;
};

// Turns by an angle in degrees (positive: clockwise).
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateBy(float duration, float degrees) : ActionInterval(duration), _delta(degrees) {}

    float _delta;
    float _start = 0;
};

// Turns to an angle in degrees the short way round, and ends at exactly that angle.
class RotateTo : public RotateBy {
  public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    RotateTo(float duration, float degrees) : RotateBy(duration, 0), _end(degrees) {}
    float _end;
};

}  // namespace engine
