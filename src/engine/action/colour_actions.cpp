/*
 * Fades and tints a node by mixing a start value with an end value. The start is read from the
 * node in startWithTarget(), so that must run before update().
 */
#include "engine/action/colour_actions.h"

#include <cmath>

#include "engine/scene/node.h"

namespace engine {

namespace {

// Works in float, so a falling channel gets a negative difference without wrapping, and rounds to
// nearest: 255 to 0 at t = 0.5 is 127.5, giving 128.
uint8_t mix(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(std::lround(from + (static_cast<float>(to) - from) * t));
}

}  // namespace

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}

void FadeTo::update(float t) {
    _target->setOpacity(mix(_start, _end, t));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return autoreleased(new TintTo(duration, color));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getColor();
}

void TintTo::update(float t) {
    _target->setColor({mix(_start.r, _end.r, t), mix(_start.g, _end.g, t), mix(_start.b, _end.b, t)});
}

}  // namespace engine
