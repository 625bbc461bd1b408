/*
 * Builds the flight shared by the devil and the owl as one sequence of straight moves, plus the
 * rocking played beside it.
 */
#include "characters/flight_route.h"

#include <vector>

#include "engine/action/composite_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/base/random.h"
#include "engine/scene/director.h"

engine::FiniteTimeAction* createFlightRoute(const engine::Director& director, engine::Random& random,
                                            int legs) {
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float right = visible.width + origin.x;
    const float top = visible.height + origin.y;
    std::vector<engine::FiniteTimeAction*> steps;
    for (int k = 1; k <= legs; ++k) {
        // The remainder runs from 0 to 149, so a target lies 225 to 374 units below the top: r =
        // 310 leaves 10 and gives top - 235.
        const float y = top - FLIGHT_HIGHEST_BELOW_TOP - static_cast<float>(random.next() % FLIGHT_SPREAD);
        steps.push_back(
            engine::MoveTo::create(FLIGHT_LEG_SECONDS, {right - 100.0f * static_cast<float>(k), y}));
    }
    return engine::Sequence::create(steps);
}

engine::FiniteTimeAction* createFlightSwing() {
    // The two turns cancel out, so repeating the swing does not let the angle drift.
    return engine::Sequence::create(engine::RotateBy::create(0.4f, 10), engine::RotateBy::create(0.4f, -10));
}
