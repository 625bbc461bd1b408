#include "desktop/game_setup.h"

#include <SDL.h>

#include <filesystem>

#include "app/app_delegate.h"
#include "desktop/desktop_platform_host.h"
#include "desktop/host_overlay.h"
#include "engine/base/log.h"
#include "engine/platform/audio/sdl/sdl_audio_engine.h"
#include "engine/platform/device.h"
#include "engine/platform/file_service.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/user_settings.h"
#include "engine/render/texture_archive.h"
#include "services/native_code_launcher.h"
#include "services/state_bridge.h"
#include "services/tazu_ad_manager.h"
#include "state/data_manager.h"

namespace desktop {

namespace {

// The assets of an installed program are found from where it is installed; a program in the build
// tree uses the build's.
std::string findAssetDir() {
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path installed = std::filesystem::path(base) / COINKEEP_INSTALLED_ASSET_DIR;
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::is_directory(installed, ec)) {
            return installed.lexically_normal().string();
        }
    }
    return COINKEEP_DEFAULT_ASSET_DIR;
}

}  // namespace

GameSetup::GameSetup(const HostOptions& options, bool headless)
    : _options(options), _headless(headless), _random(options.seed) {}

GameSetup::~GameSetup() {
    NativeCodeLauncher::setHost(nullptr);
    engine::platform::setUserSettings(nullptr);
    engine::platform::AudioEngine::setInstance(nullptr);
    engine::platform::Device::setOpenURLHandler({});
}

bool GameSetup::prepare(std::string& error) {
    _dataDir = _options.dataDir.empty() ? defaultDataDir() : _options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(_dataDir, ec);
    if (ec || !std::filesystem::is_directory(_dataDir)) {
        error = "cannot create the data directory " + _dataDir;
        return false;
    }
    const std::string assets = _options.assetsDir.empty() ? findAssetDir() : _options.assetsDir;
    engine::log::debug("assets: %s", assets.c_str());
    if (!std::filesystem::is_directory(assets)) {
        error = "no assets in " + assets + " (build them, or pass --assets DIR)";
        return false;
    }

    engine::render::ArchiveKey key{};
    if (!engine::render::parseArchiveKey(COINKEEP_ARCHIVE_KEY_TEXT, key)) {
        error = "the archive key of this build is malformed";
        return false;
    }

    auto& files = engine::platform::FileService::getInstance();
    files.setSearchPaths({assets});
    files.setWritablePath(_dataDir);

    _settings = std::make_unique<engine::platform::FileSettingsStore>(
        files.getWritablePath() + engine::platform::FileSettingsStore::SETTINGS_FILE_NAME);
    engine::platform::setUserSettings(_settings.get());

    engine::Clock* clock = nullptr;
    if (_headless) {
        _virtualClock =
            std::make_unique<engine::VirtualClock>(_options.now.value_or(engine::SystemClock().now()));
        clock = _virtualClock.get();
    } else {
        _systemClock = std::make_unique<engine::SystemClock>();
        clock = _systemClock.get();
    }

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
    _host = std::make_unique<DesktopPlatformHost>(config, *clock);
    NativeCodeLauncher::setHost(_host.get());

    _stateHost = std::make_unique<BridgeStateHost>(_options.lang);
    DataManager::Environment environment;
    environment.writablePath = files.getWritablePath();
    environment.clock = clock;
    environment.random = &_random;
    environment.settings = _settings.get();
    environment.host = _stateHost.get();
    environment.texts = &_texts;
    environment.readAsset = [](const std::string& name) {
        return engine::platform::FileService::getInstance().getStringFromFile(name);
    };
    DataManager::setEnvironment(std::move(environment));

    // Headless runs open SDL's silent audio driver, which still decodes every file the game plays.
    _audio = std::make_unique<engine::platform::SdlAudioEngine>(files);
    engine::platform::AudioEngine::setInstance(_audio.get());

    // The desktop build's own address (empty unless the build sets one: then no request is made).
    TazuAdManager::getInstance()->setInfoUrl(_options.promoUrl.value_or(COINKEEP_DESKTOP_PROMO_URL));

    _app = std::make_unique<AppDelegate>(key);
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
