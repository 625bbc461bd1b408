/*
 * Plays a list of frames on a node over an interval. Animation keeps the frames and their timing;
 * Animate takes its duration from them when built, looks up the node's FrameTarget side at start,
 * and turns each progress value into a frame index counted across the loops.
 */
#include "engine/action/animate.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

Animation* Animation::create(std::vector<Ref*> frames, float delayPerFrame, unsigned loops) {
    std::vector<RefPtr<Ref>> kept;
    for (Ref* frame : frames) {
        // Null frames are dropped here, so they take no time in getDuration() either.
        if (frame) {
            kept.emplace_back(frame);
        }
    }
    auto* animation = new Animation(std::move(kept), std::max(delayPerFrame, 0.0f), loops);
    animation->autorelease();
    return animation;
}

float Animation::getDuration() const {
    return static_cast<float>(_frames.size()) * _delayPerFrame * static_cast<float>(_loops);
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log::error("Animate: null animation");
        return nullptr;
    }
    return autoreleased(new Animate(animation));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _frameTarget = dynamic_cast<FrameTarget*>(target);
    _shown = -1;
    // The first frame shows from the start, not from the first step.
    if (_frameTarget && !_animation->getFrames().empty() && _animation->getLoops() > 0) {
        _shown = 0;
        _frameTarget->setAnimationFrame(_animation->getFrames().front().get());
    }
}

void Animate::update(float t) {
    const auto& frames = _animation->getFrames();
    long total = static_cast<long>(frames.size() * _animation->getLoops());
    if (!_frameTarget || total == 0) {
        return;
    }
    // Frame k is shown from k * delay on; the last stays at the end.
    long index = std::min(total - 1, static_cast<long>(std::floor(t * static_cast<float>(total) + 1e-4f)));
    // The index runs on through the loops: with 4 frames and 2 loops, t = 0.7 gives index 5, which
    // is frame 1 of the second loop. A frame is handed over only when the index changes.
    if (index != _shown) {
        _shown = index;
        _frameTarget->setAnimationFrame(frames[static_cast<size_t>(index) % frames.size()].get());
    }
}

}  // namespace engine
