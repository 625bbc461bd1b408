#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../text_layout.h"
#include "../windows/windows_fixture.h"
#include "castle_world.h"
#include "characters/visitor.h"
#include "engine/nodes/menu_item.h"
#include "engine/nodes/scale9_sprite.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/ui/scroll_view.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "scenes/common/header.h"
#include "scenes/common/modal.h"
#include "scenes/game/game.h"
#include "scenes/game/windows/welcome_back_window.h"
#include "scenes/record/record.h"
#include "scenes/record/windows/medal_window.h"
#include "scenes/setting/select_language.h"
#include "scenes/setting/setting.h"
#include "scenes/shop/shop.h"
#include "services/platform_host.h"
#include "services/translate_manager.h"
#include "story/scenario.h"

namespace castle_test {
namespace {

using text_layout::collectTexts;
using text_layout::layoutFaults;
using text_layout::PlacedText;

// Coin amounts from a first start to the counter stop.
const uint64_t AMOUNTS[] = {0, 15000, 12381134, 98765434218ull, UINT64_MAX};

// Monsters per area of a player holding `coins`: richer players own more areas, and at the counter
// stop every area holds the most a save keeps, so every income is as long as it can be.
std::vector<int> monstersFor(uint64_t coins) {
    if (coins == 0) {
        return std::vector<int>(DataManager::AREA_COUNT, 0);
    }
    if (coins < 100000) {
        return {12, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    }
    if (coins < 100000000) {
        return {40, 30, 20, 12, 6, 3, 1, 0, 0, 0, 0, 0};
    }
    if (coins < 1000000000000ull) {
        return {120, 100, 80, 60, 40, 30, 20, 12, 6, 3, 1, 0};
    }
    return std::vector<int>(DataManager::AREA_COUNT, INT32_MAX);
}

class TextFitTest : public CastleTest {
  public:
    void SetUp() override {
        CastleTest::SetUp();
        host.videoReady = true;
        PlatformHost::setInstance(&host);
    }
    void TearDown() override {
        // The shop's rows use a shield and run the boosts: the next tests start with none.
        endFever();
        loadState({{"_useShieldNum", 0}});
        PlatformHost::setInstance(nullptr);
        CastleTest::TearDown();
    }

    // A castle screen for a player holding `coins`, in `language`, with a princess whose visit ends
    // a second from now.
    void enterAt(uint64_t coins, int language) {
        Fields fields{{"_coinNum", std::to_string(coins)},
                      {"_languageType", language},
                      {"_nextPrincessTime", CastleWorld::clock().now() - 4 * 3600 + 1}};
        const std::vector<int> monsters = monstersFor(coins);
        for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
            fields["_areaNum" + std::to_string(area)] = monsters[area];
            fields["_areaUnLock" + std::to_string(area)] = monsters[area] > 0 ? 101 : 0;
        }
        heldCoins = coins;
        castleFields = fields;
        loadState(fields);
        TranslateManager::getInstance()->load();
        TranslateManager::getInstance()->loadImg();
        engine::Scene* scene = Game::createScene();
        director->runWithScene(scene);
        director->step(0);
        game = static_cast<Game*>(scene->getChildren().front());
    }
    engine::Rect screen() const {
        return engine::Rect(director->getVisibleOrigin(), director->getVisibleSize());
    }
    std::vector<PlacedText> textsOf(int tag) const {
        std::vector<PlacedText> texts;
        for (const engine::Node* child : game->getChildren()) {
            if (child->getTag() == tag) {
                text_layout::collectTexts(child, texts);
            }
        }
        return texts;
    }

    // The header after a 20-tap combo: its amounts, the combo's count and comment, and each floating
    // tap value at the top of its rise against the header (the values may cross one another).
    std::vector<std::string> castleFaults() {
        run(0.1);
        size_t mostValues = 0;
        for (int i = 0; i < Game::COMBO_BONUS_EVERY; ++i) {
            tapCastle();
            run(i + 1 == Game::COMBO_BONUS_EVERY ? 0.45 : 0.05);
            mostValues = std::max(mostValues, textsOf(Game::TAG_TAP_POINT).size());
        }
        std::vector<PlacedText> texts = textsOf(Game::TAG_HEADER);
        const size_t headerTexts = texts.size();
        std::vector<PlacedText> combo = textsOf(Game::TAG_COMBO);
        texts.insert(texts.end(), combo.begin(), combo.end());
        std::vector<std::string> faults = layoutFaults(texts, screen());
        const std::vector<PlacedText> values = textsOf(Game::TAG_TAP_POINT);
        if (values.empty()) {
            faults.push_back("no tap value shown");
        }
        // Quick taps show one value at a time, never a stack of outlined copies.
        if (mostValues > 1) {
            faults.push_back(std::to_string(mostValues) + " tap values stacked");
        }
        for (const PlacedText& value : values) {
            std::vector<PlacedText> against(texts.begin(), texts.begin() + static_cast<long>(headerTexts));
            against.push_back(value);
            for (const std::string& fault : layoutFaults(against, screen())) {
                faults.push_back("tap value: " + fault);
            }
            // The combo's count, caption and bonus ribbon are drawn over the value.
            for (const std::string& fault :
                 marksOver({value}, marksOf(game->getChildByTag(Game::TAG_COMBO)))) {
                faults.push_back("tap value: " + fault);
            }
        }
        return faults;
    }

    // The pictures (not texts) directly under `parent`, as the boxes they cover on the screen.
    static std::vector<engine::Rect> marksOf(const engine::Node* parent) {
        std::vector<engine::Rect> marks;
        if (!parent) {
            return marks;
        }
        for (const engine::Node* child : parent->getChildren()) {
            if (dynamic_cast<const engine::Sprite*>(child) && child->isVisible()) {
                const engine::Size size = child->getContentSize();
                marks.push_back(child->getNodeToWorldTransform().applyToRect(
                    engine::Rect(0, 0, size.width, size.height)));
            }
        }
        return marks;
    }
    // Every text that a mark covers by more than a point each way.
    static std::vector<std::string> marksOver(const std::vector<PlacedText>& texts,
                                              const std::vector<engine::Rect>& marks) {
        std::vector<std::string> faults;
        for (const PlacedText& text : texts) {
            for (const engine::Rect& mark : marks) {
                const float across = std::min(text.box.getMaxX(), mark.getMaxX()) -
                                     std::max(text.box.getMinX(), mark.getMinX());
                const float up = std::min(text.box.getMaxY(), mark.getMaxY()) -
                                 std::max(text.box.getMinY(), mark.getMinY());
                if (across > 1 && up > 1) {
                    faults.push_back(text_layout::describe(text) + " lies under a mark");
                }
            }
        }
        return faults;
    }

    // Each area row's name, income and count, within the row and the screen's width.
    std::vector<std::string> rowFaults() {
        run(0.1);
        auto* scroll = static_cast<engine::ui::ScrollView*>(game->getChildByTag(Game::TAG_AREA_SCROLL));
        engine::Node* list = scroll->getChildByTag(Game::TAG_AREA_LIST);
        // The list scrolls, so its texts are checked against the screen's width and the list's height.
        std::vector<PlacedText> texts;
        for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
            for (int tag : {Game::TAG_AREA_NAME, Game::TAG_AREA_INCOME, Game::TAG_AREA_COUNT}) {
                text_layout::collectTexts(list->getChildByTag(tag + area), texts);
            }
        }
        const engine::Vec2 corner = list->convertToWorldSpace(engine::Vec2());
        std::vector<std::string> faults = layoutFaults(
            texts, engine::Rect(screen().getMinX(), corner.y, screen().size.width, Game::LIST_HEIGHT));
        // The monster counts form one column of one size, whatever their digits.
        float countHeight = 0;
        for (const PlacedText& text : texts) {
            if (text.label->getKind() != engine::Label::Kind::CharMap) {
                continue;
            }
            if (countHeight == 0) {
                countHeight = text.box.size.height;
            } else if (std::abs(text.box.size.height - countHeight) > 0.5f) {
                faults.push_back(text_layout::describe(text) + " is not as high as the first count (" +
                                 std::to_string(countHeight) + ")");
            }
        }
        return faults;
    }

    // The window of the first area and of the first one still closed, once it has popped up.
    std::vector<std::string> areaWindowFaults() {
        std::vector<std::string> faults;
        int closed = 0;
        while (closed < DataManager::AREA_COUNT - 1 && data->getAreaNum(closed) > 0) {
            ++closed;
        }
        const engine::Vec2 centre(screen().getMidX(), screen().getMidY());
        const engine::Rect button(centre.x - 140, centre.y - 245, 280, 90);
        for (int area : {0, closed}) {
            game->showAreaWindow(area);
            run(0.6);
            const std::vector<PlacedText> texts = textsOf(Game::TAG_WINDOW);
            // The count line sits 40 above the price's baseline while a 32-point line box is up to 47
            // high: their boxes share LINE_BOX_SLACK. Every text stays inside the frame.
            std::vector<std::string> found =
                windowFaults(game->getChildByTag(Game::TAG_WINDOW), LINE_BOX_SLACK);
            for (const PlacedText& text : texts) {
                if (text.box.intersectsRect(button)) {
                    found.push_back(text_layout::describe(text) + " reaches into the action button");
                }
            }
            for (const std::string& fault : found) {
                faults.push_back("area " + std::to_string(area) + ": " + fault);
            }
            game->removeChildByTag(Game::TAG_WINDOW);
        }
        return faults;
    }

    // A cut-in's text, on the screen and clear of the portrait at the right end of its band.
    std::vector<std::string> cutInFaults(const char* which) {
        std::vector<std::string> faults;
        const engine::Node* cutIn = nullptr;
        for (const engine::Node* child : game->getChildren()) {
            if (child->getTag() == Visitor::TAG && !dynamic_cast<const Visitor*>(child)) {
                cutIn = child;
            }
        }
        if (!cutIn) {
            return {std::string("no ") + which + " cut-in"};
        }
        const std::vector<PlacedText> texts = collectTexts(cutIn);
        faults = layoutFaults(texts, screen());
        if (texts.empty()) {
            faults.push_back(std::string("no text on the ") + which + " cut-in");
        }
        const float portraitLeft = cutIn->convertToWorldSpace(engine::Vec2(PORTRAIT_LEFT, 0)).x;
        const float bandBottom = cutIn->convertToWorldSpace(engine::Vec2(0, BAND_BOTTOM)).y;
        const float bandTop = cutIn->convertToWorldSpace(engine::Vec2(0, BAND_TOP)).y;
        for (const PlacedText& text : texts) {
            const std::string what = which + (": " + text_layout::describe(text));
            if (text.box.getMaxX() > portraitLeft) {
                faults.push_back(what + " covers the portrait");
            }
            if (text.box.getMinY() < bandBottom + BAND_MARGIN || text.box.getMaxY() > bandTop - BAND_MARGIN) {
                faults.push_back(what + " reaches the band's edge");
            }
            if (std::abs(text.box.getMidY() - (bandBottom + bandTop) / 2) > BAND_MARGIN) {
                faults.push_back(what + " is not centred on the band");
            }
            const float shown = text.label->getFontSize() * text.label->getFitScale();
            if (shown < MIN_CUT_IN_SIZE) {
                faults.push_back(what + " reads at " + std::to_string(shown) + " points");
            }
            // An amount is never broken across lines: no line starts inside a number.
            const std::string& lines = text.label->getString();
            for (size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 1)) {
                const char next = at + 1 < lines.size() ? lines[at + 1] : ' ';
                if (next == ',' || (next >= '0' && next <= '9')) {
                    faults.push_back(what + " breaks a number");
                }
            }
        }
        return faults;
    }
    bool hasCutIn() const {
        for (const engine::Node* child : game->getChildren()) {
            if (child->getTag() == Visitor::TAG && !dynamic_cast<const Visitor*>(child)) {
                return true;
            }
        }
        return false;
    }
    // Runs until a cut-in is made (at most `seconds`), then to the middle of the second it stands
    // still: it waits 1 s, slides in for 0.3 s and stays 1 s before it slides out.
    void runToTheShownCutIn(double seconds) {
        for (int frame = 0; frame < seconds * 60 && !hasCutIn(); ++frame) {
            run(1.0 / 60);
        }
        run(1.8);
    }
    std::vector<std::string> princessCutInFaults() {
        // Her visit ends a second from now and she fades out in 1 s before the cut-in comes.
        runToTheShownCutIn(4);
        return cutInFaults("robbery");
    }
    std::vector<std::string> devilCutInFaults() {
        data->setDevilFlg(true);
        run(0.1);
        auto* devil = dynamic_cast<Visitor*>(game->getChildByTag(Visitor::TAG));
        if (!devil) {
            return {"no devil"};
        }
        devil->tap();
        runToTheShownCutIn(2);
        return cutInFaults("reward");
    }

    std::vector<std::string> loginBonusFaults() {
        game->showLoginBonusWindow();
        run(0.6);
        return layoutFaults(textsOf(Modal::TAG), screen());
    }

    // Where the portrait's ring (and the marks beside it) begins in a cut-in's picture, where its
    // coloured band runs (from the picture's bottom), how far a text keeps from the band's edges and
    // the least size it may be drawn at.
    static constexpr float PORTRAIT_LEFT = 400;
    static constexpr float BAND_BOTTOM = 30;
    static constexpr float BAND_TOP = 170;
    static constexpr float BAND_MARGIN = 4;
    static constexpr float MIN_CUT_IN_SIZE = 20;
    // How much the boxes of two lines set closer than their font's line height may share: the
    // line box reaches above and below the glyphs, so lines this close still do not touch.
    static constexpr float LINE_BOX_SLACK = 8;

    // The state of the castle screen's player with every lifetime count at the amount too (the
    // smaller counts at most what a save keeps), then runs the screen `createScene` makes, built on
    // that state; answers its layer.
    template <typename T>
    T* openScreen(engine::Scene* (*createScene)(), const Fields& more = {}) {
        const std::string amount = std::to_string(heldCoins);
        const int count = static_cast<int>(std::min<uint64_t>(heldCoins, INT32_MAX));
        Fields fields = castleFields;
        for (const char* key :
             {"_totalCoinNum", "_maxCoinNum", "_castleCoinNum", "_robbingCoin", "_totalTapNum"}) {
            fields[key] = amount;
        }
        for (const char* key : {"_devilNum", "_princessNum", "_feverPoint", "_shieldNum"}) {
            fields[key] = count;
        }
        for (const auto& [key, value] : more) {
            fields[key] = value;
        }
        loadState(fields);
        engine::Scene* scene = createScene();
        director->runWithScene(scene);
        director->step(0);
        run(0.3);
        return dynamic_cast<T*>(scene->getChildren().front());
    }

    // The header of a screen, on the screen.
    std::vector<std::string> headerFaults(const engine::Node* screenLayer) const {
        const engine::Node* header = screenLayer->getChildByTag(Header::TAG);
        if (!header) {
            return {"no header"};
        }
        return layoutFaults(header, screen());
    }
    // The texts of a scrolling list's content, within the screen's width and the content's height.
    // Rows sit closer than a zh-tw line box is high (32 points with an outline: 57 high, rows 50
    // apart), so neighbouring rows' boxes may share LINE_BOX_SLACK; their glyphs do not touch.
    std::vector<std::string> listFaults(const engine::Node* content) const {
        if (!content) {
            return {"no list"};
        }
        const engine::Vec2 corner = content->convertToWorldSpace(engine::Vec2());
        return layoutFaults(
            content,
            engine::Rect(screen().getMinX(), corner.y, screen().size.width, content->getContentSize().height),
            LINE_BOX_SLACK);
    }
    // An open window's texts: apart, on the screen and inside the window's frame.
    std::vector<std::string> windowFaults(const engine::Node* window, float slack = 0.5f) const {
        if (!window) {
            return {"no window"};
        }
        const std::vector<PlacedText> texts = collectTexts(window);
        std::vector<std::string> faults = layoutFaults(texts, screen(), slack);
        if (texts.empty()) {
            faults.push_back("no text in the window");
        }
        const engine::Node* frame = findFrame(window);
        if (!frame) {
            faults.push_back("no frame");
            return faults;
        }
        const engine::Size size = frame->getContentSize();
        const engine::Rect inside =
            frame->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
        for (const PlacedText& text : texts) {
            if (!inside.containsPoint(text.box.origin) ||
                !inside.containsPoint(engine::Vec2(text.box.getMaxX(), text.box.getMaxY()))) {
                faults.push_back(text_layout::describe(text) + " leaves the frame");
            }
        }
        for (const std::string& fault : markFaults(window, texts)) {
            faults.push_back(fault);
        }
        return faults;
    }
    // Marks over texts: a picture of the window (a padlock, a stamp, an icon) drawn over one of its
    // labels or over a button, whose label is part of its picture. The frame and the buttons' own
    // pictures are not marks.
    static engine::Rect worldBox(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
    }
    static void collectMarks(const engine::Node* node, std::vector<engine::Rect>& marks,
                             std::vector<engine::Rect>& buttons) {
        if (!node->isVisible() || dynamic_cast<const engine::Scale9Sprite*>(node)) {
            return;
        }
        if (dynamic_cast<const engine::MenuItem*>(node)) {
            // An unseen row has no label to cover.
            if (node->getDisplayedOpacity() > 0 && !node->getChildren().empty() &&
                node->getChildren().front()->getDisplayedOpacity() > 0) {
                buttons.push_back(worldBox(node));
            }
            return;
        }
        if (dynamic_cast<const engine::Sprite*>(node) && !dynamic_cast<const engine::Label*>(node) &&
            node->getDisplayedOpacity() > 0) {
            // Backdrops and dividers are wider than any mark.
            const engine::Rect box = worldBox(node);
            if (box.size.width <= MARK_SIZE && box.size.height <= MARK_SIZE) {
                marks.push_back(box);
            }
        }
        for (const engine::Node* child : node->getChildren()) {
            collectMarks(child, marks, buttons);
        }
    }
    static std::vector<std::string> markFaults(const engine::Node* window,
                                               const std::vector<PlacedText>& texts) {
        std::vector<engine::Rect> marks;
        std::vector<engine::Rect> buttons;
        collectMarks(window, marks, buttons);
        auto covers = [](const engine::Rect& a, const engine::Rect& b) {
            const float across = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
            const float up = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
            return across > MARK_SLACK && up > MARK_SLACK;
        };
        auto at = [](const engine::Rect& r) {
            return "a mark at (" + std::to_string(r.getMinX()) + ", " + std::to_string(r.getMinY()) + ")-(" +
                   std::to_string(r.getMaxX()) + ", " + std::to_string(r.getMaxY()) + ")";
        };
        std::vector<std::string> faults;
        for (const engine::Rect& mark : marks) {
            for (const PlacedText& text : texts) {
                if (covers(mark, text.box)) {
                    faults.push_back(at(mark) + " covers " + text_layout::describe(text));
                }
            }
            for (const engine::Rect& button : buttons) {
                if (covers(mark, button)) {
                    faults.push_back(at(mark) + " covers a button's label");
                }
            }
        }
        return faults;
    }
    static constexpr float MARK_SLACK = 4;
    static constexpr float MARK_SIZE = 300;
    // A section bar spans the list's width.
    static constexpr float BAR_WIDTH = 600;

    // A scrolling list drawn no higher than the bottom of the header's band.
    std::vector<std::string> underHeaderFaults(const engine::Node* screenLayer,
                                               const engine::Node* list) const {
        const engine::Node* header = screenLayer->getChildByTag(Header::TAG);
        if (!header || !list) {
            return {"no header or no list"};
        }
        const float headerBottom = header->convertToWorldSpace(engine::Vec2()).y;
        const float listTop = list->convertToWorldSpace(engine::Vec2(0, list->getContentSize().height)).y;
        if (listTop > headerBottom + 0.5f) {
            return {"the list reaches " + std::to_string(listTop - headerBottom) + " units under the header"};
        }
        return {};
    }
    static const engine::Node* findFrame(const engine::Node* node) {
        if (dynamic_cast<const engine::Scale9Sprite*>(node)) {
            return node;
        }
        for (const engine::Node* child : node->getChildren()) {
            if (const engine::Node* frame = findFrame(child)) {
                return frame;
            }
        }
        return nullptr;
    }
    // Opens a window by `open`, checks it once it has popped up and removes it.
    void checkWindow(engine::Node* parent, int tag, const std::string& what,
                     const std::function<void()>& open, std::vector<std::string>& faults,
                     float slack = 0.5f) {
        open();
        run(0.3);
        engine::Node* window = parent->getChildByTag(tag);
        for (const std::string& fault : windowFaults(window, slack)) {
            faults.push_back(what + ": " + fault);
        }
        if (window) {
            window->removeFromParent();
        }
    }

    // The boost cards' counts and states, each on its card (130 units square, its bottom 385 down
    // the list from its top).
    static std::vector<std::string> boostCardFaults(const engine::Node* content, const engine::Vec2& origin) {
        const std::pair<int, float> onCards[] = {{Shop::TAG_FEVER_COUNT, 320},
                                                 {Shop::TAG_FEVER_STATUS, 320},
                                                 {Shop::TAG_SHIELD_COUNT, 175},
                                                 {Shop::TAG_SHIELD_STATUS, 175},
                                                 {Shop::TAG_SHARE_STATUS, 30}};
        std::vector<std::string> faults;
        for (const auto& [tag, cardX] : onCards) {
            const engine::Node* label = content->getChildByTag(tag);
            if (!label) {
                faults.push_back("no label " + std::to_string(tag));
                continue;
            }
            const std::vector<PlacedText> texts = collectTexts(label);
            const engine::Rect card = content->getNodeToWorldTransform().applyToRect(
                engine::Rect(origin.x + cardX, Shop::LIST_HEIGHT - 385, 130, 130));
            for (const PlacedText& text : texts) {
                if (!card.containsPoint(text.box.origin) ||
                    !card.containsPoint(engine::Vec2(text.box.getMaxX(), text.box.getMaxY()))) {
                    faults.push_back(text_layout::describe(text) + " leaves its card");
                }
            }
        }
        return faults;
    }

    // The shop's list with the boosts idle and then running, and its header.
    std::vector<std::string> shopListFaults() {
        endFever();
        auto* shop = openScreen<Shop>(Shop::createScene, {{"_snsFeverTime", 0}, {"_useShieldNum", 0}});
        std::vector<std::string> faults = headerFaults(shop);
        for (const std::string& fault : underHeaderFaults(shop, shop->getList())) {
            faults.push_back(fault);
        }
        std::vector<std::string> idle = listFaults(shop->getContent());
        for (const std::string& fault : boostCardFaults(shop->getContent(), director->getVisibleOrigin())) {
            idle.push_back(fault);
        }
        for (const std::string& fault : idle) {
            faults.push_back("idle: " + fault);
        }
        data->startFeverTime();
        data->startShield();
        data->startSnsFever();
        shop->showFeverLabel();
        shop->showShieldLabel();
        shop->showSnsFeverLabel();
        shop->setFeverCount();
        shop->setShieldCount();
        run(0.2);
        std::vector<std::string> running = listFaults(shop->getContent());
        for (const std::string& fault : boostCardFaults(shop->getContent(), director->getVisibleOrigin())) {
            running.push_back(fault);
        }
        for (const std::string& fault : running) {
            faults.push_back("running: " + fault);
        }
        return faults;
    }

    // Every shop window: each castle, each monster item locked, to summon and summoned, the boosts and
    // the share window with the video ready, not ready and counting down.
    std::vector<std::string> shopWindowFaults() {
        Fields bought;
        for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
            // The first item of each area bought, so that its window is the summoned one.
            bought["_areaUnLock" + std::to_string(area)] = 1;
        }
        bought["_snsFeverTime"] = 0;
        auto* shop = openScreen<Shop>(Shop::createScene, bought);
        std::vector<std::string> faults;
        auto check = [&](const std::string& what, const std::function<void()>& open) {
            checkWindow(shop, Shop::TAG_WINDOW, what, open, faults);
        };
        for (int castle = 0; castle < Shop::CASTLE_COUNT; ++castle) {
            check("castle " + std::to_string(castle), [shop, castle] { shop->touchCastle(castle); });
        }
        for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
            for (int item = 0; item < DataManager::ITEM_COUNT; ++item) {
                const std::string which = std::to_string(area) + "/" + std::to_string(item);
                check("locked item " + which, [shop, area, item] { shop->touchLockMonster(area, item); });
                check("item " + which, [shop, area, item] { shop->touchMonster(area, item); });
            }
        }
        check("fever", [shop] { shop->showFeverWindow(); });
        check("shield", [shop] { shop->showShieldWindow(); });
        for (bool ready : {true, false}) {
            host.videoReady = ready;
            check(ready ? "share" : "share, no video", [shop] { shop->showMovieWindow(); });
        }
        data->startSnsFever();
        check("share countdown", [shop] { shop->showMovieWindow(); });
        return faults;
    }

    // The records list (the hero, the statistics, the medals and the stories) and its header.
    std::vector<std::string> recordListFaults() {
        Fields everything{{"_counterStopMedal", true}, {"_counterStopMedal2", true}};
        auto* record = openScreen<Record>(Record::createScene, everything);
        std::vector<std::string> faults = headerFaults(record);
        for (const std::string& fault : underHeaderFaults(record, record->getScrollView())) {
            faults.push_back(fault);
        }
        const engine::Node* content = record->getScrollView()->getContent();
        for (const std::string& fault : listFaults(content)) {
            faults.push_back(fault);
        }
        // No row runs onto a section's bar (whose title is in its picture); only the progress counts
        // are set on their bars.
        for (const engine::Node* child : content->getChildren()) {
            if (!dynamic_cast<const engine::Sprite*>(child) || child->getContentSize().width < BAR_WIDTH) {
                continue;
            }
            const engine::Rect bar = worldBox(child);
            for (const PlacedText& text : collectTexts(content)) {
                const float across =
                    std::min(bar.getMaxX(), text.box.getMaxX()) - std::max(bar.getMinX(), text.box.getMinX());
                const float up =
                    std::min(bar.getMaxY(), text.box.getMaxY()) - std::max(bar.getMinY(), text.box.getMinY());
                if (across > MARK_SLACK && up > MARK_SLACK &&
                    text.label->getString().find('%') == std::string::npos) {
                    faults.push_back(text_layout::describe(text) + " runs onto a section bar");
                }
            }
        }
        // The values right-aligned in one column are drawn at one size.
        const float origin = director->getVisibleOrigin().x;
        const float half = director->getVisibleSize().width / 2;
        for (float column : {half + 200, half + 270}) {
            std::vector<PlacedText> values;
            for (const PlacedText& text : collectTexts(content)) {
                const float right = content->convertToNodeSpace(engine::Vec2(text.box.getMaxX(), 0)).x;
                if (std::abs(right - (origin + column)) < 1) {
                    values.push_back(text);
                }
            }
            for (const PlacedText& value : values) {
                if (std::abs(value.box.size.height - values.front().box.size.height) > 0.5f) {
                    faults.push_back(text_layout::describe(value) + " is not the size of " +
                                     text_layout::describe(values.front()) + " in its column");
                }
            }
        }
        return faults;
    }

    // The window of every medal and of both counter-stop medals.
    std::vector<std::string> medalWindowFaults() {
        auto* record = openScreen<Record>(Record::createScene);
        std::vector<std::string> faults;
        for (int medal = 0; medal < DataManager::getMedalNum(); ++medal) {
            checkWindow(
                record, Record::TAG_WINDOW, "medal " + std::to_string(medal),
                [record, medal] { record->showMedalWindow(medal); }, faults);
        }
        for (int index : {0, 1}) {
            checkWindow(
                record, Record::TAG_WINDOW, "counter-stop medal " + std::to_string(index),
                [record, index] { record->showCounterStopMedalWindow(index); }, faults);
        }
        return faults;
    }

    // Every step of every story chapter played from the records: the newest balloon's text inside
    // its balloon and on the screen.
    std::vector<std::string> storyFaults() {
        auto* record = openScreen<Record>(Record::createScene);
        std::vector<std::string> faults;
        for (int chapter = 0; chapter < DataManager::getStoryNum(); ++chapter) {
            record->playStory(chapter);
            auto* story = dynamic_cast<Scenario*>(record->getChildByTag(Record::TAG_WINDOW));
            if (!story) {
                faults.push_back("chapter " + std::to_string(chapter) + " does not play");
                continue;
            }
            run(0.6);
            for (size_t step = 0; !story->isClosing() && step < 200; ++step) {
                if (!story->getBalloons().empty()) {
                    const engine::Node* balloon = story->getBalloons().back().get();
                    const engine::Size size = balloon->getContentSize();
                    const engine::Rect inside = balloon->getNodeToWorldTransform().applyToRect(
                        engine::Rect(0, 0, size.width, size.height));
                    for (const PlacedText& text : collectTexts(balloon)) {
                        if (!inside.containsPoint(text.box.origin) ||
                            !inside.containsPoint(engine::Vec2(text.box.getMaxX(), text.box.getMaxY())) ||
                            !screen().containsPoint(text.box.origin) ||
                            !screen().containsPoint(engine::Vec2(text.box.getMaxX(), text.box.getMaxY()))) {
                            faults.push_back("chapter " + std::to_string(chapter) + ": " +
                                             text_layout::describe(text) + " leaves its balloon");
                        }
                    }
                }
                story->start();
                run(0.3);
            }
            if (story->getBalloons().empty()) {
                faults.push_back("chapter " + std::to_string(chapter) + " showed no balloon");
            }
            run(0.6);
            record->removeChildByTag(Record::TAG_WINDOW);
        }
        return faults;
    }

    // The settings screen and the language selection.
    std::vector<std::string> settingFaults() {
        std::vector<std::string> faults = layoutFaults(openScreen<Setting>(Setting::createScene), screen());
        auto* languages = openScreen<SelectLanguage>(SelectLanguage::createScene);
        for (const std::string& fault : windowFaults(languages)) {
            faults.push_back("language selection: " + fault);
        }
        return faults;
    }

    // The welcome-back panel after years away with the amount earned and stolen, a shield holding
    // and none, and the save-restored panel.
    std::vector<std::string> welcomeBackFaults() {
        std::vector<std::string> faults;
        constexpr int64_t YEARS_AWAY = 20LL * 365 * 24 * 3600 + 59 * 60;
        for (int shields : {0, INT32_MAX}) {
            DataManager::OfflineReport report;
            report.awaySeconds = YEARS_AWAY;
            report.earnedCoins = heldCoins;
            report.stolenCoins = heldCoins;
            report.princessVisits = INT32_MAX;
            report.shieldsUsed = shields;
            // Each caption stands over its value, and in zh-tw their line boxes share a few units.
            checkWindow(
                game, Modal::TAG, shields ? "welcome back, shielded" : "welcome back",
                [this, report] { WelcomeBackWindow::show(game, report); }, faults, LINE_BOX_SLACK);
        }
        checkWindow(
            game, Modal::TAG, "save restored",
            [this] { SaveRestoredWindow::show(game, CastleWorld::clock().now() - YEARS_AWAY); }, faults);
        return faults;
    }

    windows_test::RecordingHost host;
    // The coins and the state of the castle screen entered last.
    uint64_t heldCoins = 0;
    Fields castleFields;
};

TEST_F(TextFitTest, EveryTextStandsWholeAndApartAtEveryAmountInBothLanguages) {
    struct Screen {
        const char* name;
        std::vector<std::string> (TextFitTest::*faults)();
        // Whether its texts carry amounts; one whose texts do not is checked once a language.
        bool byAmount = true;
    };
    const Screen screens[] = {
        {"header and combo", &TextFitTest::castleFaults},
        {"area rows", &TextFitTest::rowFaults},
        {"area window", &TextFitTest::areaWindowFaults},
        {"robbery cut-in", &TextFitTest::princessCutInFaults},
        {"reward cut-in", &TextFitTest::devilCutInFaults},
        {"login bonus", &TextFitTest::loginBonusFaults},
        {"shop list", &TextFitTest::shopListFaults},
        {"shop windows", &TextFitTest::shopWindowFaults},
        {"records list", &TextFitTest::recordListFaults},
        {"medal windows", &TextFitTest::medalWindowFaults, false},
        {"stories", &TextFitTest::storyFaults, false},
        {"settings and languages", &TextFitTest::settingFaults, false},
        {"welcome back", &TextFitTest::welcomeBackFaults},
    };
    for (int language : {DataManager::LANGUAGE_JAPANESE, DataManager::LANGUAGE_CHINESE}) {
        for (uint64_t coins : AMOUNTS) {
            for (const Screen& screen : screens) {
                if (!screen.byAmount && coins != AMOUNTS[0]) {
                    continue;
                }
                enterAt(coins, language);
                for (const std::string& fault : (this->*screen.faults)()) {
                    ADD_FAILURE() << (language == DataManager::LANGUAGE_CHINESE ? "zh-tw " : "ja ") << coins
                                  << " coins, " << screen.name << ": " << fault;
                }
            }
        }
    }
}

}  // namespace
}  // namespace castle_test
