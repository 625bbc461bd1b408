#include <cstdint>
#include <string>
#include <vector>

#include "../text_layout.h"
#include "castle_world.h"
#include "characters/visitor.h"
#include "engine/nodes/ui/scroll_view.h"
#include "engine/scene/director.h"
#include "scenes/common/modal.h"
#include "scenes/game/game.h"
#include "services/translate_manager.h"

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
        for (int i = 0; i < Game::COMBO_BONUS_EVERY; ++i) {
            tapCastle();
            run(i + 1 == Game::COMBO_BONUS_EVERY ? 0.45 : 0.05);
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
        for (const PlacedText& value : values) {
            std::vector<PlacedText> against(texts.begin(), texts.begin() + static_cast<long>(headerTexts));
            against.push_back(value);
            for (const std::string& fault : layoutFaults(against, screen())) {
                faults.push_back("tap value: " + fault);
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
        return layoutFaults(
            texts, engine::Rect(screen().getMinX(), corner.y, screen().size.width, Game::LIST_HEIGHT));
    }

    // The window of the first area and of the first one still closed, once it has popped up.
    std::vector<std::string> areaWindowFaults() {
        std::vector<std::string> faults;
        int closed = 0;
        while (closed < DataManager::AREA_COUNT - 1 && data->getAreaNum(closed) > 0) {
            ++closed;
        }
        // The count line sits 40 above the price's baseline while a 32-point line box is up to 47 high:
        // their boxes may share that much, their glyphs do not.
        constexpr float LINE_BOX_SLACK = 8;
        const engine::Vec2 centre(screen().getMidX(), screen().getMidY());
        const engine::Rect button(centre.x - 140, centre.y - 245, 280, 90);
        for (int area : {0, closed}) {
            game->showAreaWindow(area);
            run(0.6);
            const std::vector<PlacedText> texts = textsOf(Game::TAG_WINDOW);
            std::vector<std::string> found = layoutFaults(texts, screen(), LINE_BOX_SLACK);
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
        for (const PlacedText& text : texts) {
            if (text.box.getMaxX() > portraitLeft) {
                faults.push_back(which + (": " + text_layout::describe(text)) + " covers the portrait");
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
        devil->onTouchEnded(nullptr, nullptr);
        runToTheShownCutIn(2);
        return cutInFaults("reward");
    }

    std::vector<std::string> loginBonusFaults() {
        game->showLoginBonusWindow();
        run(0.6);
        return layoutFaults(textsOf(Modal::TAG), screen());
    }

    // Where the portrait's ring (and the marks beside it) begins in a cut-in's picture.
    static constexpr float PORTRAIT_LEFT = 400;
};

TEST_F(TextFitTest, EveryTextStandsWholeAndApartAtEveryAmountInBothLanguages) {
    struct Screen {
        const char* name;
        std::vector<std::string> (TextFitTest::*faults)();
    };
    const Screen screens[] = {
        {"header and combo", &TextFitTest::castleFaults},
        {"area rows", &TextFitTest::rowFaults},
        {"area window", &TextFitTest::areaWindowFaults},
        {"robbery cut-in", &TextFitTest::princessCutInFaults},
        {"reward cut-in", &TextFitTest::devilCutInFaults},
        {"login bonus", &TextFitTest::loginBonusFaults},
    };
    for (int language : {DataManager::LANGUAGE_JAPANESE, DataManager::LANGUAGE_CHINESE}) {
        for (uint64_t coins : AMOUNTS) {
            for (const Screen& screen : screens) {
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
