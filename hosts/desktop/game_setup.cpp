#include "desktop/game_setup.h"

#include "engine/base/log.h"

#include <SDL.h>

#include <filesystem>

#include "app/game_loop.h"
#include "app/platform_parts_builder.h"
#include "desktop/desktop_platform_host.h"
#include "desktop/host_overlay.h"
#include "engine/platform/device.h"
#include "engine/platform/file_service.h"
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

GameSetup::GameSetup(const HostOptions& options, bool headless) : _options(options), _headless(headless) {}

GameSetup::~GameSetup() {
    // The overlay's labels are nodes of the game's Director; the game goes before the parts it was
    // wired onto.
    _overlay.reset();
    _loop.reset();
    _parts.reset();
}

bool GameSetup::prepare(std::string& error) {
    _dataDir = _options.dataDir.empty() ? defaultDataDir() : _options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(_dataDir, ec);

    PlatformParts given;
    given.writablePath = _dataDir;
    given.assetDir = _options.assetsDir.empty() ? findAssetDir() : _options.assetsDir;
    engine::log::debug("assets: %s", given.assetDir.c_str());
    given.language = _options.lang;
    if (_headless) {
        _virtualClock =
            std::make_unique<engine::VirtualClock>(_options.now.value_or(engine::SystemClock().now()));
        given.clock = _virtualClock.get();
    } else {
        _systemClock = std::make_unique<engine::SystemClock>();
        given.clock = _systemClock.get();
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
    _host = std::make_unique<DesktopPlatformHost>(config, *given.clock);
    given.host = _host.get();

    // The settings file and the audio engine are the builder's own. Headless runs open SDL's silent
    // audio driver, which still decodes every file the game plays.
    _parts = std::make_unique<PlatformPartsBuilder>();
    if (!_parts->build(given, _options.seed, error)) {
        return false;
    }

    GameLoop::Hooks hooks;
    hooks.beforeStep = [this](float dt) {
        if (_virtualClock) {
            _frameSeconds.countFrame(*_virtualClock);
        }
        _host->update(dt);
    };
    if (_overlay) {
        hooks.drawOver = [this](engine::render::Renderer& renderer) { _overlay->draw(renderer, *_host); };
    }
    _loop = std::make_unique<GameLoop>(_parts->parts(), std::move(hooks));
    // The desktop build's own address (empty unless the build sets one: then no request is made).
    TazuAdManager::getInstance()->setInfoUrl(_options.promoUrl.value_or(COINKEEP_DESKTOP_PROMO_URL));
    return true;
}

Session::Parts GameSetup::sessionParts(engine::render::Renderer* renderer) {
    Session::Parts parts;
    parts.loop = _loop.get();
    parts.renderer = renderer;
    parts.host = _host.get();
    parts.clock = _virtualClock.get();
    parts.screenshotDir = _options.screenshotDir.empty() ? _dataDir : _options.screenshotDir;
    parts.dataDir = _dataDir;
    parts.dumpState = [] { return DataManager::getInstance()->dumpJson(); };
    parts.drawEveryFrame = !_headless;
    return parts;
}

void GameSetup::finish() {
    // Its labels go while the Director that made them is still there.
    _overlay.reset();
    if (_parts) {
        _parts->flush();
    }
}

}  // namespace desktop
