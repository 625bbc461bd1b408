/*
 * Runs the game's start sequence and its steps into and out of the background. The start sets the
 * design size, then the archive key, the images and sheets, the sound and the player state, and
 * opens the first scene last, when all of that is in place. Going to the background stops the
 * animation, saves and silences the music; coming back undoes the stops and calls addSleepNum()
 * again.
 */
#include "app/app_delegate.h"

#include "engine/base/log.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/user_settings.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "scenes/scene_flow.h"
#include "services/audio_manager.h"
#include "services/tazu_ad_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"

namespace {
constexpr float DESIGN_WIDTH = 640;
constexpr float DESIGN_HEIGHT = 1136;
// Shared by the effects and the background music.
constexpr float VOLUME = 0.5f;
}  // namespace

const char* const AppDelegate::SHARED_SHEETS[] = {
    "area_animation.plist", "parts0.plist",       "parts1.plist",       "parts2.plist", "parts3.plist",
    "parts4.plist",         "parts5.plist",       "parts6.plist",       "parts7.plist", "sframe/game0.plist",
    "sframe/game1.plist",   "sframe/game2.plist", "sframe/game3.plist", "shop0.plist",  "shop1.plist",
    "shop2.plist",          "ojama.plist",
};

AppDelegate::AppDelegate(const engine::render::ArchiveKey& archiveKey) : _archiveKey(archiveKey) {}

void AppDelegate::initGLContextAttrs() {
    // Our renderer draws in 8-bit RGBA and clips with rectangles; there is no surface to configure.
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    director->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT, engine::ResolutionPolicy::FixedWidth);

    auto& frames = engine::render::SpriteFrameCache::getInstance();
    // Has to come before the first sheet is added, because the key decrypts the sheets.
    frames.setArchiveKey(_archiveKey);

    TranslateManager::getInstance()->loadImg();
    for (const char* sheet : SHARED_SHEETS) {
        frames.addSpriteFramesWithFile(sheet);
    }

    auto& audio = engine::platform::AudioEngine::getInstance();
    // Both volumes are set before playBGM() below starts the music.
    audio.setEffectsVolume(VOLUME);
    audio.setBackgroundMusicVolume(VOLUME);
    audio.preloadBackgroundMusic("bgm.mp3");
    audio.preloadEffect("coin.mp3");
    audio.preloadEffect("btn.mp3");
    audio.preloadEffect("error.mp3");

    engine::platform::getUserSettings();
    AudioManager::getInstance()->playBGM("bgm.mp3");

    TazuAdManager::getInstance()->requestInfo();

    // Also called on each return to the foreground, so a fresh start and a resume both pass
    // through it.
    DataManager::getInstance()->addSleepNum();

    director->setAnimationInterval(1.0 / 60);
    SceneFlow::start();
    // This start never refuses, so a host that checks the result always goes on to run frames.
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::log::debug("background save!!!");
    // Saving happens here, and closing the game on the desktop also comes through this method, so
    // the save must stay on this path.
    DataManager::getInstance()->save();
    AudioManager::getInstance()->stopBGM();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::log::debug("Foreground !!!");
    // The counterpart of the save on the way out; the start sequence makes the same call for a new
    // run.
    DataManager::getInstance()->addSleepNum();
    AudioManager::getInstance()->restartBGM();
}
