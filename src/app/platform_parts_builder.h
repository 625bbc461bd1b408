#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/game_wiring.h"

namespace engine {
class Clock;
class Random;
}  // namespace engine
namespace engine::platform {
class AudioEngine;
class FileSettingsStore;
}  // namespace engine::platform

// Makes the PlatformParts of a host: every part the host gives is used as it is, and every part it
// leaves out is made here and owned by the builder. This is how each host (desktop, phone, browser)
// fills its parts:
//   - writablePath (required): the directory of the save, the settings and the picture cache; it is
//     created when missing.
//   - assetDir (required): the built asset tree.
//   - language: "ja" or "zh-tw" for a new player; empty asks the device.
//   - clock: null makes the system clock.
//   - random: null makes a generator seeded with `seed`, or from the device when there is no seed.
//   - settings: null makes the settings file in writablePath, written out by flush().
//   - host: null leaves it null (every platform call does nothing).
//   - audio: null makes the SDL engine, which opens the audio device on its own and plays nothing,
//     with one warning, where there is none.
// The builder must outlive the GameLoop (or GameWiring) made from its parts.
class PlatformPartsBuilder {
  public:
    PlatformPartsBuilder();
    ~PlatformPartsBuilder();
    PlatformPartsBuilder(const PlatformPartsBuilder&) = delete;
    PlatformPartsBuilder& operator=(const PlatformPartsBuilder&) = delete;

    // Fills the parts from `given`, then checks them (GameWiring::check); false with a message when the
    // directory cannot be made or the parts are unfit. Then removes the temporaries that stopped
    // writers left in the writable directory and in the game's folders there (sweepLeftTemporaries).
    // Call once, when this process has the directory to itself (the desktop holds its lock).
    bool build(const PlatformParts& given, std::optional<uint32_t> seed, std::string& error);

    // Removes the temporary files of the game's atomic writes left in `writablePath`, in its backups/
    // and in its tazuad/ (each opened without following a link at its name); answers how many.
    static int sweepLeftTemporaries(const std::string& writablePath);
    const PlatformParts& parts() const { return _parts; }
    // Writes out the settings file the builder made; nothing when the host gave its own store.
    void flush();

  private:
    PlatformParts _parts;
    std::unique_ptr<engine::Clock> _clock;
    std::unique_ptr<engine::Random> _random;
    std::unique_ptr<engine::platform::FileSettingsStore> _settings;
    std::unique_ptr<engine::platform::AudioEngine> _audio;
};
