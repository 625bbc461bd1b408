/*
 * Makes touches that are autoreleased, so a caller keeping one must retain it.
 */
#include "engine/input/touch.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    auto* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

}  // namespace engine
