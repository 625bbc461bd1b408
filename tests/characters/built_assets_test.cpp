// The characters on the built sheets, text tables and fonts, drawn by the headless renderer: every
// picture, text and font they ask for exists, and each outcome looks as it should. The frames are
// written as PNG files to characters_screens/ in the build directory, to be looked at.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "characters/devil.h"
#include "characters/hero.h"
#include "characters/monster.h"
#include "characters/owl.h"
#include "characters/princess.h"
#include "engine/base/missing_assets.h"
#include "engine/render/image_io.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/render/texture_archive.h"
#include "engine/scene/layer_color.h"
#include "field_fixture.h"

namespace characters_test {
namespace {

const std::string ASSETS = COINKEEP_ASSET_DIR "/";
const std::string SCREENS = COINKEEP_BINARY_DIR "/characters_screens/";

class BuiltAssetsTest : public FieldTest {
  protected:
    // The base fixture comes first, because it installs its own search path and frames, which the
    // lines below replace. When the assets are not built, the test is skipped and no renderer is
    // made.
    void SetUp() override {
        FieldTest::SetUp();
        if (!std::filesystem::exists(ASSETS + "ojama.plist")) {
            GTEST_SKIP() << "the assets are not built in " << ASSETS;
        }
        engine::platform::FileService::getInstance().setSearchPaths({ASSETS});
        auto& cache = engine::render::SpriteFrameCache::getInstance();
        cache.removeSpriteFrames();
        engine::render::ArchiveKey key;
        ASSERT_TRUE(engine::render::parseArchiveKey(COINKEEP_ARCHIVE_KEY_TEXT, key));
        cache.setArchiveKey(key);
        for (const char* sheet : {"ojama.plist", "parts7.plist", "parts2.plist"}) {
            ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet)) << sheet;
        }
        std::string error;
        renderer = engine::render::SdlRenderer::createHeadless(640, 1136, error);
        ASSERT_TRUE(renderer) << error;
        std::filesystem::create_directories(SCREENS);
        // Reset last, so that the count checked at the end of a test covers only what the test
        // itself asked for.
        engine::resetMissingAssets();
    }

    // The castle screen's field as the characters see it: its top picture, the hero and a walker.
    void startField(int tutorialState, int language) {
        // Throws away the previous field, state and Director, so one test can play many cases in a
        // row without one affecting the next.
        start(tutorialState, language);
        // Area 1 pays 0.5 coins per second and each of the three in area 2 pays 2, so there is an
        // income when a robbery is worked out.
        data->addAreaNum(0);
        data->addAreaNum(1);
        for (int i = 0; i < 3; ++i) {
            data->addAreaNum(2);
        }
        setCoins(12345);
        // A plain ground, so that the dimming can be measured on it.
        field->addChild(engine::LayerColor::create({96, 160, 96, 255}), 0);
        engine::Sprite* top = engine::Sprite::create("top_bg_0.png");
        top->setAnchorPoint({0.5f, 1});
        top->setPosition(320, 1136);
        field->addChild(top, 141, 141);
        Hero* hero = Hero::create();
        ASSERT_NE(hero, nullptr);
        hero->setPosition(140, 730);
        field->addChild(hero, 143, 143);
        hero->move();
        Monster* monster = Monster::create(services);
        ASSERT_NE(monster, nullptr);
        monster->setPosition(550, 730);
        field->addChild(monster, 142, 142);
        monster->move();
    }

    // Draws the scene as it stands without stepping the Director, so taking a picture moves
    // nothing. The pixels are read before the frame is ended.
    engine::render::RgbaImage shoot(const std::string& name) {
        engine::render::RgbaImage image;
        renderer->beginFrame({0, 0, 0, 255});
        director->drawScene(*renderer);
        EXPECT_TRUE(renderer->readPixels(image));
        renderer->endFrame();
        std::string error;
        EXPECT_TRUE(engine::render::savePng(image, SCREENS + name + ".png", error)) << error;
        return image;
    }

    // The sum of red, green and blue, 0 to 765. Scene heights count from the bottom and image rows
    // from the top, so y = 1135 is row 0 and y = 150 is row 985. x must be 0 to 639 and y 0 to
    // 1135.
    static int brightness(const engine::render::RgbaImage& image, int x, int y) {
        const uint8_t* p = &image.pixels[(static_cast<size_t>(1135 - y) * 640 + x) * 4];
        return p[0] + p[1] + p[2];
    }

    std::unique_ptr<engine::render::SdlRenderer> renderer;
};

// Used only for the picture names; the language of the texts is the one given to startField.
const char* localeOf(int language) {
    return language == DataManager::LANGUAGE_CHINESE ? "zh-tw" : "ja";
}

TEST_F(BuiltAssetsTest, EveryOutcomeShowsItsCutInOverTheDimmedFieldInBothLanguages) {
    enum class Visit { Princess, AngryPrincess, Devil, TutorialDevil, TutorialPrincess };
    struct Case {
        const char* name;
        Visit visit;
        bool robbery;
    };
    const Case cases[] = {
        {"princess_tap", Visit::Princess, false},
        {"princess_angry_tap", Visit::AngryPrincess, false},
        {"princess_robbery", Visit::Princess, true},
        {"devil_tap", Visit::Devil, false},
        {"devil_robbery", Visit::Devil, true},
        {"tutorial_devil_tap", Visit::TutorialDevil, false},
        {"tutorial_princess_tap", Visit::TutorialPrincess, false},
    };
    for (int language : {DataManager::LANGUAGE_JAPANESE, DataManager::LANGUAGE_CHINESE}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + "_" + localeOf(language);
            SCOPED_TRACE(name);
            // The state is counted up from a fresh start for each case, so a tutorial case can
            // follow one with the tutorial finished.
            const int state = c.visit == Visit::TutorialDevil      ? 17
                              : c.visit == Visit::TutorialPrincess ? 26
                                                                   : DataManager::TUTORIAL_FINISHED;
            startField(state, language);
            const bool princess = c.visit == Visit::Princess || c.visit == Visit::AngryPrincess ||
                                  c.visit == Visit::TutorialPrincess;
            if (c.visit == Visit::AngryPrincess) {
                // The visit began 7800 s ago, which makes her angry; at the 3600 s used below she
                // is not yet. A visit lasts 14400 s in all.
                data->setNextPrincessTime(clock.now() - 7800);
            } else if (princess) {
                // A robbing princess's visit ends in 2 s; the others began an hour ago.
                data->setNextPrincessTime(c.robbery ? clock.now() - 14400 + 2 : clock.now() - 3600);
            }
            // Both sides are cast to the common base, since the conditional operator needs one
            // type for its two results.
            Visitor* visitor = princess ? static_cast<Visitor*>(Princess::create(services))
                                        : static_cast<Visitor*>(Devil::create(services));
            ASSERT_NE(visitor, nullptr);
            visitor->setPosition(princess ? 220 : 640, princess ? 886 : 936);
            field->addChild(visitor, Visitor::TAG, Visitor::TAG);
            if (c.visit == Visit::TutorialDevil) {
                visitor->tutorialMove();
            } else {
                visitor->move();
            }
            // A robbing princess has only 2 s left, so the picture of the untouched field must be
            // taken well before that; 3 s would be too late. The devils and the tutorial princess
            // get the full 3 s.
            run(c.visit == Visit::Princess || c.visit == Visit::AngryPrincess ? 0.5 : 3.0);
            const engine::render::RgbaImage before = shoot(name + "_0_field");
            if (c.robbery) {
                // Nobody taps, so the visit runs out by itself. For the princess 0.5 s and 2.6 s
                // make 3.1 s, past the 2 s she had left.
                run(princess ? 2.6 : 15.6);
            } else {
                tap(visitor);
                run(0.2);
                shoot(name + "_1_tapped");
            }
            run(1.35);
            const engine::render::RgbaImage cutIn = shoot(name + "_2_cut_in");
            // The field below the cut-in is dimmed to about 65 %; the cut-in itself stands out of it.
            for (int y : {150, 400}) {
                // 165 / 255 is about 0.65: bare ground of 96 + 160 + 96 = 352 should now read 227,
                // give or take 12.
                EXPECT_NEAR(brightness(cutIn, 320, y), brightness(before, 320, y) * 165 / 255, 12) << y;
            }
            int changed = 0;
            for (int x = 20; x < 640; x += 40) {
                // Compares 16 points across the cut-in's height with what dimming alone would
                // give. A difference above 30 is far beyond the tolerance of 12 used for plain
                // dimming, so it counts as picture; more than half of the points must show it.
                changed += std::abs(brightness(cutIn, x, 836) - brightness(before, x, 836) * 165 / 255) > 30;
            }
            EXPECT_GT(changed, 8);
            run(1.5);
            const engine::render::RgbaImage after = shoot(name + "_3_after");
            // The dimming must be gone again: bare ground is back near 352, not at 227.
            EXPECT_NEAR(brightness(after, 320, 150), brightness(before, 320, 150), 12);
        }
    }
    // One count for all 14 rounds, seven cases in two languages, as it is reset only in SetUp.
    EXPECT_EQ(engine::getMissingAssetCount(), 0u);
}

TEST_F(BuiltAssetsTest, TheOwlAndTheWalkersShowTheirPictures) {
    startField(DataManager::TUTORIAL_FINISHED, DataManager::LANGUAGE_JAPANESE);
    Owl* owl = Owl::create(services);
    ASSERT_NE(owl, nullptr);
    owl->setPosition(640, 936);
    field->addChild(owl, Owl::TAG, Owl::TAG);
    owl->move();
    run(3.0);
    const engine::render::RgbaImage image = shoot("owl_and_walkers");
    // The owl is drawn where it flew to: its centre is not the top picture's colour any more.
    const engine::Vec2 at = owl->getPosition();
    // No frame is stepped between the two pictures, so the walkers stand still and only the owl
    // differs. Its position was copied beforehand, because removing it from the field can free it.
    field->removeChild(owl);
    const engine::render::RgbaImage without = shoot("walkers");
    EXPECT_NE(brightness(image, static_cast<int>(at.x), static_cast<int>(at.y)),
              brightness(without, static_cast<int>(at.x), static_cast<int>(at.y)));
    EXPECT_EQ(engine::getMissingAssetCount(), 0u);
}

}  // namespace
}  // namespace characters_test
