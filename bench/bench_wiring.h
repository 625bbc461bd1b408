#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_wiring.h"
#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "engine/platform/audio/null/null_audio_engine.h"
#include "engine/platform/file_service.h"
#include "engine/platform/settings_store.h"

// The game wired as a benchmark runs it: the built assets, a fresh data folder of its own, a clock
// standing at `now`, a seeded random source, settings in memory and silent audio (that looks its sounds
// up in `soundFiles`, or in none), in Japanese. A wiring that cannot be made ends the benchmark at once.
class BenchWiring {
  public:
    BenchWiring(const std::string& name, int64_t now, engine::platform::FileService* soundFiles)
        : _clock(now), _audio(soundFiles) {
        const std::string dir =
            (std::filesystem::temp_directory_path() / ("coinkeep-" + name + "-" + std::to_string(::getpid())))
                .string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        PlatformParts parts;
        parts.clock = &_clock;
        parts.random = &_random;
        parts.writablePath = dir;
        parts.settings = &_settings;
        parts.audio = &_audio;
        parts.assetDir = COINKEEP_ASSET_DIR;
        parts.language = "ja";
        std::string error;
        if (!GameWiring::check(parts, error)) {
            std::abort();
        }
        _wiring = std::make_unique<GameWiring>(parts);
    }

    GameWiring& wiring() { return *_wiring; }
    engine::VirtualClock& clock() { return _clock; }

  private:
    engine::VirtualClock _clock;
    engine::SeededRandom _random{5};
    engine::platform::MemorySettingsStore _settings;
    engine::platform::NullAudioEngine _audio;
    std::unique_ptr<GameWiring> _wiring;
};
