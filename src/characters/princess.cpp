/*
 * Supplies the princess's share of a visit run by Visitor. Unlike the flyers she follows no route:
 * a scheduled check compares the clock and the player state with the end time noted at the start,
 * and so decides when she goes. A tap, a visit settled elsewhere and a time that has run out each
 * end that check.
 */
#include "characters/princess.h"

#include "engine/action/colour_actions.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "state/data_manager.h"
#include "state/tutorial_state.h"
#include "state/visitor_rules.h"

namespace {

const char* const VISIT_CLOCK = "visitClock";
// Leaving a visit that was settled while the app was away.
constexpr float LEAVE_SECONDS = 0.5f;

const Visitor::Traits PRINCESS_TRAITS = {{"random_luc00_a.png", "random_luc00_b.png"},
                                         tutorial_state::PRINCESS,
                                         "tutorial_c_02.png",
                                         "lvup01.mp3",
                                         1000,
                                         "cut_boo.png"};

}  // namespace

Princess::Princess(const FieldServices& services) : Visitor(services, PRINCESS_TRAITS) {}

Princess* Princess::create(const FieldServices& services) {
    return engine::createNode(new Princess(services));
}

engine::FiniteTimeAction* Princess::createIdleSwing() const {
    // These are absolute angles, so she tips between 5 and -5 degrees whatever her angle was
    // before.
    return engine::Sequence::create(engine::RotateTo::create(0.4f, 5), engine::RotateTo::create(0.4f, -5));
}

engine::FiniteTimeAction* Princess::createRoute(bool) {
    return nullptr;
}

void Princess::startRoute() {
    // Noted once, so that a later change of the stored time can be recognised as the end of this
    // visit.
    _visitEnd = _services.data->getRemovePrincessTime();
    schedule(
        [this](float) {
            // A tap takes precedence over the clock: once she is touched, the check must neither
            // fade her out nor make her depart.
            if (isTouched()) {
                unschedule(VISIT_CLOCK);
            } else if (!isVisitOpen()) {
                // The visit was already settled in the player state, so she only fades out and
                // depart() is not called. Her other actions are stopped first so that nothing
                // competes with the fade.
                unschedule(VISIT_CLOCK);
                stopAllActions();
                runAction(engine::Sequence::create(engine::FadeOut::create(LEAVE_SECONDS),
                                                   engine::RemoveSelf::create()));
            } else if (_services.data->getClock().now() >= _visitEnd) {
                // Unscheduled before departing, since the time stays past and the next tick would
                // otherwise depart again.
                unschedule(VISIT_CLOCK);
                depart();
            }
        },
        VISIT_CLOCK);
}

Visitor::TapOutcome Princess::chooseTapOutcome() const {
    // The mood is asked for once, and the pictures, the sound and the flag passed to the reward
    // all follow from that single answer.
    if (_services.data->angryPrincess()) {
        return {"help.mp3",
                {"random_luc02_a.png", "random_luc02_b.png"},
                "cut_boo.png",
                false,
                visitor_rules::princessReward(_services.data->getAddNumAll(), true)};
    }
    return {"lvup01.mp3",
            {"random_luc01_a.png", "random_luc01_b.png"},
            "cut_tha.png",
            false,
            visitor_rules::princessReward(_services.data->getAddNumAll(), false)};
}

uint64_t Princess::getLoss() const {
    // Worked out from the coins held, where the devil's loss comes from income.
    return visitor_rules::princessTakeOnField(_services.data->getCoinNum());
}

bool Princess::isVisitOpen() const {
    // An end time of 0 counts as open. Otherwise the stored time must still be the noted one:
    // noted 5000 and now 9000 means that this visit is over.
    return _visitEnd == 0 || _services.data->getRemovePrincessTime() == _visitEnd;
}

void Princess::poseForTap() {
    // The idle swing can leave her tilted by up to 5 degrees, so she is set upright for the tap.
    setRotation(0);
}

void Princess::countTap() {
    _services.data->setPrincessNum(_services.data->getPrincessNum() + 1);
}

void Princess::stepTimer() {
    // Sets up the next visit's time, where the devil merely clears a flag.
    _services.data->resetNextPrincessTime();
}
