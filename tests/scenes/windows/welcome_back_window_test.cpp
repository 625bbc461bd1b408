/*
 * Checks the texts of two windows shown when a player returns: the amounts in the report of what
 * happened while away, and the body of the notice about a restored save. Each test runs once per
 * language, and expected texts are built from the same translations that the windows use. The
 * labels are then found by their exact text.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/label.h"
#include "scenes/common/window_parts.h"
#include "scenes/game/windows/welcome_back_window.h"
#include "services/translate_manager.h"
#include "state/coin_math.h"
#include "state/data_manager.h"
#include "state/utils.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

class WelcomeBackWindowTest : public WindowsTest {
  protected:
    void openIn(int language) {
        openLayer({{"_languageType", language}});
        // Comes after the state is loaded, because the language to translate into is part of that
        // state.
        TranslateManager::getInstance()->load();
    }
    // Collects the node itself, if it is a label, and then everything below it, depth first. The
    // node must not be null.
    static std::vector<const engine::Label*> labelsOf(const engine::Node* node) {
        std::vector<const engine::Label*> labels;
        if (auto* label = dynamic_cast<const engine::Label*>(node)) {
            labels.push_back(label);
        }
        for (const engine::Node* child : node->getChildren()) {
            for (const engine::Label* label : labelsOf(child)) {
                labels.push_back(label);
            }
        }
        return labels;
    }
};

constexpr int LANGUAGES[] = {DataManager::LANGUAGE_JAPANESE, DataManager::LANGUAGE_CHINESE};

TEST_F(WelcomeBackWindowTest, AmountsCarryTheCoinUnitAndASumAtTheCounterStopSaysItMayBeMore) {
    for (int language : LANGUAGES) {
        SCOPED_TRACE(language);
        openIn(language);
        const std::string limit = "+" + Utils::coinText(Utils::formatNumber(coin::LIMIT));
        const std::string atLeast =
            Utils::fillPlaceholders(TranslateManager::getInstance()->getString("welcomeAtLeast"), {limit});
        // Makes sure that the translation takes the amount in and adds words of its own; without
        // them the case at the limit would look like a plain amount.
        ASSERT_NE(atLeast.find(limit), std::string::npos);
        ASSERT_GT(atLeast.size(), limit.size());
        // One coin below the limit, 18,446,744,073,709,551,614, is still written out exactly; only
        // the limit itself, the largest 64-bit value, gets the wording that it may be more.
        const struct {
            char sign;
            uint64_t coins;
            std::string text;
        } cases[] = {
            {'+', 0, "+0 G"},
            {'-', 15000, "-15,000 G"},
            {'+', coin::LIMIT - 1, "+18,446,744,073,709,551,614 G"},
            {'+', coin::LIMIT, atLeast},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(WelcomeBackWindow::formatAmount(c.sign, c.coins), c.text) << c.coins;
        }
        DataManager::OfflineReport report;
        report.awaySeconds = 3600;
        report.earnedCoins = coin::LIMIT;
        // An ordinary loss beside a sum at the limit: it must keep its plain form.
        report.stolenCoins = 300;
        report.princessVisits = 1;
        auto* window = WelcomeBackWindow::show(layer, report);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(showsText(window, atLeast));
        EXPECT_TRUE(showsText(window, "-300 G"));
    }
}

TEST_F(WelcomeBackWindowTest, TheSaveRestoredBodyIsAtTheWindowsSizeWithItsLinesSpacedInBothLanguages) {
    for (int language : LANGUAGES) {
        SCOPED_TRACE(language);
        openIn(language);
        auto* window = SaveRestoredWindow::show(layer, CastleWorld::clock().now() - 3600);
        ASSERT_NE(window, nullptr);
        const std::string detail = TranslateManager::getInstance()->getString("restoreDetail");
        const engine::Label* body = nullptr;
        for (const engine::Label* label : labelsOf(window)) {
            if (label->getString() == detail) {
                body = label;
            }
        }
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getFontSize(), 32);
        // Two lines: the second starts 1.3 times the size below the first, whatever the font's own
        // line distance.
        const engine::Label* line =
            TranslateManager::getInstance()->getLabel(detail.substr(0, detail.find('\n')), 32);
        ASSERT_NE(line, nullptr);
        // The body's height is one line's own height plus one step of lineHeight(32), about 1.3 *
        // 32 = 41.6; a font's own line distance would give another sum.
        EXPECT_NEAR(body->getContentSize().height,
                    line->getContentSize().height + window_parts::lineHeight(32), 1);
        EXPECT_NEAR(window_parts::lineHeight(32), 1.3 * 32, 0.5);
    }
}

}  // namespace
}  // namespace windows_test
