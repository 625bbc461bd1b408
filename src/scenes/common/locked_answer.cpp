/*
 * Plays the locked sound on every call, even without a node, and starts a shake only when none is
 * running.
 */
#include "scenes/common/locked_answer.h"

#include "engine/action/composite_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/scene/node.h"
#include "services/audio_manager.h"

namespace locked_answer {

namespace {
constexpr float SHAKE_DISTANCE = 8;
constexpr float SHAKE_STEP_SECONDS = 0.04f;
}  // namespace

void give(engine::Node* node) {
    AudioManager::getInstance()->playSE(SOUND);
    if (!node || node->getActionByTag(SHAKE_ACTION)) {
        return;
    }
    auto step = [](float dx) { return engine::MoveBy::create(SHAKE_STEP_SECONDS, engine::Vec2(dx, 0)); };
    // The moves of -8, +16, -16 and +8 add up to zero, so the node ends where it began after 0.16
    // seconds.
    auto* shake = engine::Sequence::create(step(-SHAKE_DISTANCE), step(2 * SHAKE_DISTANCE),
                                           step(-2 * SHAKE_DISTANCE), step(SHAKE_DISTANCE));
    shake->setTag(SHAKE_ACTION);
    node->runAction(shake);
}

}  // namespace locked_answer
