#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/size.h"
#include "engine/platform/plist.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_color.h"

namespace engine {
class Sprite;
}

// Plays a scenario file as an illustrated dialogue over whatever screen it is added to: a dimmed layer
// whose content slides in from the top, a backdrop with a frame and a skip button, two characters of
// three stacked pictures each, and speech balloons that stack up, older ones greyed and pushed up
// until their text would reach the screen's header.
// Every touch shows the next step; after the last step, or on skip, the content slides out, the
// tutorial counter goes up by one and the player removes itself. Leaving the stage saves the player
// state.
//
// Use: create, loadFile, add to the screen with tag and z-order TAG, then start() once. The dialogue
// sits on the screen's child with tag BOTTOM_BAR_TAG (the bottom bar); a screen without one puts it
// at the bottom edge.
class Scenario : public engine::LayerColor {
  public:
    static constexpr int TAG = 202;
    static constexpr int BOTTOM_BAR_TAG = 187;
    // Older balloons keep their text below the screen's child with this tag (the header).
    static constexpr int HEADER_TAG = 197;
    // Tags (and z-orders) in the content layer.
    static constexpr int BACKGROUND_TAG = 0;
    static constexpr int LEFT_BODY_TAG = 160;
    static constexpr int RIGHT_BODY_TAG = 161;
    static constexpr int LEFT_LOOK_TAG = 162;
    static constexpr int RIGHT_LOOK_TAG = 163;
    static constexpr int LEFT_EMOTION_TAG = 164;
    static constexpr int RIGHT_EMOTION_TAG = 165;
    static constexpr int FRAME_TAG = 166;
    // Seconds of the slide in and out.
    static constexpr float SLIDE_SECONDS = 0.5f;
    // Units an older balloon rises when a new one comes, and the seconds it takes.
    static constexpr float BALLOON_RISE = 150.0f;
    static constexpr float BALLOON_RISE_SECONDS = 0.2f;

    // Null when the layer cannot be built.
    static Scenario* create();
    bool init() override;

    // Reads the scenario file `fileName` (an asset name or an absolute path) and dates the story
    // chapter it is, if it is one. An unreadable file leaves no steps.
    void loadFile(const std::string& fileName);
    // Shows the step at the step index and moves on; with no step left, starts the end. Once the end
    // has begun (here or by the skip button) further calls do nothing, so a quick second tap cannot
    // raise the tutorial counter twice.
    void start();
    // Adds the backdrop, the frame and the skip button the first time; later calls do nothing.
    void showBackground();

    // Entering the screen, the story cancels the touches in progress on what it covers.
    void onEnter() override;
    void onExit() override;

    int getStepIndex() const { return _stepIndex; }
    bool isClosing() const { return _closing; }
    // Every balloon shown so far, oldest first; those risen out of sight are hidden.
    const std::vector<engine::RefPtr<engine::Sprite>>& getBalloons() const { return _balloons; }
    engine::Layer* getContentLayer() const { return _contentLayer.get(); }
    const engine::platform::PlistValue& getScenario() const { return _scenario; }

  protected:
    Scenario() = default;

  private:
    // The bottom bar's height: the height the dialogue stands on.
    float bottomBarHeight() const;
    // Where the screen's header begins (its bottom edge), or the top edge on a screen without one.
    float headerBottom() const;
    // The top of a balloon's text in the balloon's own units (its top edge when it has none).
    static float textTop(const engine::Node* balloon);
    void showBalloon(const engine::platform::PlistValue::Dict& step, float base);
    void showCharacters(const engine::platform::PlistValue::Dict& step, float base);
    // Slides the content out, raises the tutorial counter and removes the player.
    void close();

    std::vector<engine::RefPtr<engine::Sprite>> _balloons;
    engine::platform::PlistValue _scenario{engine::platform::PlistValue::Dict{}};
    int _stepIndex = 0;
    engine::Size _visibleSize;
    engine::RefPtr<engine::Layer> _contentLayer;
    bool _closing = false;
};
