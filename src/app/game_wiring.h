#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/texture_archive.h"

class PlatformHost;
class BridgeStateHost;
class TranslateTextSource;

namespace engine {
class Clock;
class Random;
}  // namespace engine
namespace engine::platform {
class AudioEngine;
class SettingsStore;
}  // namespace engine::platform

// What a platform gives the game. Pointers are borrowed and must outlive the wiring made from them.
struct PlatformParts {
    // Wall-clock time: the system clock, or a virtual one for repeatable runs.
    engine::Clock* clock = nullptr;
    engine::Random* random = nullptr;
    // The existing directory of the save file, the user settings and the picture cache.
    std::string writablePath;
    engine::platform::SettingsStore* settings = nullptr;
    // The platform's side of the bridge; null: every platform call does nothing.
    PlatformHost* host = nullptr;
    // Null: the silent engine.
    engine::platform::AudioEngine* audio = nullptr;
    // The built asset tree, the one search path.
    std::string assetDir;
    // "ja" or "zh-tw" to answer for the device's language; empty asks the device.
    std::string language;
};

// The game wired onto a platform: the file search path and writable directory, the user settings, the
// platform host, the audio engine, the player state's environment and the sprite sheets' key are
// installed while the object lives. When it goes every one of them is undone: the services are back
// to their built-in instances, the search path, writable directory and sheets' key back to what they
// were, and the player state (made from this wiring's environment) and its medals are dropped, so that
// a later wiring starts a fresh state. One at a time; make it before the first use of any of the game's
// services, and destroy it after the Director's scenes are gone.
class GameWiring {
  public:
    explicit GameWiring(const PlatformParts& parts);
    ~GameWiring();
    GameWiring(const GameWiring&) = delete;
    GameWiring& operator=(const GameWiring&) = delete;

    // Checks what a platform passes before anything is installed: the writable directory and the
    // asset tree must exist and the build's archive key must be well formed. False with a message.
    static bool check(const PlatformParts& parts, std::string& error);

    // The key that decrypts this build's sprite sheets.
    const engine::render::ArchiveKey& getArchiveKey() const { return _archiveKey; }
    // Loads the named sheets into the frame cache, as the start sequence loads them.
    static void addSheets(const std::vector<const char*>& sheets);

  private:
    engine::render::ArchiveKey _archiveKey{};
    std::optional<engine::render::ArchiveKey> _previousArchiveKey;
    std::vector<std::string> _previousSearchPaths;
    std::string _previousWritablePath;
    std::unique_ptr<BridgeStateHost> _stateHost;
    std::unique_ptr<TranslateTextSource> _texts;
};
