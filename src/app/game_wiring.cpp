/*
 * Installs a platform's parts into the process-wide services and puts them back at the end. The
 * constructor remembers each search path, writable directory and sheet key before replacing it,
 * then hands the player state an environment that points into this object. The destructor drops
 * the users of that environment first and restores the services after them. check() installs
 * nothing and is meant to run before construction.
 */
#include "app/game_wiring.h"

#include <filesystem>

#include "engine/platform/audio_engine.h"
#include "engine/platform/device.h"
#include "engine/platform/file_service.h"
#include "engine/platform/user_settings.h"
#include "engine/render/sprite_frame_cache.h"
#include "services/audio_manager.h"
#include "services/platform_host.h"
#include "services/state_bridge.h"
#include "state/data_manager.h"
#include "state/medal_manager.h"

namespace {

bool parseBuildKey(engine::render::ArchiveKey& key) {
    return engine::render::parseArchiveKey(COINKEEP_ARCHIVE_KEY_TEXT, key);
}

}  // namespace

bool GameWiring::check(const PlatformParts& parts, std::string& error) {
    // With an error code the directory tests do not throw; a path that cannot be examined simply
    // counts as no directory.
    std::error_code ec;
    if (parts.writablePath.empty() || !std::filesystem::is_directory(parts.writablePath, ec)) {
        error = "cannot create the data directory " + parts.writablePath;
        return false;
    }
    if (!std::filesystem::is_directory(parts.assetDir, ec)) {
        error = "no assets in " + parts.assetDir + " (build them, or pass --assets DIR)";
        return false;
    }
    // Parsed only to learn whether it is well formed; the constructor parses the same text again
    // into its own member.
    engine::render::ArchiveKey key{};
    if (!parseBuildKey(key)) {
        error = "the archive key of this build is malformed";
        return false;
    }
    return true;
}

GameWiring::GameWiring(const PlatformParts& parts)
    : _stateHost(std::make_unique<BridgeStateHost>(parts.language)),
      _texts(std::make_unique<TranslateTextSource>()) {
    // The result is not looked at, because the caller has already had check() accept this same
    // text.
    parseBuildKey(_archiveKey);

    auto& files = engine::platform::FileService::getInstance();
    // Both must be read before the setters below, or the destructor would restore this wiring's
    // own paths.
    _previousSearchPaths = files.getSearchPaths();
    _previousWritablePath = files.getWritablePath();
    files.setSearchPaths({parts.assetDir});
    files.setWritablePath(parts.writablePath);
    engine::platform::UserSettings::setInstance(parts.settings);
    PlatformHost::setInstance(parts.host);
    engine::platform::AudioEngine::setInstance(parts.audio);

    DataManager::Environment environment;
    // Read back from the file service rather than from the parts, so the player state and the
    // service work with the same path.
    environment.writablePath = files.getWritablePath();
    environment.clock = parts.clock;
    environment.random = parts.random;
    environment.settings = parts.settings;
    // Raw pointers to objects this wiring owns. They stay valid through the destructor's body,
    // since members are destroyed only after it, and that is where the player state is dropped.
    environment.host = _stateHost.get();
    environment.texts = _texts.get();
    // Looks the service up on each call and captures nothing, so assets are found through the
    // search path in force at that moment.
    environment.readAsset = [](const std::string& name) {
        return engine::platform::FileService::getInstance().getStringFromFile(name);
    };
    DataManager::setEnvironment(std::move(environment));

    auto& frames = engine::render::SpriteFrameCache::getInstance();
    _previousArchiveKey = frames.getArchiveKey();
    frames.setArchiveKey(_archiveKey);
}

GameWiring::~GameWiring() {
    // The player state borrows this wiring's state host and texts, and the music its audio engine and
    // settings: they go with them, and the medals that work on the state too.
    AudioManager::resetInstance();
    MedalManager::resetInstance();
    DataManager::resetInstance();
    // An empty optional is put back as it was, so having had no key before is restored too.
    engine::render::SpriteFrameCache::getInstance().setArchiveKey(_previousArchiveKey);
    auto& files = engine::platform::FileService::getInstance();
    files.setSearchPaths(_previousSearchPaths);
    files.setWritablePath(_previousWritablePath);
    // A video still pending would call back into a game that is gone.
    PlatformHost::resetInstance();
    engine::platform::UserSettings::setInstance(nullptr);
    engine::platform::AudioEngine::setInstance(nullptr);
    engine::platform::Device::setOpenURLHandler({});
}

void GameWiring::addSheets(const std::vector<const char*>& sheets) {
    auto& frames = engine::render::SpriteFrameCache::getInstance();
    for (const char* sheet : sheets) {
        frames.addSpriteFramesWithFile(sheet);
    }
}
