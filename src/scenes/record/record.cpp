#include "scenes/record/record.h"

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
// The least room between a row's title and its value.
constexpr float VALUE_GAP = 16;
constexpr int MEDALS_PER_ROW = 6;
constexpr float MEDAL_STEP = 100;
constexpr float MEDAL_X = 25;
constexpr float SHARE_PAUSE_SECONDS = 1;

}  // namespace

engine::Scene* Record::createScene() {
    auto* scene = engine::Scene::create();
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
    showScrollView();
    scheduleUpdate();
    DataManager* data = DataManager::getInstance();
    if (data->getAdmobFlg()) {
        NativeCodeLauncher::showAdmobInterstitial();
    }
    return true;
}

void Record::beforeHeader() {
    MedalManager* medals = MedalManager::getInstance();
    medals->castleUpgrade();
    medals->openArea();
    medals->areaMonsterNum();
    medals->itemFullOpenedNum();
    medals->medalNum();
}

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
    auto* content =
        engine::LayerColor::create(engine::Color4B(166, 255, 166, 0), _visibleSize.width, CONTENT_HEIGHT);
    showInfoTitle(content);
    showHeroInfo(content);
    showRecord(content);
    showSns(content);
    showMedal(content);
    showStory(content);

    const float barHeight = _bar->getContentSize().height;
    _scrollView = engine::ui::ScrollView::create();
    _scrollView->setAnchorPoint(engine::Vec2(0, 0));
    _scrollView->setContentSize(engine::Size(_visibleSize.width, _visibleSize.height - barHeight));
    _scrollView->setInnerContainerSize(content->getContentSize());
    _scrollView->addChild(content, TAG_CONTENT, TAG_CONTENT);
    _scrollView->setBounceEnabled(true);
    _scrollView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    _scrollView->setPosition(0, barHeight + _origin.y);
    addChild(_scrollView, TAG_SCROLL_VIEW, TAG_SCROLL_VIEW);
}

void Record::showInfoTitle(engine::Node* content) {
    // The section bars go first, so that everything else draws over them.
    const std::pair<const char*, float> bars[] = {{"record_bar_info.png", 200},
                                                  {"record_bar_r.png", 400},
                                                  {"record_bar_m.png", 810},
                                                  {"record_bar_hm.png", 1410},
                                                  {"record_bar_s.png", 1550}};
    for (const auto& [name, depth] : bars) {
        auto* bar = engine::Sprite::createWithSpriteFrameName(name);
        bar->setAnchorPoint(engine::Vec2(0, 0));
        bar->setPosition(0, CONTENT_HEIGHT - depth);
        content->addChild(bar);
    }
}

engine::Label* Record::addRow(engine::Node* content, const std::string& title, int titleSize, float depth,
                              float x, const std::string& value) {
    const float y = CONTENT_HEIGHT - depth;
    float titleEnd = TITLE_X;
    if (auto* titleLabel = _translate->getLabel(title, titleSize)) {
        titleLabel->setTextColor(WHITE);
        titleLabel->setAnchorPoint(engine::Vec2(0, 0));
        titleLabel->setPosition(_origin.x + TITLE_X, y);
        content->addChild(titleLabel);
        titleEnd += titleLabel->getContentSize().width;
    }
    if (value.empty()) {
        return nullptr;
    }
    auto* valueLabel = _translate->getLabel(value, ROW_SIZE);
    if (valueLabel) {
        valueLabel->setTextColor(WHITE);
        valueLabel->setAnchorPoint(engine::Vec2(1, 0));
        valueLabel->setPosition(_origin.x + x, y);
        // A long amount keeps its right edge and shrinks into the room the title leaves; it is set
        // again every frame, and the label keeps fitting each new text.
        valueLabel->setMaxWidth(x - titleEnd - VALUE_GAP);
        content->addChild(valueLabel);
    }
    return valueLabel;
}

void Record::showHeroInfo(engine::Node* content) {
    DataManager* data = DataManager::getInstance();
    const float x = _visibleSize.width / 2 + 200;
    const std::string kai = _translate->getString("kai");
    addRow(content, data->getHeroTitle(), HERO_TITLE_SIZE, 250, x, "");
    addRow(content, _translate->getString("devilKillNum"), ROW_SIZE, 290, x, data->getFormatDevilNum() + kai);
    addRow(content, _translate->getString("prihelp"), ROW_SIZE, 330, x, data->getFormatPrincessNum() + kai);
}

void Record::showRecord(engine::Node* content) {
    DataManager* data = DataManager::getInstance();
    const float x = _visibleSize.width / 2 + 270;
    const std::string kai = _translate->getString("kai");
    auto title = [this](const char* key) { return _translate->getString(key); };
    _totalMoneyLabel = addRow(content, title("totalMoney"), ROW_SIZE, 440, x,
                              Utils::coinText(data->getFormatTotalCoinNum()));
    _maxMoneyLabel =
        addRow(content, title("maxMoney"), ROW_SIZE, 480, x, Utils::coinText(data->getFormatMaxCoinNum()));
    addRow(content, title("startDate"), ROW_SIZE, 520, x, data->getFormatStartGameDate());
    addRow(content, title("castleMoney"), ROW_SIZE, 560, x, Utils::coinText(data->getFormatCastleCoinNum()));
    addRow(content, title("castleTap"), ROW_SIZE, 600, x, data->getFormatTotalTapNum() + kai);
    _stolenMoneyLabel = addRow(content, title("stolenMoney"), ROW_SIZE, 640, x,
                               Utils::coinText(data->getFormatRobbingCoin()));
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

void Record::makeListEntry(engine::ui::Button* button, std::function<void()> action) {
    button->setTouchEnabled(true);
    button->setSwallowTouches(false);
    button->addTouchEventListener(
        [this, action = std::move(action)](engine::Ref*, engine::ui::Button::TouchEventType type) {
            const float y = _scrollView ? _scrollView->getInnerContainerPosition().y : 0;
            if (type == engine::ui::Button::TouchEventType::BEGAN) {
                _touchBeganOffset = y;
            } else if (type == engine::ui::Button::TouchEventType::ENDED) {
                const float moved = _touchBeganOffset - y;
                if (-TAP_SLOP < moved && moved < TAP_SLOP) {
                    action();
                }
            }
        });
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
        const float x = _origin.x + MEDAL_X + MEDAL_STEP * static_cast<float>(i % MEDALS_PER_ROW);
        const float y = CONTENT_HEIGHT - (930 + MEDAL_STEP * static_cast<float>(i / MEDALS_PER_ROW));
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

    int earned = 0;
    if (data->hasCounterStopMedal()) {
        showCounterStopMedal(content, 0);
        ++earned;
    }
    if (data->hasCounterStopMedal2()) {
        showCounterStopMedal(content, 1);
        ++earned;
    }
    if (auto* progress = _translate->getLabel(record_texts::progressText(earned, 2), PROGRESS_SIZE)) {
        progress->setTextColor(WHITE);
        progress->setAnchorPoint(engine::Vec2(0, 0));
        progress->setPosition(_origin.x + PROGRESS_X, CONTENT_HEIGHT - 1400);
        content->addChild(progress);
    }
}

void Record::showCounterStopMedal(engine::Node* content, int index) {
    const float x = _origin.x + MEDAL_X + MEDAL_STEP * static_cast<float>(index);
    const float y = CONTENT_HEIGHT - 1501;
    addMedalTile(content, MedalWindow::COUNTER_STOP_PICTURE, engine::Vec2(x, y),
                 [this, index] { showCounterStopMedalWindow(index); });
}

void Record::addMedalTile(engine::Node* content, const std::string& picture, const engine::Vec2& corner,
                          std::function<void()> open) {
    auto* sprite = engine::Sprite::createWithSpriteFrameName(picture);
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    sprite->setPosition(corner);
    content->addChild(sprite);

    auto* area = engine::ui::Button::create("92.png");
    area->setAnchorPoint(engine::Vec2(0, 0));
    area->setPosition(corner);
    makeListEntry(area, [open = std::move(open)] {
        AudioManager::getInstance()->playSE("btn.mp3");
        open();
    });
    content->addChild(area);
}

void Record::showMedalWindow(int medal) {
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
        if (date == 0) {
            date = data->checkStoryDate(i);
        }
        engine::Node* row = nullptr;
        if (date != 0) {
            auto* button = engine::ui::Button::create();
            button->setTitleFontName(_translate->getFontName());
            button->setTitleFontSize(STORY_SIZE);
            button->setTitleText(Utils::intToDate(date) + " " + data->getStoryName(i));
            button->enableTitleOutline(BLACK, 1);
            makeListEntry(button, [this, i] { playStory(i); });
            row = button;
            ++unlocked;
        } else {
            auto* label = _translate->getLabel("?????????", STORY_SIZE);
            if (!label) {
                continue;
            }
            label->setTextColor(WHITE);
            label->enableOutline(BLACK, 5);
            row = label;
        }
        row->setAnchorPoint(engine::Vec2(0, 0));
        row->setPosition(_origin.x + TITLE_X, CONTENT_HEIGHT - (1610 + 50 * static_cast<float>(i)));
        content->addChild(row);
    }
    if (auto* progress = _translate->getLabel(record_texts::progressText(unlocked, count), PROGRESS_SIZE)) {
        progress->setTextColor(WHITE);
        progress->setAnchorPoint(engine::Vec2(0, 0));
        progress->setPosition(_origin.x + PROGRESS_X, CONTENT_HEIGHT - 1540);
        content->addChild(progress);
    }
}

void Record::playStory(int chapter) {
    auto* story = Scenario::create();
    if (!story) {
        return;
    }
    story->loadFile(DataManager::getInstance()->getStoryFileName(chapter));
    addChild(story, TAG_WINDOW, TAG_WINDOW);
    story->start();
}

std::string Record::screenshotPath() {
    return record_texts::joinPath(NativeCodeLauncher::getExternalPath(), SCREENSHOT_NAME);
}

void Record::screenShot() {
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
    std::snprintf(name, sizeof name, "castle/c%02d.jpg", DataManager::getInstance()->getCastleLv());
    return engine::platform::FileService::getInstance().fullPathForFilename(name);
}
