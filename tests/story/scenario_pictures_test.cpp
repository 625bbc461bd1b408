// The scenario player drawn by the software renderer, step by step, over a plain screen: the dimming,
// the greyed older balloons, the text and the characters as pixels. Every frame is also written to
// story_shots/ in the build directory for a look by eye.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/nodes/sprite.h"
#include "engine/render/image_io.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/scene/layer_color.h"
#include "story_world.h"

namespace story_test {
namespace {

using Pixel = std::array<int, 3>;

const engine::Color4B SCREEN_COLOR(80, 200, 120, 255);

class ScenarioPictureTest : public ScenarioTest {
  protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        std::string error;
        renderer = engine::render::SdlRenderer::createHeadless(640, 1136, error);
        ASSERT_TRUE(renderer) << error;
        screen->addChild(engine::LayerColor::create(SCREEN_COLOR), -1);
        bar->addChild(engine::LayerColor::create(engine::Color4B(40, 40, 70, 255), 640, BAR_HEIGHT));
        shots = std::string(COINKEEP_BINARY_DIR) + "/story_shots";
        std::filesystem::create_directories(shots);
    }

    // Draws the scene, keeps its pixels and writes them to story_shots/<name>.png.
    void draw(const std::string& name) {
        renderer->beginFrame({0, 0, 0, 255});
        director->drawScene(*renderer);
        ASSERT_TRUE(renderer->readPixels(frame));
        renderer->endFrame();
        std::string error;
        ASSERT_TRUE(engine::render::savePng(frame, shots + "/" + name + ".png", error)) << error;
    }
    // The pixel at design (x, y), y up.
    Pixel at(float x, float y) const {
        const int px = static_cast<int>(x);
        const int py = frame.height - 1 - static_cast<int>(y);
        const uint8_t* p = &frame.pixels[(static_cast<size_t>(py) * frame.width + px) * 4];
        return {p[0], p[1], p[2]};
    }
    // How many pixels of the world rectangle are nearly black.
    int darkPixels(const engine::Rect& rect) const {
        int dark = 0;
        for (float y = rect.getMinY(); y < rect.getMaxY(); ++y) {
            for (float x = rect.getMinX(); x < rect.getMaxX(); ++x) {
                const Pixel p = at(x, y);
                dark += p[0] + p[1] + p[2] < 120;
            }
        }
        return dark;
    }
    // The brightest pixel of the world rectangle (text only darkens, so this is the picture's body).
    int brightest(const engine::Rect& rect) const {
        int best = 0;
        for (float y = rect.getMinY(); y < rect.getMaxY(); y += 2) {
            for (float x = rect.getMinX(); x < rect.getMaxX(); x += 2) {
                const Pixel p = at(x, y);
                best = std::max(best, (p[0] + p[1] + p[2]) / 3);
            }
        }
        return best;
    }
    static engine::Rect worldBox(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Vec2 high = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
        return engine::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                            std::abs(high.y - low.y));
    }

    std::unique_ptr<engine::render::SdlRenderer> renderer;
    engine::render::RgbaImage frame;
    std::string shots;
};

TEST_F(ScenarioPictureTest, BothTutorialStoriesStepByStepInBothLanguages) {
    for (const std::string chapter : {"_tutorial00", "_tutorial01"}) {
        for (int language : {DataManager::LANGUAGE_JAPANESE, DataManager::LANGUAGE_CHINESE}) {
            data->setLanguageType(language);
            const std::string locale = language == DataManager::LANGUAGE_CHINESE ? "zh-tw" : "ja";
            Scenario* scenario = play("plist/" + chapter + "_" + locale + ".plist");
            run(0.25);
            draw(chapter.substr(1) + "_" + locale + "_sliding_in");
            // Half way in, the content stands half a screen up; the top of the screen is only dimmed.
            EXPECT_NEAR(scenario->getContentLayer()->getPositionY(), 568, 1);
            run(0.3);
            const size_t steps = scenario->getScenario().find("scenario")->asArray().size();
            for (size_t shown = 1; shown <= steps; ++shown) {
                SCOPED_TRACE(chapter + " " + locale + " step " + std::to_string(shown));
                draw(chapter.substr(1) + "_" + locale + "_step" + std::to_string(shown));
                // The screen colour dimmed by black at alpha 120, far above the dialogue.
                const double keep = 1.0 - 120.0 / 255.0;
                const Pixel top = at(5, 1130);
                EXPECT_NEAR(top[0], SCREEN_COLOR.r * keep, 3);
                EXPECT_NEAR(top[1], SCREEN_COLOR.g * keep, 3);
                EXPECT_NEAR(top[2], SCREEN_COLOR.b * keep, 3);

                const auto& balloons = scenario->getBalloons();
                ASSERT_FALSE(balloons.empty());
                const engine::Rect newest = worldBox(balloons.back().get());
                // Black text in the newest balloon's text area.
                const engine::Rect text(newest.getMinX() + 80, newest.getMinY() + 120, 450, 150);
                EXPECT_GT(darkPixels(text), 200);
                if (balloons.size() >= 2) {
                    const engine::Rect older = worldBox(balloons[balloons.size() - 2].get());
                    EXPECT_NEAR(older.getMinY(), newest.getMinY() + Scenario::BALLOON_RISE, 1);
                    // The part of each balloon that no later balloon covers: white when newest, grey after.
                    auto uncovered = [](const engine::Rect& box) {
                        return engine::Rect(box.getMinX() + 60, box.getMinY() + 160, box.size.width - 120,
                                            130);
                    };
                    EXPECT_GT(brightest(uncovered(newest)), 210);
                    EXPECT_LT(brightest(uncovered(older)), 185);
                }
                // Both characters stand above the bar, each with a body picture.
                for (int tag : {Scenario::LEFT_BODY_TAG, Scenario::RIGHT_BODY_TAG}) {
                    if (const engine::Node* body = scenario->getContentLayer()->getChildByTag(tag)) {
                        EXPECT_NEAR(worldBox(body).getMinY(), BAR_HEIGHT + 50, 1);
                    }
                }
                tapScreen();
                run(0.3);
            }
            run(0.3);
            EXPECT_EQ(screen->getChildByTag(Scenario::TAG), nullptr);
        }
    }
    data->setLanguageType(DataManager::LANGUAGE_JAPANESE);
}

}  // namespace
}  // namespace story_test
