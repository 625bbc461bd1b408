#pragma once

#include <functional>
#include <string>
#include <vector>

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
    // Counter-stop medal `index` in slot `slot` of its row (the earned ones fill the first slots).
    void showCounterStopMedal(engine::Node* content, int index, int slot);
    // A medal's picture with its tap area over it, bottom-left corner at `corner`; a tap plays the
    // button sound and runs `open`, or without `open` gives the locked answer.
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
    // A row of the hero or statistics section: its title, the title's size, its depth, the x its
    // value is right-aligned at, and the value (none for the hero's title).
    struct Row {
        std::string title;
        int titleSize;
        float depth;
        float x;
        std::string value;
    };
    std::vector<Row> heroRows() const;
    std::vector<Row> statisticRows() const;
    float textWidth(const std::string& text, int size) const;
    // Whether a row's value does not fit beside its title and goes to a line of its own.
    bool wraps(const Row& row) const;
    // The room the values of `rows` on lines of their own add to the list.
    float wrapRoom(const std::vector<Row>& rows) const;
    // Adds a row's title and value below the rows that went before; answers the value's label.
    engine::Label* addRow(engine::Node* content, const Row& row);
    // Where a node of the top sections stands, `depth` below the list's top.
    float topY(float depth) const { return CONTENT_HEIGHT + _wrapRoom - depth; }
    static void onCaptured(bool succeeded, const std::string& path);

    ScrollList* _scrollView = nullptr;
    engine::ui::Button* _shareButton = nullptr;
    engine::Label* _maxMoneyLabel = nullptr;
    engine::Label* _totalMoneyLabel = nullptr;
    engine::Label* _stolenMoneyLabel = nullptr;
    float _wrapRoom = 0;
    float _heroWrapRoom = 0;
    float _rowShift = 0;
};
