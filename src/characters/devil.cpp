/*
 * Supplies the devil's share of a visit whose course is run by Visitor: pictures and sounds, the
 * flight, the amounts won or lost and the updates of the player state. Both amounts are worked out
 * from the income at the moment they are asked for, not when the devil appears.
 */
#include "characters/devil.h"

#include "characters/flight_route.h"
#include "state/data_manager.h"
#include "state/tutorial_state.h"
#include "state/visitor_rules.h"

namespace {

const Visitor::Traits DEVIL_TRAITS = {{"random_win00_a.png", "random_win00_b.png"},
                                      tutorial_state::DEVIL,
                                      "tutorial_c_01.png",
                                      "enemy_knockdown.mp3",
                                      200,
                                      "cut_esc.png"};

}  // namespace

Devil::Devil(const FieldServices& services) : Visitor(services, DEVIL_TRAITS) {}

Devil* Devil::create(const FieldServices& services) {
    return engine::createNode(new Devil(services));
}

engine::FiniteTimeAction* Devil::createIdleSwing() const {
    return createFlightSwing();
}

// Legs last 2.5 s, so the tutorial's 4 legs take 10 s and stop 400 units from the right edge,
// against 17.5 s and 700 units for the full 7.
engine::FiniteTimeAction* Devil::createRoute(bool tutorial) {
    return createFlightRoute(*getDirector(), _services.data->getRandom(), tutorial ? TUTORIAL_LEGS : LEGS);
}

Visitor::TapOutcome Devil::chooseTapOutcome() const {
    return {"enemy_knockdown.mp3",
            {"random_win01_a.png", "random_win01_b.png"},
            "cut_win.png",
            false,
            visitor_rules::devilReward(_services.data->getAddNumAll())};
}

uint64_t Devil::getLoss() const {
    return visitor_rules::devilTakeOnField(_services.data->getAddNumAll());
}

void Devil::countTap() {
    _services.data->setDevilNum(_services.data->getDevilNum() + 1);
}

// Clears the player state's devil flag; no new time is set here.
void Devil::stepTimer() {
    _services.data->setDevilFlg(false);
}
