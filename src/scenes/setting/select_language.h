#pragma once

#include "engine/base/color.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "engine/scene/layer.h"

namespace engine {
class Scene;
}

// The language selection, reached from the settings screen: a window with the two languages, the
// current one marked. A tapped row becomes the player's language at once, but the texts, names and
// pictures follow only when the window is closed with its button; then the settings screen is built
// anew in the new language. The back key returns without reloading anything.
class SelectLanguage : public engine::Layer {
  public:
    static constexpr int TAG_CHINESE_MARK = 10;
    static constexpr int TAG_JAPANESE_MARK = 11;
    // The marks' tints: the current language, and the other one.
    static constexpr engine::Color3B CURRENT_TINT{109, 216, 170};
    static constexpr engine::Color3B OTHER_TINT{113, 113, 113};

    static engine::Scene* createScene();
    // Null when the screen cannot be built.
    static SelectLanguage* create();
    bool init() override;

    // Builds the window and its marks; called once when the screen is built.
    void showWindow();
    // Redraws both marks for the player's current language.
    void showCheck();

    // Makes `languageType` the language of everything: the player state (saved), the name
    // dictionary, the text table and the localized sprite sheets, in that order. Screens built
    // afterwards show it; nodes that exist keep their texts.
    static void applyLanguage(int languageType);

  private:
    SelectLanguage() = default;

    void tapRow(int languageType);
    void tapClose();

    engine::Size _visibleSize;
    engine::Size _winSize;
    engine::Vec2 _origin;
    // The language when the screen was built: closing reloads only when the choice differs.
    int _languageType = 0;
};
