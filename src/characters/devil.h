#pragma once

#include "characters/visitor.h"

// The devil: it zigzags across the field from the right in seven legs (17.5 s), rocking; tapped, it
// pays 10 s of income; left alone, it fades out and takes 10 s of income.
class Devil : public Visitor {
  public:
    static constexpr int LEGS = 7;
    // The tutorial's devil flies the first legs and then stays.
    static constexpr int TUTORIAL_LEGS = 4;

    // Null when its pictures are missing.
    static Devil* create(const FieldServices& services = FieldServices::game());

    // 10 s of income; 100 when that is 0 (visitor_rules::devilTakeOnField).
    uint64_t getLoss() const override;

  protected:
    engine::FiniteTimeAction* createIdleSwing() const override;
    engine::FiniteTimeAction* createRoute(bool tutorial) override;
    TapOutcome chooseTapOutcome() const override;
    void countTap() override;
    // The devil is no longer on the field.
    void stepTimer() override;

  private:
    explicit Devil(const FieldServices& services);
};
