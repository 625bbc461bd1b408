/*
 * Plays music and sound effects through the platform's audio engine, subject to two stored
 * settings. The shared instance comes from a service slot that can also be given another instance
 * or reset. playBGM decides which track is current and remembers it, and restartBGM plays that
 * remembered track again.
 */
#include "services/audio_manager.h"

#include "engine/base/log.h"
#include "engine/base/service.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/user_settings.h"
#include "state/data_manager.h"

namespace {
engine::ServiceSlot<AudioManager>& slot() {
    // Never destroyed, as the player state's: a wiring that goes at exit resets it after other
    // statics are gone.
    static auto* slot = new engine::ServiceSlot<AudioManager>([] {
        return std::make_unique<AudioManager>(engine::platform::AudioEngine::getInstance(),
                                              engine::platform::getUserSettings(), [] {
                                                  // Looked up at each query, so the answer follows the
                                                  // player's state at that moment; either kind of
                                                  // fever counts.
                                                  DataManager* data = DataManager::getInstance();
                                                  return data->getFeverFlg() || data->getSnsFeverFlg();
                                              });
    });
    return *slot;
}
}  // namespace

AudioManager* AudioManager::getInstance() {
    return &slot().get();
}

void AudioManager::setInstance(AudioManager* instance) {
    slot().install(instance);
}

void AudioManager::resetInstance() {
    slot().reset();
}

AudioManager::AudioManager(engine::platform::AudioEngine& audio, engine::platform::SettingsStore& settings,
                           FeverQuery isFever)
    : _audio(audio), _settings(settings), _isFever(std::move(isFever)) {}

bool AudioManager::isMusicOn() const {
    // A setting that was never stored reads as 1, so music starts out on.
    return _settings.getInteger("sound", 1) == 1;
}

void AudioManager::playBGM(const std::string& name) {
    engine::log::debug("playin %s  next %s", _currentBGM.c_str(), name.c_str());
    if (name == _currentBGM) {
        return;
    }
    // A request for the fever track does not interrupt the battle track; other names still replace
    // it.
    if (_currentBGM == BATTLE_BGM && name == FEVER_BGM) {
        return;
    }
    std::string track = name;
    // Callers ask for the normal track and get the fever one while a fever runs. An empty query
    // counts as no fever.
    if (track == BGM && _isFever && _isFever()) {
        track = FEVER_BGM;
    }
    // Remembered even with the music off, so restartBGM has the right track once it is switched
    // on.
    _currentBGM = track;
    if (isMusicOn()) {
        _audio.playBackgroundMusic(_currentBGM, true);
    }
}

void AudioManager::playSE(const std::string& name) {
    if (_settings.getInteger("se", 1) == 1) {
        _audio.playEffect(name, false, 1.0f, 0.0f, 1.0f);
    }
}

void AudioManager::restartBGM() {
    if (!_currentBGM.empty() && isMusicOn()) {
        _audio.playBackgroundMusic(_currentBGM, true);
    }
}

void AudioManager::stopBGM() {
    // _currentBGM stays set, so restartBGM can bring the same track back.
    _audio.stopBackgroundMusic();
}
