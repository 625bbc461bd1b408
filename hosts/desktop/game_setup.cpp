#include "desktop/game_setup.h"

#include "engine/base/log.h"

#include <SDL.h>

#include <filesystem>

#include "app/app_delegate.h"
#include "app/game_wiring.h"
#include "desktop/desktop_platform_host.h"
#include "desktop/host_overlay.h"
#include "engine/platform/audio/sdl/sdl_audio_engine.h"
#include "engine/platform/device.h"
#include "engine/platform/file_service.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "services/tazu_ad_manager.h"
#include "state/data_manager.h"

namespace desktop {

namespace {

// The assets of an installed program are found from where it is installed; a program in the build
// tree uses the build's. Both are relative to the program's folder.
std::string findAssetDir() {
    std::filesystem::path base;
    if (char* found = SDL_GetBasePath()) {
        base = found;
        SDL_free(found);
    }
    const std::filesystem::path installed = base / COINKEEP_INSTALLED_ASSET_DIR;
    std::error_code ec;
    if (std::filesystem::is_directory(installed, ec)) {
        return installed.lexically_normal().string();
    }
    return (base / COINKEEP_BUILD_ASSET_DIR).lexically_normal().string();
}

}  // namespace

GameSetup::GameSetup(const HostOptions& options, bool headless)
    : _options(options), _headless(headless), _random(options.seed) {}

GameSetup::~GameSetup() = default;

bool GameSetup::prepare(std::string& error) {
    _dataDir = _options.dataDir.empty() ? defaultDataDir() : _options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(_dataDir, ec);

    PlatformParts parts;
    parts.writablePath = _dataDir;
    parts.assetDir = _options.assetsDir.empty() ? findAssetDir() : _options.assetsDir;
    engine::log::debug("assets: %s", parts.assetDir.c_str());
    parts.language = _options.lang;
    if (!GameWiring::check(parts, error)) {
        return false;
    }

    _settings = std::make_unique<engine::platform::FileSettingsStore>(
        (std::filesystem::absolute(_dataDir) / engine::platform::FileSettingsStore::SETTINGS_FILE_NAME)
            .string());
    parts.settings = _settings.get();

    if (_headless) {
        _virtualClock =
            std::make_unique<engine::VirtualClock>(_options.now.value_or(engine::SystemClock().now()));
        parts.clock = _virtualClock.get();
    } else {
        _systemClock = std::make_unique<engine::SystemClock>();
        parts.clock = _systemClock.get();
    }
    parts.random = &_random;

    DesktopPlatformHost::Config config;
    config.dataDir = _dataDir;
    config.installed = _options.installed;
    config.videoReady = _options.videoReady;
    if (!_headless) {
        config.urlOpener = [](const std::string& url) { engine::platform::Device::openURL(url); };
        // In a window the simulated video counts down visibly and an interstitial stays until tapped.
        config.videoSeconds = 5;
        config.interstitialSeconds = 30;
        _overlay = std::make_unique<HostOverlay>();
    }
    _host = std::make_unique<DesktopPlatformHost>(config, *parts.clock);
    parts.host = _host.get();

    // Headless runs open SDL's silent audio driver, which still decodes every file the game plays.
    _audio = std::make_unique<engine::platform::SdlAudioEngine>(engine::platform::FileService::getInstance());
    parts.audio = _audio.get();

    _wiring = std::make_unique<GameWiring>(parts);
    // The desktop build's own address (empty unless the build sets one: then no request is made).
    TazuAdManager::getInstance()->setInfoUrl(_options.promoUrl.value_or(COINKEEP_DESKTOP_PROMO_URL));

    _app = std::make_unique<AppDelegate>(_wiring->getArchiveKey());
    _app->initGLContextAttrs();
    return true;
}

Session::Parts GameSetup::sessionParts(engine::render::Renderer* renderer) {
    Session::Parts parts;
    parts.app = _app.get();
    parts.renderer = renderer;
    parts.host = _host.get();
    parts.overlay = _overlay.get();
    parts.clock = _virtualClock.get();
    parts.screenshotDir = _options.screenshotDir.empty() ? _dataDir : _options.screenshotDir;
    parts.dataDir = _dataDir;
    parts.dumpState = [] { return DataManager::getInstance()->dumpJson(); };
    parts.perFrame = [] { engine::platform::HttpClient::getInstance().poll(); };
    parts.drawEveryFrame = !_headless;
    return parts;
}

void GameSetup::finish() {
    if (_settings) {
        _settings->flush();
    }
}

}  // namespace desktop
