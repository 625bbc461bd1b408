#pragma once

#include "engine/action/action.h"

namespace engine {

// A node that shows a percentage (a progress bar).
class ProgressTarget {
  public:
    virtual ~ProgressTarget() = default;
    virtual float getPercentage() const = 0;
    virtual void setPercentage(float percentage) = 0;
};

// Animates a ProgressTarget's percentage from one value to another; a node that is not a
// ProgressTarget sees no change.
class ProgressFromTo : public ActionInterval {
  public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    ProgressFromTo(float duration, float from, float to) : ActionInterval(duration), _from(from), _to(to) {}

    float _from;
    float _to;
    ProgressTarget* _progress = nullptr;
};

// Animates the percentage from its current value.
class ProgressTo : public ProgressFromTo {
  public:
    static ProgressTo* create(float duration, float toPercentage);
    void startWithTarget(Node* target) override;

  private:
    ProgressTo(float duration, float to) : ProgressFromTo(duration, 0, to) {}
};

}  // namespace engine
