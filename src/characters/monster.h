#pragma once

#include <string>

#include "characters/field_services.h"
#include "engine/nodes/sprite.h"

// A monster of one of the player's areas walking across the upper field, bobbing; as it vanishes it
// drops a coin. Pure decoration: it changes no player state. The castle screen creates, places and
// adds it, then calls move() once.
class Monster : public engine::Sprite {
  public:
    // Walkers come from the first eleven areas only.
    static constexpr int WALKING_AREAS = 11;
    static constexpr float WALK_SECONDS = 4.0f;
    static constexpr float WALK_DISTANCE = 350;
    static constexpr float FADE_SECONDS = 0.2f;

    // A monster of a random area among areas 0-10 that hold monsters, of a random kind among those
    // bought there (kind 0 the area's own monster, kind j + 1 the monster of its item j). Null when no
    // such area holds a monster, or the picture is missing.
    static Monster* create(const FieldServices& services = FieldServices::game());
    // "top_hero_m" + the area number (index + 1) as two digits + "_" + kind + ".png".
    static std::string getFrameName(int area, int kind);

    // The walk: 350 to the left in 4 s while bobbing, then a fade of 0.2 s during which the coin drops,
    // then removal.
    void move();

    int getArea() const { return _area; }
    int getKind() const { return _kind; }

  private:
    Monster(int area, int kind) : _area(area), _kind(kind) {}
    void dropCoin();

    int _area;
    int _kind;
};
