/*
 * Carries out audio requests by writing them to a call log and updating a little state, with no
 * sound made. Play and preload requests also pass the file check in exists, and only files that
 * pass change the music state, enter the preloaded set or get an effect id. The log entry is made
 * either way, so it shows what was asked for, not what succeeded.
 */
#include "engine/platform/audio/null/null_audio_engine.h"

#include <algorithm>

#include "engine/base/missing_assets.h"
#include "engine/platform/file_service.h"

namespace engine::platform {

namespace {

NullAudioEngine::Call named(const char* operation) {
    NullAudioEngine::Call call;
    call.operation = operation;
    return call;
}

}  // namespace

NullAudioEngine::NullAudioEngine(const FileService* files) : _files(files) {}

bool NullAudioEngine::exists(const std::string& file) const {
    if (_files == nullptr || _files->isFileExist(file)) {
        return true;
    }
    reportMissingAsset("sound", file);
    return false;
}

void NullAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Call call = named("playBackgroundMusic");
    call.file = file;
    call.loop = loop;
    _calls.push_back(call);
    // A missing track leaves the previous music state untouched, so an earlier track still counts
    // as playing.
    if (!exists(file)) {
        return;
    }
    _musicFile = file;
    _musicPlaying = true;
}

void NullAudioEngine::stopBackgroundMusic() {
    _calls.push_back(named("stopBackgroundMusic"));
    _musicPlaying = false;
}

void NullAudioEngine::preloadBackgroundMusic(const std::string& file) {
    Call call = named("preloadBackgroundMusic");
    call.file = file;
    _calls.push_back(call);
    if (exists(file)) {
        _preloaded.insert(file);
    }
}

void NullAudioEngine::setBackgroundMusicVolume(float volume) {
    // The log gets the clamped value: a request for 1.5 is stored and recorded as 1.
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    Call call = named("setBackgroundMusicVolume");
    call.volume = _musicVolume;
    _calls.push_back(call);
}

unsigned NullAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Call call{
        .operation = "playEffect", .file = file, .loop = loop, .pitch = pitch, .pan = pan, .gain = gain};
    // A missing effect keeps id 0, which is logged and returned; real ids start at 1, so 0 means
    // nothing was played.
    if (exists(file)) {
        call.id = _nextEffectId++;
    }
    _calls.push_back(call);
    return call.id;
}

void NullAudioEngine::stopEffect(unsigned id) {
    Call call = named("stopEffect");
    call.id = id;
    _calls.push_back(call);
}

void NullAudioEngine::stopAllEffects() {
    _calls.push_back(named("stopAllEffects"));
}

void NullAudioEngine::preloadEffect(const std::string& file) {
    Call call = named("preloadEffect");
    call.file = file;
    _calls.push_back(call);
    if (exists(file)) {
        _preloaded.insert(file);
    }
}

void NullAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    Call call = named("setEffectsVolume");
    call.volume = _effectsVolume;
    _calls.push_back(call);
}

}  // namespace engine::platform
