#include "characters/princess.h"

#include <algorithm>

#include "engine/action/composite_actions.h"
#include "engine/action/transform_actions.h"
#include "state/coin_math.h"
#include "state/data_manager.h"

namespace {

const Visitor::Traits PRINCESS_TRAITS = {
    {"random_luc00_a.png", "random_luc00_b.png"}, 26, "tutorial_c_02.png", "lvup01.mp3", 1000, "cut_boo.png"};

}  // namespace

Princess::Princess(const FieldServices& services) : Visitor(services, PRINCESS_TRAITS) {}

Princess* Princess::create(const FieldServices& services) {
    return engine::createNode(new Princess(services));
}

engine::FiniteTimeAction* Princess::createIdleSwing() const {
    return engine::Sequence::create(engine::RotateTo::create(0.4f, 5), engine::RotateTo::create(0.4f, -5));
}

engine::FiniteTimeAction* Princess::createRoute(bool tutorial) {
    if (tutorial) {
        return nullptr;
    }
    const DataManager& data = *_services.data;
    _visitEnd = data.getRemovePrincessTime();
    const int64_t wait = std::max<int64_t>(0, _visitEnd - data.getClock().now());
    return engine::DelayTime::create(static_cast<float>(wait));
}

Visitor::TapOutcome Princess::chooseTapOutcome() const {
    if (_services.data->angryPrincess()) {
        return {"help.mp3",
                {"random_luc02_a.png", "random_luc02_b.png"},
                "cut_boo.png",
                false,
                atLeastMinimum(coin::multiply(ANGRY_REWARD_SECONDS, getIncome()))};
    }
    return {"lvup01.mp3",
            {"random_luc01_a.png", "random_luc01_b.png"},
            "cut_tha.png",
            false,
            atLeastMinimum(coin::multiply(REWARD_SECONDS, getIncome()))};
}

uint64_t Princess::getLoss() const {
    // 30 % in whole numbers, exact for any balance.
    const uint64_t coins = _services.data->getCoinNum();
    return atLeastMinimum(coins / 10 * 3 + coins % 10 * 3 / 10);
}

bool Princess::isRobberyDue() const {
    return _services.data->getRemovePrincessTime() == _visitEnd;
}

void Princess::poseForTap() {
    setRotation(0);
}

void Princess::countTap() {
    _services.data->setPrincessNum(_services.data->getPrincessNum() + 1);
}

void Princess::stepTimer() {
    DataManager& data = *_services.data;
    data.setNextPrincessTime(data.getClock().now() + RETURN_SECONDS);
}
