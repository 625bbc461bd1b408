#pragma once

#include <string>

#include "engine/nodes/sprite.h"

namespace engine {
class Animate;
}

// The small spinning coin that shows money moving. It carries no value. The owner creates it, places
// it, adds it to a parent and then calls one motion, once.
class Coin : public engine::Sprite {
  public:
    // A coin showing picture "a" of the current set; null when the picture is missing.
    static Coin* create();
    // "coin_min" + the set digit of the current castle level + "_" + suffix + ".png".
    static std::string getName(const std::string& suffix);

    // Tap coin: three shrinking bounces in 1.5 s while spinning 2 s, then removal.
    void move();
    // Bonus coin: flung in a random direction for 1 s, removed after 1.2 s.
    void bonusMove();
    // Rises out of a walking monster and spins until its parent goes.
    void monsterMove();
    // Fever coin: falls to the bottom of the parent in 1 s and is removed.
    void feverMove();
    // Hops off a monster in an area: two bounces, removed after 1.6 s.
    void monsterMoveForever();
    // Spins twice in place and stays.
    void rotate();

  private:
    Coin() = default;
    // One pass of four pictures, 0.1 s each, in the order given by suffixes.
    static engine::Animate* spin(const char* const (&order)[4]);
};
