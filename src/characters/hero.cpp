/*
 * Creates the hero sprite from its first picture and starts its delayed idle loop.
 */
#include "characters/hero.h"

#include "characters/frame_animation.h"
#include "engine/action/animate.h"
#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/render/sprite_frame_cache.h"

Hero* Hero::create() {
    auto* frame = engine::render::SpriteFrameCache::getInstance().getSpriteFrameByName(PICTURES[0]);
    if (!frame) {
        return nullptr;
    }
    auto* hero = new Hero();
    hero->setSpriteFrame(frame);
    hero->autorelease();
    return hero;
}

void Hero::move() {
    // An endless repeat never finishes and so cannot serve as a step of a sequence; the callback
    // starts it as an action of its own once the pause is over.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(IDLE_DELAY_SECONDS), engine::CallFunc::create([this] {
            runAction(engine::RepeatForever::create(
                createFrameAnimation({PICTURES[0], PICTURES[1], PICTURES[2]}, PICTURE_SECONDS)));
        })));
}
