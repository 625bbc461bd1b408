#pragma once

#include "engine/scene/layer_color.h"

class DataManager;

namespace engine {
class MenuItemSprite;
}

// Which screen the bottom bar serves.
enum class CurrentScene { GAME_SCENE = 0, SHOP_SCENE = 1, RECORD_SCENE = 2 };

// The bar at the bottom of the castle, shop and records screens: it switches between them, opens the
// maker's other apps, marks a visiting princess or devil and new shop content, sends the devil every
// minute, and off the castle screen carries out the robberies that the visitors cannot do there.
class UI : public engine::LayerColor {
  public:
    static constexpr int TAG = 187;
    static constexpr int TAG_DUMMY = 145;
    static constexpr int TAG_GAME_BUTTON = 189;
    static constexpr int TAG_SHOP_BUTTON = 190;
    static constexpr int TAG_RECORD_BUTTON = 191;
    static constexpr int TAG_RECOMMEND_BUTTON = 192;
    static constexpr int TAG_DEVIL_MARK = 193;
    static constexpr int TAG_PRINCESS_MARK = 195;
    static constexpr int TAG_UNLOCK_MARK = 196;

    static UI* create();
    bool init() override;
    void update(float dt) override;

    void showGameBtn();
    void showShopBtn();
    void showRecordBtn();
    void showBtn(CurrentScene scene);
    void showDummyBtn();

    virtual CurrentScene getCurrentScene() const { return _currentScene; }
    virtual void setCurrentScene(CurrentScene scene) { _currentScene = scene; }

    // The next devil comes 120 s from now instead of 60 s.
    void waitDevilTime() { _devilTimer = -60; }
    void showUnlockMark();

    void showPrincessMark();
    void robbingCoinPrincess();
    void showDevilMark();
    void robbingCoinDevil(float dt);

    float getDevilTimer() const { return _devilTimer; }
    float getRobbingTimer() const { return _robbingTimer; }

    // A menu item of a picture from the sheets whose pressed image is the same picture at 0.95, grey.
    static engine::MenuItemSprite* createButton(const char* frameName, std::function<void()> onTap);

  private:
    UI() = default;
    void addBackground(const char* frameName);
    // A mark at the bar's mark position with the music that goes with it; removed when the flag drops.
    void showMark(bool flag, int tag, const char* frameName);
    float barHeight() const { return getContentSize().height; }

    CurrentScene _currentScene = CurrentScene::GAME_SCENE;
    float _devilTimer = 0;
    float _robbingTimer = 0;
};
