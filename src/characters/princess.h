#pragma once

#include <cstdint>

#include "characters/visitor.h"

// The princess: she stands where the castle screen puts her, swaying, for the rest of her four-hour
// visit. Tapped, she pays 100 s of income, or only 1 s once she has waited more than two hours and is
// angry; left alone until the visit ends, she takes 30 % of the coins. Either way she comes again
// three hours later.
class Princess : public Visitor {
  public:
    // Her next visit after a tap or a robbery, in seconds from then.
    static constexpr int RETURN_SECONDS = 10800;
    static constexpr uint64_t REWARD_SECONDS = 100;
    static constexpr uint64_t ANGRY_REWARD_SECONDS = 1;

    // Null when her pictures are missing.
    static Princess* create(const FieldServices& services = FieldServices::game());

    // 30 % of the coins, truncated; 100 when that is 0.
    uint64_t getLoss() const override;

  protected:
    engine::FiniteTimeAction* createIdleSwing() const override;
    // She waits in place until her visit ends; in the tutorial she only waits.
    engine::FiniteTimeAction* createRoute(bool tutorial) override;
    TapOutcome chooseTapOutcome() const override;
    void poseForTap() override;
    void countTap() override;
    void stepTimer() override;
    // Her visit is over once the player state has moved her schedule on without her: crediting the
    // time away plays a visit that ended meanwhile through, theft included, so leaving must not
    // rob a second time.
    bool isRobberyDue() const override;

  private:
    explicit Princess(const FieldServices& services);

    // The end of the visit she came for, read when she started it.
    int64_t _visitEnd = 0;
};
