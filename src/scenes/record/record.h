#pragma once

#include <functional>
#include <string>

#include "scenes/common/bar_screen.h"
#include "scenes/common/scroll_list.h"

namespace engine {
class Label;
class Node;
class Scene;
namespace ui {
class Button;
class ScrollView;
}  // namespace ui
}  // namespace engine

// The records screen: one scrolling list of the hero's title and visitor counts, the lifetime
// statistics, the share button, the medals, the counter-stop medals and the story chapters. Medals
// earned since the last visit are found when the screen opens, before anything is shown.
class Record : public BarScreen {
  public:
    // Tags (and z-orders) of the list and of the live amounts in its content layer.
    static constexpr int TAG_SCROLL_VIEW = 169;
    static constexpr int TAG_CONTENT = 2;
    static constexpr int TAG_TOTAL_MONEY = 177;
    static constexpr int TAG_MAX_MONEY = 178;
    // The tag of an open medal window or a running story.
    static constexpr int TAG_WINDOW = 202;
    // Height of the content layer; list positions are given as depths down from its top.
    static constexpr float CONTENT_HEIGHT = 2500;
    // The screenshot handed to the share sheet, in the host's external directory.
    static constexpr const char* SCREENSHOT_NAME = "screenshot.png";

    static engine::Scene* createScene();
    static Record* create();
    bool init() override;
    // Shows the total, highest and stolen coins as they stand now.
    void update(float dt) override;

    void showScrollView();
    void showInfoTitle(engine::Node* content);
    void showHeroInfo(engine::Node* content);
    void showRecord(engine::Node* content);
    void showSns(engine::Node* content);
    void showMedal(engine::Node* content);
    void showCounterStopMedal(engine::Node* content, int index);
    // A medal's picture with its tap area over it, bottom-left corner at `corner`; a tap plays the
    // button sound and runs `open`.
    void addMedalTile(engine::Node* content, const std::string& picture, const engine::Vec2& corner,
                      std::function<void()> open);
    void showStory(engine::Node* content);

    void showMedalWindow(int medal);
    void showCounterStopMedalWindow(int index);
    // Plays story chapter `chapter` over the screen.
    void playStory(int chapter);
    // Captures the screen and, once the picture is written, hands it with the share text to the host.
    void screenShot();
    void shareReview();
    // The castle picture of the current castle level, as a full path.
    std::string getShareFilename() const;
    // The path the screenshot is written to.
    static std::string screenshotPath();

    ScrollList* getScrollView() const { return _scrollView; }
    engine::ui::Button* getShareButton() const { return _shareButton; }

  protected:
    // Newly earned medals are found before anything is shown.
    void beforeHeader() override;

  private:
    Record() = default;
    // A value label right-aligned at `x` in the row at `depth`, after its title (the text of `key`,
    // or `title` itself when `key` is empty).
    engine::Label* addRow(engine::Node* content, const std::string& title, int titleSize, float depth,
                          float x, const std::string& value);
    static void onCaptured(bool succeeded, const std::string& path);

    ScrollList* _scrollView = nullptr;
    engine::ui::Button* _shareButton = nullptr;
    engine::Label* _maxMoneyLabel = nullptr;
    engine::Label* _totalMoneyLabel = nullptr;
    engine::Label* _stolenMoneyLabel = nullptr;
};
