#pragma once

#include <cstdint>

#include "characters/visitor.h"

// The princess: she stands where the castle screen puts her, swaying, until her four-hour visit ends
// by the clock, however long the app was away meanwhile. Tapped, she pays 100 s of income, or only 1 s once
// she has waited more than two hours and is angry; left alone until the visit ends, she takes 30 % of the
// coins. Either way she comes again three hours later.
class Princess : public Visitor {
  public:
    // Null when her pictures are missing.
    static Princess* create(const FieldServices& services = FieldServices::game());

    // 30 % of the coins, truncated; 100 when that is 0 (visitor_rules::princessTakeOnField).
    uint64_t getLoss() const override;
    // Her visit is over once the player state has moved her schedule on without her: crediting the
    // time away plays a visit that ended meanwhile through, theft included. The tutorial's visit
    // stays open until she is tapped.
    bool isVisitOpen() const override;

  protected:
    engine::FiniteTimeAction* createIdleSwing() const override;
    // She has no route: she stays in place.
    engine::FiniteTimeAction* createRoute(bool tutorial) override;
    // Watches the clock every frame: at the end of her visit she departs; when her visit was
    // settled while the app was away she leaves the field at once, taking nothing.
    void startRoute() override;
    TapOutcome chooseTapOutcome() const override;
    void poseForTap() override;
    void countTap() override;
    void stepTimer() override;

  private:
    explicit Princess(const FieldServices& services);

    // The end of the visit she came for, read when she started it; 0 on the tutorial's visit.
    int64_t _visitEnd = 0;
};
