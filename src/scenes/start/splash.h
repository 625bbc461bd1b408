#pragma once

#include "engine/scene/layer.h"

namespace engine {
class Scene;
}

// The first screen: the splash picture of the player's language, shown for 1.5 s before the loading
// screen fades in.
class Splash : public engine::Layer {
  public:
    static engine::Scene* scene();
    static Splash* create();

    bool init() override;
    // Replaces the running scene by the loading screen with a 0.5 s fade.
    void gameStart(float dt);

  private:
    Splash() = default;
};
