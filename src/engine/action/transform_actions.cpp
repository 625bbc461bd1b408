/*
 * Moves, jumps, scales and turns a node over an interval. The start methods record the node's
 * state, and update() sets the value for progress t from it rather than adding small steps. The
 * variants with a fixed end call their base's start first and then work out the displacement, end
 * or turn, so a repeated action measures again on every run.
 */
#include "engine/action/transform_actions.h"

#include <cmath>

#include "engine/scene/node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = target->getPosition();
    _previousPosition = _startPosition;
}

void MoveBy::update(float t) {
    moveToOffset(_delta * t);
}

// Any difference between the node's position and the one last set here came from elsewhere and is
// added to the start. Say x started at 100 and was set to 110: if something moves it to 115, an
// offset of 20 shifts the start to 105 and puts the node at 125.
void MoveBy::moveToOffset(const Vec2& offset) {
    Vec2 moved = _target->getPosition() - _previousPosition;
    _startPosition += moved;
    Vec2 position = _startPosition + offset;
    _target->setPosition(position);
    _previousPosition = position;
}

// Duration and delta are not copied back, because advanceState() leaves them unchanged.
void MoveBy::setState(const State& state) {
    _elapsed = state.elapsed;
    _startPosition = state.startPosition;
    _previousPosition = state.previousPosition;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Replaces the zero displacement from the constructor.
    _delta = _end - target->getPosition();
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::update(float t) {
    // Each hop is a parabola over its share of the time; the last ends on the ground.
    float hop = t >= 1.0f ? 0.0f : std::fmod(t * static_cast<float>(_jumps), 1.0f);
    // The factor 4 makes the parabola peak at the full height halfway through a hop: 2 jumps of
    // height 50 at t = 0.25 give hop = 0.5 and a lift of 50.
    moveToOffset({_delta.x * t, _delta.y * t + _height * 4.0f * hop * (1.0f - hop)});
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return autoreleased(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _end - target->getPosition();
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale, scale));
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return autoreleased(new ScaleBy(duration, factor, factor));
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(duration, factorX, factorY));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The base start has just read the current scale. The product becomes the end that
    // ScaleTo::update() heads for.
    _endX = _startX * _factorX;
    _endY = _startY * _factorY;
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    _target->setRotation(_start + _delta * t);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // Brings the turn into -180 to 180 degrees. From 350 to 10 the difference is -340, which
    // becomes +20, so the node turns through 360 instead of going back.
    float turn = std::fmod(_end - _start, 360.0f);
    if (turn > 180.0f) {
        turn -= 360.0f;
    } else if (turn < -180.0f) {
        turn += 360.0f;
    }
    _delta = turn;
}

void RotateTo::update(float t) {
    if (t >= 1.0f) {
        // Interpolation from 350 by +20 would end at 370, so the last update sets the requested 10
        // itself.
        _target->setRotation(_end);
        return;
    }
    RotateBy::update(t);
}

}  // namespace engine
