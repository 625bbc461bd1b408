#pragma once

#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "engine/scene/layer.h"

namespace engine {
class Scene;
}

// The opening story of a first start: three picture pages of three panels each that the player taps
// through, with a SKIP button; then the castle screen.
class Opening : public engine::Layer {
  public:
    static constexpr int TAG_PAGE = 1;
    static constexpr int TAG_PANEL = 2;
    static constexpr int TAG_PROMPT = 3;
    static constexpr int TAG_SKIP = 10;

    static engine::Scene* createScene();
    static Opening* create();

    bool init() override;
    // Once the screen that came before is gone, the pictures only it used are let go.
    void onEnterTransitionDidFinish() override;
    void showSkipBtn();
    // One step of the story.
    void load();
    // Plays the normal music and goes to the castle screen.
    void startGame();

    int getStep() const { return _step; }
    bool isTouchAllowed() const { return _touchAllowed; }

  private:
    Opening() = default;
    std::string picture(const std::string& name) const;
    void newPage(const std::string& name, bool growIn);
    void addPanel(const std::string& name);
    void turnPageOut();

    engine::Size _visibleSize;
    engine::Vec2 _origin;
    int _step = 0;
    bool _touchAllowed = true;
    bool _leaving = false;
};
