#pragma once

#include <vector>

#include "engine/action/action.h"
#include "engine/base/ref.h"

namespace engine {

// A node that can show one frame of a frame animation (a sprite). The frames are whatever the node's
// drawing code understands (sprite frames); the animation only hands them over.
class FrameTarget {
  public:
    virtual ~FrameTarget() = default;
    virtual void setAnimationFrame(Ref* frame) = 0;
};

// A list of frames shown for `delayPerFrame` seconds each, `loops` times over.
class Animation : public Ref {
  public:
    static Animation* create(std::vector<Ref*> frames, float delayPerFrame, unsigned loops = 1);
    const std::vector<RefPtr<Ref>>& getFrames() const { return _frames; }
    float getDelayPerFrame() const { return _delayPerFrame; }
    unsigned getLoops() const { return _loops; }
    float getDuration() const;

  private:
    Animation(std::vector<RefPtr<Ref>> frames, float delayPerFrame, unsigned loops)
        : _frames(std::move(frames)), _delayPerFrame(delayPerFrame), _loops(loops) {}

    std::vector<RefPtr<Ref>> _frames;
    float _delayPerFrame;
    unsigned _loops;
};

// Plays an Animation on a FrameTarget node, the first frame at once; a node that is not a FrameTarget
// sees no change.
class Animate : public ActionInterval {
  public:
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    explicit Animate(Animation* animation)
        : ActionInterval(animation->getDuration()), _animation(animation) {}

    RefPtr<Animation> _animation;
    FrameTarget* _frameTarget = nullptr;
    long _shown = -1;
};

}  // namespace engine
