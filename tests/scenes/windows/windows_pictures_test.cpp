#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/image_io.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "scenes/game/tazu_banner.h"
#include "scenes/game/windows/login_bonus_window.h"
#include "scenes/game/windows/movie_window.h"
#include "scenes/game/windows/reward_window.h"
#include "scenes/game/windows/tazu_popup_window.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

// Every window drawn over the castle screen in both languages, written to windows_shots/ for the eye,
// with the checks a picture allows: the window is drawn where it belongs and its caution is red.
class WindowsPictureTest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        std::string error;
        _renderer = engine::render::SdlRenderer::createHeadless(640, 1136, error);
        ASSERT_TRUE(_renderer) << error;
        _shots = std::string(COINKEEP_BINARY_DIR) + "/windows_shots/";
        std::filesystem::create_directories(_shots);
    }
    void TearDown() override {
        useLanguage(DataManager::LANGUAGE_JAPANESE);
        WindowsTest::TearDown();
    }
    // The player's language with its texts and sheets.
    void useLanguage(int language) {
        data->setLanguageType(language);
        TranslateManager::getInstance()->load();
        TranslateManager::getInstance()->loadImg();
    }
    void draw(const std::string& name) {
        _renderer->beginFrame({0, 0, 0, 255});
        director->drawScene(*_renderer);
        ASSERT_TRUE(_renderer->readPixels(_frame));
        _renderer->endFrame();
        std::string error;
        ASSERT_TRUE(engine::render::savePng(_frame, _shots + name + ".png", error)) << error;
    }
    // Pixels of the design rectangle (offset from the screen centre, y up) that are strongly red.
    int redPixels(float left, float bottom, float width, float height) const {
        const engine::Vec2 c = centre();
        int red = 0;
        for (int y = static_cast<int>(c.y + bottom); y < static_cast<int>(c.y + bottom + height); ++y) {
            for (int x = static_cast<int>(c.x + left); x < static_cast<int>(c.x + left + width); ++x) {
                const uint8_t* p =
                    &_frame.pixels[(static_cast<size_t>(_frame.height - 1 - y) * _frame.width + x) * 4];
                red += p[0] > 180 && p[1] < 80 && p[2] < 80;
            }
        }
        return red;
    }
    // How far the pixel at `offset` from the centre is from what the dimmed castle showed there.
    int changeAt(const engine::Vec2& offset) const {
        const engine::Vec2 p = centre() + offset;
        const size_t i = (static_cast<size_t>(_frame.height - 1 - static_cast<int>(p.y)) * _frame.width +
                          static_cast<size_t>(p.x)) *
                         4;
        int change = 0;
        for (int k = 0; k < 3; ++k) {
            change += std::abs(_frame.pixels[i + k] - _background.pixels[i + k]);
        }
        return change;
    }
    engine::Vec2 centre() const {
        return director->getVisibleOrigin() +
               engine::Vec2(director->getVisibleSize().width / 2, director->getVisibleSize().height / 2);
    }

    // Draws the castle screen with `show`'s window over it in both languages; `buttons` are offsets
    // of button centres that must be drawn, `caution` the caution line's rectangle (width 0: none).
    void shoot(const std::string& name, const std::function<void()>& show,
               std::initializer_list<engine::Vec2> buttons, engine::Rect caution = engine::Rect()) {
        for (int language : {DataManager::LANGUAGE_JAPANESE, DataManager::LANGUAGE_CHINESE}) {
            SCOPED_TRACE(name + " " + std::to_string(language));
            const Fields state{{"_languageType", language}, {"_popupVersion", 0}};
            // The texts and sheets of the language first, so that the castle screen is built in it.
            loadState(state);
            useLanguage(language);
            enterCastle(state);
            run(0.1);
            // The castle under an empty dimming layer, for comparison.
            auto* dim = Modal::create();
            game->addChild(dim, Modal::TAG + 1);
            run(0.3);
            draw(name + "_background");
            _background = _frame;
            dim->removeFromParent();
            layer = game;
            show();
            run(0.3);
            draw(name + (language == DataManager::LANGUAGE_JAPANESE ? "_ja" : "_zh-tw"));
            for (const engine::Vec2& button : buttons) {
                EXPECT_GT(changeAt(button), 60) << button.x << "," << button.y;
            }
            if (caution.size.width > 0) {
                EXPECT_GT(
                    redPixels(caution.origin.x, caution.origin.y, caution.size.width, caution.size.height),
                    40);
            }
        }
    }

  private:
    std::unique_ptr<engine::render::SdlRenderer> _renderer;
    engine::render::RgbaImage _frame;
    engine::render::RgbaImage _background;
    std::string _shots;
};

TEST_F(WindowsPictureTest, LoginBonus) {
    shoot(
        "login_bonus", [this] { LoginBonusWindow::show(game, ads.get()); }, {{0, -200}, {-140, 95}},
        engine::Rect(-220, -150, 450, 30));
}

TEST_F(WindowsPictureTest, Movie) {
    shoot(
        "movie", [this] { MovieWindow::show(game); }, {{0, -170}, {260, 245}},
        engine::Rect(-220, -100, 450, 30));
}

TEST_F(WindowsPictureTest, RewardResults) {
    shoot(
        "reward_shield", [this] { RewardWindow::show(game, RewardWindow::KIND_SHIELD); },
        {{0, -200}, {-140, 95}}, engine::Rect(-220, -150, 450, 30));
    shoot(
        "reward_fever", [this] { RewardWindow::show(game, RewardWindow::KIND_FEVER); },
        {{0, -200}, {-140, 95}}, engine::Rect(-220, -150, 450, 30));
}

TEST_F(WindowsPictureTest, PromotionPopupAndBanner) {
    servePromotion();
    // The popup is Japanese only; the banner shows in both languages.
    shoot("promotion",
          [this] {
              TazuBanner::show(game, ads.get());
              if (data->getLanguageType() == DataManager::LANGUAGE_JAPANESE) {
                  ASSERT_NE(TazuPopupWindow::show(game, ads.get()), nullptr);
              }
          },
          {{245, 240}});
}

}  // namespace
}  // namespace windows_test
