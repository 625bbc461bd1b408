#pragma once

#include "engine/nodes/sprite.h"

// The hero standing on the field: after a pause of IDLE_DELAY_SECONDS he loops his three idle
// pictures for as long as he exists. Pure decoration.
class Hero : public engine::Sprite {
  public:
    static constexpr float IDLE_DELAY_SECONDS = 4.0f;
    static constexpr float PICTURE_SECONDS = 0.1f;
    static constexpr const char* PICTURES[3] = {"top_hero_ch00.png", "top_hero_ch01.png",
                                                "top_hero_ch02.png"};

    // The hero showing his first picture; null when it is missing.
    static Hero* create();
    // The pause, then the idle loop without end.
    void move();

  private:
    Hero() = default;
};
