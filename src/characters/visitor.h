#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "characters/field_services.h"
#include "engine/nodes/sprite.h"

namespace engine {
class FiniteTimeAction;
class Node;
}  // namespace engine

// The base of the two visitors who come for the castle's coins, the princess and the devil: a sprite
// that idles on the field, pays a reward when the player taps it and takes coins when it leaves
// untapped. Either outcome is announced by a cut-in that slides in over the dimmed screen; the coins
// change when the cut-in has passed, 2.6 s after it starts. The castle screen adds the visitor
// to its layer with tag TAG and calls move() or tutorialMove() once.
class Visitor : public engine::Sprite {
  public:
    // The visitor on the castle screen, and its cut-in.
    static constexpr int TAG = 199;
    // The layer that dims the screen and blocks its touches under a cut-in.
    static constexpr int TAG_DIM = 198;
    static constexpr uint8_t DIM_OPACITY = 90;
    // The cut-in label's text keys.
    static constexpr const char* TAP_TEXT_KEYS[2] = {"money", "get"};
    static constexpr const char* ROBBERY_TEXT_KEYS[2] = {"money2", "rob"};

    // What a tap pays and how it is shown. A tutorial cut-in is a picture file of the tutorial folder
    // and carries no text; the others are sheet frames with a label.
    struct TapOutcome {
        std::string sound;
        std::string pictures[2];
        std::string cutIn;
        bool tutorialCutIn = false;
        uint64_t reward = 0;
    };

    // The visit: idling, and the route and departure of the visitor, which fades out in 1 s, robs
    // (robbingCoin) and removes itself.
    void move();
    // The tutorial's visit: idling and the route, with no departure and no robbery.
    void tutorialMove();
    // Leaves with coins: the escape cut-in over the dimmed screen, then the loss is taken. Runs at
    // the end of the departure, just before the visitor removes itself. A visit that was settled
    // elsewhere, before the departure or while the cut-in passes, takes nothing more.
    void robbingCoin();

    // A tap on the visitor (its touch listener calls it): the reward's cut-in, once.
    void tap();

    // Set by the first tap; later taps are ignored.
    bool isTouched() const { return _touched; }
    // Whether the visit this visitor came for is still to be settled. A visit is settled exactly
    // once, by whichever comes first: its tap, its robbery, or the crediting of the time away, which
    // plays a visit that ended meanwhile through; a tap or robbery whose cut-in ends after the visit
    // was settled elsewhere changes no coins. A tap on a visitor whose visit is settled is ignored.
    virtual bool isVisitOpen() const { return true; }
    // Shows the first idle picture and listens to touches; false when the picture is missing.
    bool init() override;
    // What a tap would pay now.
    TapOutcome getTapOutcome() const;
    // What a robbery would take now.
    virtual uint64_t getLoss() const = 0;

    // The parts of the visit that both visitors share in kind but not in value.
    struct Traits {
        const char* idlePictures[2];
        // In this tutorial state a tap shows the tutorial cut-in, plays its sound, pays its reward
        // and advances the tutorial.
        int tutorialState;
        const char* tutorialCutIn;
        const char* tutorialSound;
        uint64_t tutorialReward;
        const char* escapeCutIn;
    };

  protected:
    Visitor(const FieldServices& services, const Traits& traits);

    // One swing of the idle motion; it repeats without end.
    virtual engine::FiniteTimeAction* createIdleSwing() const = 0;
    // The route before the departure (null: none).
    virtual engine::FiniteTimeAction* createRoute(bool tutorial) = 0;
    // Starts the route of a normal visit, which ends in depart(); by default the route of
    // createRoute(false).
    virtual void startRoute();
    // The departure: fades out, robs (robbingCoin) and removes itself.
    void depart();
    // A tap outside the tutorial state.
    virtual TapOutcome chooseTapOutcome() const = 0;
    // The pose taken at a tap, before the tap pictures play.
    virtual void poseForTap() {}
    // The visitor's count of taps, raised by one.
    virtual void countTap() = 0;
    // The visitor's timer, stepped after a tap and after a robbery.
    virtual void stepTimer() = 0;

    FieldServices _services;

  private:
    void startIdle();
    // Adds the dimming layer and the cut-in to the parent and runs the cut-in; `settle` runs when it
    // has passed.
    void showCutIn(const std::string& picture, bool pictureFile, const std::string& text,
                   const std::string& sound, std::function<void(engine::Node* cutIn)> settle);
    void settleTap(engine::Node* cutIn, uint64_t reward);
    void settleRobbery(engine::Node* cutIn, uint64_t loss);

    Traits _traits;
    bool _touched = false;
};
