#pragma once

#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "engine/scene/layer.h"

class DataManager;
class TranslateManager;

namespace engine {
class Scene;
}

// The castle screen: a full-screen layer in a scene of its own, built afresh every time it is entered.
class Game : public engine::Layer {
  public:
    static constexpr int TAG_TOP_BACKGROUND = 141;
    static constexpr int TAG_HERO_SHADOW = 144;

    static engine::Scene* createScene();
    static Game* create();

    bool init() override;
    void onExit() override;

    void showMain();

  private:
    Game() = default;

    TranslateManager* _translate = nullptr;
    DataManager* _data = nullptr;
    engine::Size _visibleSize;
    engine::Size _winSize;
    engine::Vec2 _origin;
};
