#pragma once

#include <cstdint>
#include <string>

class Game;

// The new player's guided first steps on the castle screen: a state machine over the tutorial state
// of the player (0 to 35 while it runs) that shows the stories, the picture windows, the blinking
// pointers, a scripted devil and princess and the closing reward. It holds no state of its own: the
// progress is the player's tutorial state and everything in flight is a node of the castle screen, so
// the screen may make one whenever it needs it.
class Tutorial {
  public:
    // Tag and z-order of the blinking pointer, on the castle screen or in its area list.
    static constexpr int TAG_POINTER = 185;
    static constexpr const char* POINTER_PICTURE = "tutorial_y.png";
    // What the closing reward picture pays.
    static constexpr uint64_t REWARD_COINS = 1000;
    // Seconds after releasing an area before the tutorial moves on.
    static constexpr float RELEASE_PAUSE_SECONDS = 4.0f;

    explicit Tutorial(Game& game) : _game(game) {}

    // One poll of the state machine: does what the current state asks for, if anything. The castle
    // screen calls it every 0.3 s until the state is tutorial_state::FINISHED.
    void poll();
    // A window holding the picture `name` of the tutorial picture folder and an OK button that
    // closes it and raises the tutorial state once, however quickly it is tapped again.
    void showTutorialWindow(const std::string& name);

    // The folder of the tutorial pictures in the player's language, ending in "/".
    static std::string pictureFolder();

  private:
    void playScenario(const char* fileFormat);
    void addPointer(bool inAreaList, float x, float y);
    void removePointer(bool inAreaList);
    void scrollAreaList(float fractionFromTop);
    void showHeroLater();
    void callDevil();
    void callPrincess();
    void showReward();
    void finish();

    Game& _game;
};
