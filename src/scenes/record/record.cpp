/*
 * Builds the record screen: one long scrolling list with the hero's rows, the statistics, the
 * share button, the medals and the story chapters. The two row sections are measured before the
 * list is made, because a value too wide for its line takes a second one and the list grows by
 * that much. Rows are then placed from the top with a running shift, while the sections under them
 * are placed from the bottom by fixed depths. After building, update() keeps three coin amounts
 * current, and taps open medal windows, replay a chapter or share a screenshot.
 */
#include "scenes/record/record.h"

#include <vector>

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/ui/button.h"
#include "engine/nodes/ui/scroll_view.h"
#include "engine/platform/file_service.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "scenes/common/locked_answer.h"
#include "scenes/common/scroll_list.h"
#include "scenes/common/ui.h"
#include "scenes/record/record_texts.h"
#include "scenes/record/windows/medal_window.h"
#include "services/audio_manager.h"
#include "services/build_settings.h"
#include "services/native_code_launcher.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"
#include "state/medal_manager.h"
#include "state/utils.h"
#include "story/scenario.h"

namespace {

const engine::Color4B WHITE(255, 255, 255, 255);
const engine::Color4B BLACK(0, 0, 0, 255);
constexpr int ROW_SIZE = 26;
constexpr int HERO_TITLE_SIZE = 36;
constexpr int PROGRESS_SIZE = 28;
constexpr int STORY_SIZE = 32;
constexpr float TITLE_X = 50;
constexpr float PROGRESS_X = 180;
// The least room between a row's title and its value, and the step to a value's own line.
constexpr float VALUE_GAP = 24;
// Used both for the extra height of the list and for the shift of the rows, so the two stay in
// step.
constexpr float WRAP_STEP = 32;
// Also serves as the border in showInfoTitle(): bars down to this depth are placed from the top,
// deeper ones from the bottom.
constexpr float STATISTICS_BAR_DEPTH = 400;
constexpr int MEDALS_PER_ROW = 6;
constexpr float MEDAL_STEP = 100;
constexpr float MEDAL_X = 25;
constexpr float SHARE_PAUSE_SECONDS = 1;
const engine::Color3B LOCKED_GREY(190, 190, 190);
constexpr const char* PLAY_MARK = "\u25B6";
constexpr int PLAY_MARK_SIZE = 24;
const engine::Color4B PLAY_MARK_COLOUR(255, 224, 82, 255);
constexpr float PLAY_MARK_GAP = 8;
constexpr float PLAY_MARK_RISE = 6;

}  // namespace

engine::Scene* Record::createScene() {
    auto* scene = engine::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, only an empty one.
    if (auto* layer = Record::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Record* Record::create() {
    return engine::createNode(new Record());
}

bool Record::init() {
    if (!buildFrame(&UI::showRecordBtn)) {
        return false;
    }
    // The list is sized from the bar and the visible area, so it is built only once buildFrame()
    // has succeeded.
    showScrollView();
    scheduleUpdate();
    DataManager* data = DataManager::getInstance();
    if (data->getAdmobFlg()) {
        NativeCodeLauncher::showAdmobInterstitial();
    }
    return true;
}

// Draws nothing and takes no result: the five calls only act on the medal manager.
void Record::beforeHeader() {
    MedalManager* medals = MedalManager::getInstance();
    medals->castleUpgrade();
    medals->openArea();
    medals->areaMonsterNum();
    medals->itemFullOpenedNum();
    medals->medalNum();
}

// Runs each frame and rewrites only the amounts that have a kept label; the start date, the
// castle's coins and the tap count stay as they were when the list was built. A label that could
// not be made is null and is skipped.
void Record::update(float) {
    DataManager* data = DataManager::getInstance();
    if (_totalMoneyLabel) {
        _totalMoneyLabel->setString(Utils::coinText(data->getFormatTotalCoinNum()));
    }
    if (_maxMoneyLabel) {
        _maxMoneyLabel->setString(Utils::coinText(data->getFormatMaxCoinNum()));
    }
    if (_stolenMoneyLabel) {
        _stolenMoneyLabel->setString(Utils::coinText(data->getFormatRobbingCoin()));
    }
}

void Record::showScrollView() {
    // Both measurements must come before the content is created, as its height includes them. With
    // one wrapped hero row and two wrapped statistics, _heroWrapRoom is 32 and _wrapRoom is 96.
    _heroWrapRoom = wrapRoom(heroRows());
    _wrapRoom = _heroWrapRoom + wrapRoom(statisticRows());
    _rowShift = 0;
    auto* content = engine::LayerColor::create(engine::Color4B(166, 255, 166, 0), _visibleSize.width,
                                               CONTENT_HEIGHT + _wrapRoom);
    const float barHeight = _bar->getContentSize().height;
    _scrollView =
        ScrollList::create(content, TAG_CONTENT,
                           engine::Size(_visibleSize.width, _visibleSize.height - barHeight), headerDepth());
    _scrollView->setPosition(0, barHeight + _origin.y);
    // The list must exist before the sections are filled, because the medal tiles and chapters
    // register their taps with _scrollView. The hero's rows must also go before the statistics,
    // since both add to the same _rowShift.
    addChild(_scrollView, TAG_SCROLL_VIEW, TAG_SCROLL_VIEW);
    showInfoTitle(content);
    showHeroInfo(content);
    showRecord(content);
    showSns(content);
    showMedal(content);
    showStory(content);
}

void Record::showInfoTitle(engine::Node* content) {
    // The section bars go first, so that everything else draws over them.
    // The first two stand over the rows that may take more room; the others keep their place from
    // the list's bottom.
    const std::pair<const char*, float> bars[] = {{"record_bar_info.png", 200},
                                                  {"record_bar_r.png", STATISTICS_BAR_DEPTH},
                                                  {"record_bar_m.png", 810},
                                                  {"record_bar_hm.png", 1410},
                                                  {"record_bar_s.png", 1550}};
    for (const auto& [name, depth] : bars) {
        auto* bar = engine::Sprite::createWithSpriteFrameName(name);
        bar->setAnchorPoint(engine::Vec2(0, 0));
        // The statistics' bar stands below the hero's rows, however many lines they took.
        const float shift = depth == STATISTICS_BAR_DEPTH ? _heroWrapRoom : 0;
        // With one wrapped hero row the statistics' bar moves from depth 400 to 432, while the
        // first bar stays at 200. The comparison of floats is exact because the table holds the
        // same constant.
        bar->setPosition(0, depth <= STATISTICS_BAR_DEPTH ? topY(depth + shift) : CONTENT_HEIGHT - depth);
        content->addChild(bar);
    }
}

// Each row gives its title, the title's size, its depth from the top, the right edge of its value
// and the value. The hero's title has an empty value, so it never wraps and yields no value label.
std::vector<Record::Row> Record::heroRows() const {
    DataManager* data = DataManager::getInstance();
    const float x = _visibleSize.width / 2 + 200;
    const std::string kai = _translate->getString("kai");
    return {{data->getHeroTitle(), HERO_TITLE_SIZE, 250, x, ""},
            {_translate->getString("devilKillNum"), ROW_SIZE, 290, x, data->getFormatDevilNum() + kai},
            {_translate->getString("prihelp"), ROW_SIZE, 330, x, data->getFormatPrincessNum() + kai}};
}

// The order is a contract with showRecord(), which picks the live labels by index: 0 for the
// total, 1 for the maximum and 5 for the stolen coins. A row inserted before one of these needs
// the indexes changed too.
std::vector<Record::Row> Record::statisticRows() const {
    DataManager* data = DataManager::getInstance();
    const float x = _visibleSize.width / 2 + 270;
    const std::string kai = _translate->getString("kai");
    auto title = [this](const char* key) { return _translate->getString(key); };
    return {{title("totalMoney"), ROW_SIZE, 440, x, Utils::coinText(data->getFormatTotalCoinNum())},
            {title("maxMoney"), ROW_SIZE, 480, x, Utils::coinText(data->getFormatMaxCoinNum())},
            {title("startDate"), ROW_SIZE, 520, x, data->getFormatStartGameDate()},
            {title("castleMoney"), ROW_SIZE, 560, x, Utils::coinText(data->getFormatCastleCoinNum())},
            {title("castleTap"), ROW_SIZE, 600, x, data->getFormatTotalTapNum() + kai},
            {title("stolenMoney"), ROW_SIZE, 640, x, Utils::coinText(data->getFormatRobbingCoin())}};
}

// Measures with a label that is never added to the screen, made by the same getLabel() call that
// addRow() draws with, so the measured and the drawn widths agree. No label counts as width 0.
float Record::textWidth(const std::string& text, int size) const {
    auto* label = _translate->getLabel(text, size);
    return label ? label->getContentSize().width : 0;
}

// Tells whether title, gap and value overrun the value's right edge. For an edge at 520, a title
// of 200 and a value of 150 need 50 + 200 + 24 + 150 = 424 and share a line; 300 and 200 need 574
// and wrap. An exact fit does not wrap.
bool Record::wraps(const Row& row) const {
    return !row.value.empty() &&
           TITLE_X + textWidth(row.title, row.titleSize) + VALUE_GAP + textWidth(row.value, ROW_SIZE) > row.x;
}

// The height to reserve for the rows' second lines. It asks the same wraps() as addRow(), so the
// reserved room matches the shifts made when the rows are drawn.
float Record::wrapRoom(const std::vector<Row>& rows) const {
    float room = 0;
    for (const Row& row : rows) {
        if (wraps(row)) {
            room += WRAP_STEP;
        }
    }
    return room;
}

engine::Label* Record::addRow(engine::Node* content, const Row& row) {
    // The shift holds only the wraps of earlier rows; this row's own wrap moves just the rows
    // after it.
    const float y = topY(row.depth + _rowShift);
    float titleEnd = TITLE_X;
    if (auto* titleLabel = _translate->getLabel(row.title, row.titleSize)) {
        titleLabel->setTextColor(WHITE);
        titleLabel->setAnchorPoint(engine::Vec2(0, 0));
        titleLabel->setPosition(_origin.x + TITLE_X, y);
        content->addChild(titleLabel);
        titleEnd += titleLabel->getContentSize().width;
    }
    if (row.value.empty()) {
        return nullptr;
    }
    auto* valueLabel = _translate->getLabel(row.value, ROW_SIZE);
    if (!valueLabel) {
        return nullptr;
    }
    valueLabel->setTextColor(WHITE);
    valueLabel->setAnchorPoint(engine::Vec2(1, 0));
    // Every value of a column keeps one size: one that does not fit beside its title goes to a line
    // of its own under it, and the rows below move down by that line.
    if (wraps(row)) {
        _rowShift += WRAP_STEP;
        valueLabel->setPosition(_origin.x + row.x, y - WRAP_STEP);
        // On its own line the value has no title beside it, so the width limit below counts from
        // the left margin.
        titleEnd = TITLE_X;
    } else {
        valueLabel->setPosition(_origin.x + row.x, y);
    }
    // A live amount that grows past its room while the screen is shown keeps its right edge and is
    // scaled into the room.
    valueLabel->setMaxWidth(row.x - titleEnd - VALUE_GAP);
    content->addChild(valueLabel);
    return valueLabel;
}

void Record::showHeroInfo(engine::Node* content) {
    for (const Row& row : heroRows()) {
        addRow(content, row);
    }
}

void Record::showRecord(engine::Node* content) {
    std::vector<engine::Label*> values;
    for (const Row& row : statisticRows()) {
        values.push_back(addRow(content, row));
    }
    // The indexes follow the order in statisticRows(). An entry may be null when its label could
    // not be made, which is why it is tested here and in update().
    _totalMoneyLabel = values[0];
    _maxMoneyLabel = values[1];
    _stolenMoneyLabel = values[5];
    // Found again by tag, as the statistics of the list.
    if (_totalMoneyLabel) {
        _totalMoneyLabel->setTag(TAG_TOTAL_MONEY);
        _totalMoneyLabel->setLocalZOrder(TAG_TOTAL_MONEY);
    }
    if (_maxMoneyLabel) {
        _maxMoneyLabel->setTag(TAG_MAX_MONEY);
        _maxMoneyLabel->setLocalZOrder(TAG_MAX_MONEY);
    }
}

void Record::showSns(engine::Node* content) {
    _shareButton = engine::ui::Button::create("share_android.png", "", "", engine::ui::TextureResType::PLIST);
    _shareButton->setPosition(_origin.x + _visibleSize.width / 2, CONTENT_HEIGHT - 710);
    _shareButton->addTouchEventListener([this](engine::Ref*, engine::ui::Button::TouchEventType type) {
        if (type != engine::ui::Button::TouchEventType::ENDED) {
            return;
        }
        // At most one share a second.
        _shareButton->setEnabled(false);
        engine::ui::Button* button = _shareButton;
        _shareButton->runAction(
            engine::Sequence::create(engine::DelayTime::create(SHARE_PAUSE_SECONDS),
                                     engine::CallFunc::create([button] { button->setEnabled(true); })));
        screenShot();
    });
    content->addChild(_shareButton);
}

void Record::showMedal(engine::Node* content) {
    DataManager* data = DataManager::getInstance();
    const int count = DataManager::getMedalNum();
    for (int i = 0; i < count; ++i) {
        // Six tiles to a row, filled from the left: medal 7 falls in column 1 of row 1, so it
        // stands at x = 25 + 100 = 125 from the origin and at depth 930 + 100 = 1030.
        const float x = _origin.x + MEDAL_X + MEDAL_STEP * static_cast<float>(i % MEDALS_PER_ROW);
        const float y = CONTENT_HEIGHT - (930 + MEDAL_STEP * static_cast<float>(i / MEDALS_PER_ROW));
        // Each medal gets an opening action, earned or not, so a tap here leads to the medal's
        // window and not to the locked answer.
        addMedalTile(content, MedalWindow::medalPicture(i), engine::Vec2(x, y),
                     [this, i] { showMedalWindow(i); });
    }
    if (auto* progress = _translate->getLabel(record_texts::progressText(data->getClearMedalNum(), count),
                                              PROGRESS_SIZE)) {
        progress->setTextColor(WHITE);
        progress->setAnchorPoint(engine::Vec2(0, 0));
        progress->setPosition(_origin.x + PROGRESS_X, CONTENT_HEIGHT - 800);
        content->addChild(progress);
    }

    // Earned counter-stop medals take the first slots, the rest stand as locked medals, so the
    // section never shows a gap or an empty band.
    int earned = 0;
    const bool has[] = {data->hasCounterStopMedal(), data->hasCounterStopMedal2()};
    for (int index = 0; index < 2; ++index) {
        if (has[index]) {
            // The index says which medal it is and the slot where it stands. If only the second is
            // earned, index 1 goes to slot 0, slot 1 is drawn locked and the progress counts 1 of
            // 2.
            showCounterStopMedal(content, index, earned);
            ++earned;
        }
    }
    for (int slot = earned; slot < 2; ++slot) {
        const engine::Vec2 corner(_origin.x + MEDAL_X + MEDAL_STEP * static_cast<float>(slot),
                                  CONTENT_HEIGHT - 1501);
        // Without an action to run, the tile gives the locked answer when tapped.
        addMedalTile(content, "rim_secret.png", corner, nullptr);
    }
    if (auto* progress = _translate->getLabel(record_texts::progressText(earned, 2), PROGRESS_SIZE)) {
        progress->setTextColor(WHITE);
        progress->setAnchorPoint(engine::Vec2(0, 0));
        progress->setPosition(_origin.x + PROGRESS_X, CONTENT_HEIGHT - 1400);
        content->addChild(progress);
    }
}

// The depth of 1501 is the same as for the locked tiles in showMedal(); the two must change
// together or the row no longer lines up.
void Record::showCounterStopMedal(engine::Node* content, int index, int slot) {
    const float x = _origin.x + MEDAL_X + MEDAL_STEP * static_cast<float>(slot);
    const float y = CONTENT_HEIGHT - 1501;
    addMedalTile(content, MedalWindow::COUNTER_STOP_PICTURE, engine::Vec2(x, y),
                 [this, index] { showCounterStopMedalWindow(index); });
}

// Draws the picture and lays a button over it at the same corner to take the tap. An empty action
// marks the tile as locked: the picture then gives the locked answer, and neither the button sound
// nor a window follows.
void Record::addMedalTile(engine::Node* content, const std::string& picture, const engine::Vec2& corner,
                          std::function<void()> open) {
    auto* sprite = engine::Sprite::createWithSpriteFrameName(picture);
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    sprite->setPosition(corner);
    content->addChild(sprite);

    auto* area = engine::ui::Button::create("92.png");
    area->setAnchorPoint(engine::Vec2(0, 0));
    area->setPosition(corner);
    // The action is moved into the entry, which keeps it for as long as the entry lives; it must
    // not be used in this method afterwards.
    _scrollView->addEntry(area, [sprite, open = std::move(open)] {
        if (!open) {
            locked_answer::give(sprite);
            return;
        }
        AudioManager::getInstance()->playSE("btn.mp3");
        open();
    });
    content->addChild(area);
}

void Record::showMedalWindow(int medal) {
    // The parent is the screen and not the list's content, so the window does not scroll with the
    // tiles.
    MedalWindow::showMedal(this, medal);
}

void Record::showCounterStopMedalWindow(int index) {
    MedalWindow::showCounterStopMedal(this, index);
}

void Record::showStory(engine::Node* content) {
    DataManager* data = DataManager::getInstance();
    const int count = DataManager::getStoryNum();
    int unlocked = 0;
    for (int i = 0; i < count; ++i) {
        int64_t date = data->getShowStoryDate(i);
        // A date of 0 means no unlock is recorded. Only then is checkStoryDate() asked, and a
        // chapter for which it also answers 0 is shown as locked.
        if (date == 0) {
            date = data->checkStoryDate(i);
        }
        // Chapters stand 50 apart, so chapter 2 is at depth 1710. CONTENT_HEIGHT does not follow
        // the number of chapters and has to cover the last one.
        const float y = CONTENT_HEIGHT - (1610 + 50 * static_cast<float>(i));
        auto* button = engine::ui::Button::create();
        button->setTitleFontName(_translate->getFontName());
        button->setTitleFontSize(STORY_SIZE);
        button->enableTitleOutline(BLACK, 1);
        if (date != 0) {
            button->setTitleText(Utils::intToDate(date) + " " + data->getStoryName(i));
            _scrollView->addEntry(button, [this, i] { playStory(i); });
            // The play mark in front of a chapter that can be played again.
            if (auto* mark = _translate->getLabel(PLAY_MARK, PLAY_MARK_SIZE)) {
                mark->setTextColor(PLAY_MARK_COLOUR);
                mark->enableOutline(BLACK, 1);
                mark->setAnchorPoint(engine::Vec2(1, 0));
                // Anchored at its right edge, the mark ends at 50 - 8 = 42 from the origin, just
                // left of the title, whatever its own width.
                mark->setPosition(_origin.x + TITLE_X - PLAY_MARK_GAP, y + PLAY_MARK_RISE);
                content->addChild(mark);
            }
            ++unlocked;
        } else {
            // Grey, thinly outlined: a locked chapter reads as not yet open, and a tap on it gives the
            // locked answer.
            button->setTitleText("?????????");
            button->setTitleColor(LOCKED_GREY);
            _scrollView->addEntry(button, [button] { locked_answer::give(button); });
        }
        button->setAnchorPoint(engine::Vec2(0, 0));
        button->setPosition(_origin.x + TITLE_X, y);
        content->addChild(button);
    }
    // Comes after the loop because the number of unlocked chapters is known only then.
    if (auto* progress = _translate->getLabel(record_texts::progressText(unlocked, count), PROGRESS_SIZE)) {
        progress->setTextColor(WHITE);
        progress->setAnchorPoint(engine::Vec2(0, 0));
        progress->setPosition(_origin.x + PROGRESS_X, CONTENT_HEIGHT - 1540);
        content->addChild(progress);
    }
}

// Plays the chapter over the whole screen, at the window tag. The file is loaded and the story
// attached to the screen before it starts; if no story can be made, the tap has no effect.
void Record::playStory(int chapter) {
    auto* story = Scenario::create();
    if (!story) {
        return;
    }
    story->loadFile(DataManager::getInstance()->getStoryFileName(chapter));
    addChild(story, TAG_WINDOW, TAG_WINDOW);
    story->start();
}

// The name is fixed, so each capture goes to the same path as the one before; onCaptured() relies
// on this when it clears the cached picture.
std::string Record::screenshotPath() {
    return record_texts::joinPath(NativeCodeLauncher::getExternalPath(), SCREENSHOT_NAME);
}

void Record::screenShot() {
    // The callback is a static function and touches no member of the screen, so it does not depend
    // on the screen still being there when the capture reports back.
    engine::Director::getInstance()->captureScreen(screenshotPath(), &Record::onCaptured);
}

void Record::onCaptured(bool succeeded, const std::string& path) {
    // A later capture to the same path must not be served the old picture.
    engine::render::TextureCache::getInstance().removeTextureForKey(path);
    if (!succeeded) {
        return;
    }
    const std::string text =
        record_texts::shareText(TranslateManager::getInstance()->getString("recordShareMsg"),
                                DataManager::getInstance()->getFormatTotalCoinNum());
    NativeCodeLauncher::openShareDialog(text, path, "", {});
}

void Record::shareReview() {
    NativeCodeLauncher::showReview(BuildSettings::getStoreId());
}

std::string Record::getShareFilename() const {
    char name[32];
    // The level is padded to two digits: 7 gives "castle/c07.jpg" and 12 gives "castle/c12.jpg".
    // The longest int still fits, with 8 + 11 + 4 characters and the terminator in 32 bytes.
    std::snprintf(name, sizeof name, "castle/c%02d.jpg", DataManager::getInstance()->getCastleLv());
    return engine::platform::FileService::getInstance().fullPathForFilename(name);
}
