#pragma once

namespace engine {
class Director;
class FiniteTimeAction;
class Random;
}  // namespace engine

// The zigzag by which the devil and the owl cross the field from the right: leg k (1 to `legs`) moves
// in FLIGHT_LEG_SECONDS to (right - 100 k, top - FLIGHT_HIGHEST_BELOW_TOP - (r mod FLIGHT_SPREAD)),
// with a new random number r for each leg, where right and top are the visible rectangle's right and
// top edges. The numbers are drawn when the route is made.
constexpr float FLIGHT_LEG_SECONDS = 2.5f;
// The screens' header takes the top 150 units: a flyer (150 high, centred on its position) whose
// centre keeps this far below the top passes under the amounts, never across them. Flights start
// at this height too.
constexpr float FLIGHT_HIGHEST_BELOW_TOP = 225;
constexpr unsigned FLIGHT_SPREAD = 150;
engine::FiniteTimeAction* createFlightRoute(const engine::Director& director, engine::Random& random,
                                            int legs);

// One rock of a flying visitor: by +10 degrees in 0.4 s, then by -10 degrees in 0.4 s.
engine::FiniteTimeAction* createFlightSwing();
