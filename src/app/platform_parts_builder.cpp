/*
 * Completes a host's parts in a fixed order: make the directory, check the parts, sweep old
 * temporaries, then create whatever is still null. Each object made here is held by a member while
 * the parts carry only a raw pointer to it, so those pointers are good for as long as the builder
 * lives. When the check fails, nothing has been swept or created apart from the directory.
 */
#include "app/platform_parts_builder.h"

#include <filesystem>
#include <random>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/audio/sdl/sdl_audio_engine.h"
#include "engine/platform/file_io.h"
#include "engine/platform/file_service.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/subfolder.h"
#include "services/tazu_ad_manager.h"
#include "state/save_backups.h"

PlatformPartsBuilder::PlatformPartsBuilder() = default;

PlatformPartsBuilder::~PlatformPartsBuilder() = default;

bool PlatformPartsBuilder::build(const PlatformParts& given, std::optional<uint32_t> seed,
                                 std::string& error) {
    _parts = given;
    if (!_parts.writablePath.empty()) {
        std::error_code ec;
        // The error is not read here: if the directory could not be made, the check that follows
        // finds it missing and supplies the message.
        std::filesystem::create_directories(_parts.writablePath, ec);
    }
    if (!GameWiring::check(_parts, error)) {
        return false;
    }
    // Done before the settings store below is made, so the sweep runs ahead of that store's first
    // use of the directory.
    if (int removed = sweepLeftTemporaries(_parts.writablePath); removed > 0) {
        engine::log::info("removed %d temporary files left by a run that was stopped", removed);
    }
    if (!_parts.clock) {
        _clock = std::make_unique<engine::SystemClock>();
        _parts.clock = _clock.get();
    }
    if (!_parts.random) {
        _random = std::make_unique<engine::SeededRandom>(seed.value_or(std::random_device{}()));
        _parts.random = _random.get();
    }
    if (!_parts.settings) {
        // Made absolute so that a later change of the working directory does not move the settings
        // file when the writable path was given as a relative one.
        _settings = std::make_unique<engine::platform::FileSettingsStore>(
            (std::filesystem::absolute(_parts.writablePath) /
             engine::platform::FileSettingsStore::SETTINGS_FILE_NAME)
                .string());
        _parts.settings = _settings.get();
    }
    if (!_parts.audio) {
        // The engine finds its files through the file service, whose search path the wiring sets.
        _audio =
            std::make_unique<engine::platform::SdlAudioEngine>(engine::platform::FileService::getInstance());
        _parts.audio = _audio.get();
    }
    return true;
}

int PlatformPartsBuilder::sweepLeftTemporaries(const std::string& writablePath) {
    int removed = engine::platform::removeLeftTemporaries(writablePath);
    // Counts add up across places: one file in the directory itself and two in the backups folder
    // give 3.
    for (const char* folder : {SaveBackups::FOLDER_NAME, TazuAdManager::CACHE_FOLDER_NAME}) {
        std::string error;
        removed += engine::platform::Subfolder::open(writablePath, folder,
                                                     engine::platform::Subfolder::Mode::Existing, error)
                       .removeLeftTemporaries();
    }
    return removed;
}

void PlatformPartsBuilder::flush() {
    // Null when the host supplied its own store, and also before a successful build().
    if (_settings) {
        _settings->flush();
    }
}
