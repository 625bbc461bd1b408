/*
 * Turns a list of sheet frame names into one playable animation.
 */
#include "characters/frame_animation.h"

#include <vector>

#include "engine/action/animate.h"
#include "engine/render/sprite_frame_cache.h"

engine::Animate* createFrameAnimation(std::initializer_list<const char*> frameNames, float seconds,
                                      unsigned loops) {
    auto& cache = engine::render::SpriteFrameCache::getInstance();
    std::vector<engine::Ref*> frames;
    for (const char* name : frameNames) {
        // Skipping a missing frame also shortens the animation: two of three frames at 0.1 s last
        // 0.2 s per loop.
        if (auto* frame = cache.getSpriteFrameByName(name)) {
            frames.push_back(frame);
        }
    }
    return engine::Animate::create(engine::Animation::create(std::move(frames), seconds, loops));
}
