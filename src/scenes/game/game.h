#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "engine/scene/layer.h"
#include "state/coin_rules.h"

class DataManager;
class Header;
class TranslateManager;

namespace engine {
class Node;
class Scene;
}  // namespace engine

// The castle screen: a full-screen layer in a scene of its own, built afresh every time it is entered.
// It builds the header, the bottom bar, the castle, the area list and its small buttons, and drives
// from its frame loop everything on this screen that happens over time. Every child's tag equals its
// z-order; other screens and windows find the nodes by these tags.
class Game : public engine::Layer {
  public:
    static constexpr int TAG_AREA_SCROLL = 1;
    static constexpr int TAG_AREA_LIST = 2;
    static constexpr int TAG_TOP_BACKGROUND = 141;
    static constexpr int TAG_WALKER = 142;
    static constexpr int TAG_HERO = 143;
    static constexpr int TAG_HERO_SHADOW = 144;
    static constexpr int TAG_DUMMY_BUTTON = 145;
    static constexpr int TAG_CASTLE_BUTTON = 147;
    static constexpr int TAG_CASTLE = 148;
    static constexpr int TAG_SETTING_BUTTON = 167;
    static constexpr int TAG_COIN = 168;
    static constexpr int TAG_TAP_POINT = 173;
    static constexpr int TAG_COMBO_COUNT = 175;
    static constexpr int TAG_BAR = 187;
    static constexpr int TAG_ANIMATION_TOGGLE = 188;
    static constexpr int TAG_HEADER = 197;
    static constexpr int TAG_VISITOR = 199;
    static constexpr int TAG_COMBO = 201;
    static constexpr int TAG_WINDOW = 202;

    // Tags inside the area list, per area a: doors a + 4 and a + 16, monsters a + 30, picture a + 42,
    // hidden picture a + 54, income a + 67, count a + 79, name a + 91.
    static constexpr int TAG_ROW_BACKGROUND = 3;
    static constexpr int TAG_LEFT_DOOR = 4;
    static constexpr int TAG_RIGHT_DOOR = 16;
    static constexpr int TAG_OPEN_FLASH = 28;
    static constexpr int TAG_MONSTER_LAYER = 30;
    static constexpr int TAG_AREA_PICTURE = 42;
    static constexpr int TAG_HIDDEN_PICTURE = 54;
    static constexpr int TAG_ROW_SHADE = 66;
    static constexpr int TAG_AREA_INCOME = 67;
    static constexpr int TAG_AREA_COUNT = 79;
    static constexpr int TAG_AREA_NAME = 91;
    static constexpr int TAG_PLUS_BUTTON = 103;
    static constexpr int TAG_OPEN_BEAMS = 104;
    // Inside an area's monster layer.
    static constexpr int TAG_BOSS = 200;

    static constexpr float ROW_HEIGHT = 212;
    static constexpr float LIST_HEIGHT = 12 * ROW_HEIGHT;
    // Monster sprites drawn per area, whatever the count.
    static constexpr int MAX_MONSTER_SPRITES = 32;
    // Taps made within a second of each other form a combo; every COMBO_BONUS_EVERY-th tap pays extra.
    static constexpr int COMBO_BONUS_EVERY = coin_rules::COMBO_BONUS_EVERY;

    // A new scene holding a new castle screen; called by the loading scene and the bottom bar.
    static engine::Scene* createScene();
    static Game* create();

    bool init() override;
    void update(float dt) override;
    void onExit() override;
    // Once the screen that came before is gone, the pictures only it used are let go.
    void onEnterTransitionDidFinish() override;

    // Build steps, called once each by init in the order of the screen's layers.
    void showUI();
    void showMain();
    void showMainCastle();
    void showAreaUIVer();
    void showDummyBtn();
    void showSettingBtn();
    void showAnimationOnOffBtn();

    // The castle tap: wobble, combo, feedback, then the coins credited.
    void tapCastle();
    // Counts the tap into the combo and updates the combo display.
    void showTapNum();
    // The floating "+value" over the castle.
    void showTapPoint(uint64_t value);
    // Throws n coins from the castle (20 bonus coins for a single one during a fever).
    void animCoin(int n);
    void animCastle();

    // (Re)builds the monsters standing in area a's row; nothing for an area without monsters.
    void showMonster(int area);
    // Whether area a's row is at least partly inside the list's visible range.
    bool isVisibledArea(int area) const;
    void redrawAreaAddNum(int area);
    void redrawAreaNum(int area);

    // The area window of area a, over the screen at tag TAG_WINDOW.
    void showAreaWindow(int area);
    // The open area window's count line and price, set to the current state.
    void redrawWindowAreaNum(int area);
    void redrawWindowAreaSummonNum(int area);
    // The opening of a released area: doors, beams, picture, labels, monsters and its story chapter.
    void animAreaOpen(int area);

    // One step of the fever coin rain: one falling coin per frame while a fever runs.
    void animFeverCoin();

    // The back key: closes the window on top as its close button does; does nothing while a story
    // or a cut-in plays; on the bare screen saves and ends the app.
    void onBackKey();

    // One poll of the tutorial's state machine (see Tutorial).
    void tutorial();
    // The daily login bonus window.
    void showLoginBonusWindow();
    // Once no window is open past the tutorial: the save-restored panel, else the welcome-back
    // summary of the last time away, each shown once.
    void showReturnPanels();
    // The window that offers a rewarded video for a shield or a fever point (the owl's offer).
    void showMovieWindow();
    // The result of a watched video: 0 a shield, 1 a fever point.
    void didCompleteShowMovie(int kind);
    // The promotion banner and the new-version popup.
    void showTazuAd();
    void showTazuPopupWindow();
    // One of the tutorial's picture windows; its OK raises the tutorial state.
    void showTutorialWindow(const std::string& name);

    int getTapComboCount() const { return _tapComboCount; }
    int getTapCount() const { return _tapCount; }
    float getOwlTimer() const { return _owlTimer; }

  private:
    Game() = default;

    engine::Node* areaList() const;
    // Adds the plus button of area a to the list at its row centre.
    void addPlusButton(engine::Node* list, int area, float rowCentre);
    void tapPlusButton(int area);
    // The visitors of the frame loop; each comes only when no window is open and none is on screen.
    void updateVisitors(float dt);
    void spawnPrincess();
    void spawnDevil();
    void spawnOwl();
    bool isAnimationOn() const;
    // The monsters of rows out of view are not drawn (they still bob); there can be 32 in each row.
    void hideAreasOutOfView();
    float top() const { return _origin.y + _visibleSize.height; }
    float centreX() const { return _origin.x + _visibleSize.width / 2; }

    TranslateManager* _translate = nullptr;
    DataManager* _data = nullptr;
    Header* _header = nullptr;
    float _owlTimer = 0;
    float _walkerTimer = 0;
    // Walkers sent so far: it chooses each one's lane and size.
    unsigned _walkerNumber = 0;
    float _tutorialTimer = 0;
    int _tapCount = 0;
    int _tapComboCount = 0;
    engine::Size _visibleSize;
    engine::Size _winSize;
    engine::Vec2 _origin;
};
