#pragma once

#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "engine/scene/layer.h"

namespace engine {
class Scene;
class MenuItemToggle;
}  // namespace engine

// The settings screen, reached from the castle screen: switches for notifications, music and sound
// effects, the way to the language selection and the way back. Each switch shows the stored user
// setting when the screen is built and writes it (and flushes) on every touch, so the screen keeps
// no state of its own.
class Setting : public engine::Layer {
  public:
    static constexpr int TAG_BACKGROUND = 0;
    // The back button's menu and the language button's menu.
    static constexpr int TAG_MENU = 167;

    // The user settings switched here: integers, 1 on, 0 off, 1 when absent.
    static constexpr const char* PUSH_KEY = "push";
    static constexpr const char* SOUND_KEY = "sound";
    static constexpr const char* SE_KEY = "se";

    static engine::Scene* createScene();
    // Null when the screen cannot be built.
    static Setting* create();
    bool init() override;

    // The switch that writes `key` (one of the three keys above); null for any other key.
    engine::MenuItemToggle* getSwitch(const char* key) const;

  private:
    Setting() = default;

    void showBackground();
    void showBackBtn();
    void showSwitches();
    void showFooter();
    void showLanguageBtn();

    void tapPush();
    void tapSound();
    void tapSe();
    // Back to a new castle screen, uncovered from the bottom up.
    static void backToGame();

    float top() const { return _origin.y + _visibleSize.height; }
    float centreX() const { return _origin.x + _visibleSize.width / 2; }

    engine::Size _visibleSize;
    engine::Size _winSize;
    engine::Vec2 _origin;
    engine::MenuItemToggle* _push = nullptr;
    engine::MenuItemToggle* _sound = nullptr;
    engine::MenuItemToggle* _se = nullptr;
};
